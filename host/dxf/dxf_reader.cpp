// DXF reader: groups are read one by one from the text, objects collected per section, then put into a fresh
// database with their owners and order. A malformed file stops the reading with the line where it went wrong.

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "core/files.h"
#include "core/text.h"
#include "dxf/dxf.h"

namespace qx::dxf {

using db::Group;
using db::Groups;
using db::Handle;
using db::Object;
using db::Value;
using db::ValueKind;

namespace {

struct ReadError {
    int line;
    std::string message;
};

[[noreturn]] void fail(int line, std::string message) { throw ReadError{std::max(line, 1), std::move(message)}; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string narrow(std::wstring_view s) { return to_utf8(s); }

// One group as it stands in the file. The value is copied out of the reading buffer into a string the reader reuses.
// A binary file's values are given as the text an ASCII file would hold.
struct RawGroup {
    int code = 0;
    std::string value;
    int line = 0;      // the line of the group code (a binary file: its byte offset)
    int value_at = 0;  // the line (or byte offset) of the value
};

// The sentinel a binary DXF file starts with.
constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

// The text as a stream of (code, value) line pairs: from memory, or from a file a piece at a time, so that reading
// a file holds no more of it than a piece (and the longest line). Binary files are read the same way.
class Tokens {
public:
    explicit Tokens(std::string_view text) : window_(text) {}
    explicit Tokens(std::istream& in) : in_(&in) {}

    // Where reading stands: the line, or in a binary file the byte offset.
    int line() const { return binary_ ? offset() : line_; }
    bool binary() const { return binary_; }

    // Past the sentinel of a binary file: group codes of two bytes, or of one byte in older files (whose first
    // group, 0 SECTION, then starts with a single zero), 255 leading a code of two bytes.
    void start_binary() {
        skip(kBinarySentinel.size());
        binary_ = true;
        code_bytes_ = starts_with(std::string_view("\0\0SECTION", 9)) ? 2 : 1;
    }

    // True when the input starts with `prefix` (nothing is consumed).
    bool starts_with(std::string_view prefix) {
        while (window_.size() - pos_ < prefix.size() && refill()) {
        }
        return window_.substr(pos_).starts_with(prefix);
    }
    void skip(std::size_t bytes) { pos_ = std::min(window_.size(), pos_ + bytes); }

    // Reads the next group; false at the end of the text.
    bool next(RawGroup& g) {
        if (has_peeked_) {
            has_peeked_ = false;
            g.code = peeked_.code;
            g.line = peeked_.line;
            g.value_at = peeked_.value_at;
            g.value.swap(peeked_.value);  // both buffers kept for the groups to come
            return true;
        }
        if (binary_) return next_binary(g);
        std::string_view code_line;
        if (!take_line(code_line)) return false;
        g.line = line_;
        if (code_line.empty() && at_input_end()) return false;  // the end of the last line
        std::string_view c = trim(code_line);
        auto [p, ec] = std::from_chars(c.data(), c.data() + c.size(), g.code);
        if (c.empty() || ec != std::errc() || p != c.data() + c.size())
            fail(g.line, "invalid group code \"" + std::string(c.substr(0, 40)) + "\"");
        std::string_view value;
        if (!take_line(value)) fail(g.line, "unexpected end of file after group code " + std::to_string(g.code));
        g.value_at = line_;
        g.value.assign(value);
        return true;
    }

    // The code of the next group, which stays to be read; false at the end.
    bool peek_code(int& code) {
        if (!has_peeked_) {
            if (!next(peeked_)) return false;
            has_peeked_ = true;
        }
        code = peeked_.code;
        return true;
    }

private:
    static constexpr std::size_t kPiece = 1 << 20;

    int offset() const {
        const std::size_t at = consumed_ + pos_;
        return at > std::size_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(at);
    }

    // True when `n` bytes are at hand.
    bool have(std::size_t n) {
        while (window_.size() - pos_ < n)
            if (!refill()) return false;
        return true;
    }

    // The next `n` bytes, little-endian, as an unsigned number.
    std::uint64_t take_bytes(std::size_t n, const RawGroup& g) {
        if (!have(n)) fail(g.line, "unexpected end of file in the value of group " + std::to_string(g.code));
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= std::uint64_t(static_cast<unsigned char>(window_[pos_ + i])) << (8 * i);
        pos_ += n;
        return v;
    }

    // A binary group: its code, then its value by the code's type (texts end with a zero byte).
    bool next_binary(RawGroup& g) {
        if (!have(1)) return false;
        g.line = offset();
        g.code = int(take_bytes(code_bytes_, g));
        if (code_bytes_ == 1 && g.code == 255) g.code = int(take_bytes(2, g));
        g.value_at = offset();
        char buf[32];
        char* end = buf;
        switch (db::value_kind(g.code)) {
            case ValueKind::Int16:
                end = std::to_chars(buf, buf + sizeof buf, std::int16_t(take_bytes(2, g))).ptr;
                break;
            case ValueKind::Int32:
                end = std::to_chars(buf, buf + sizeof buf, std::int32_t(take_bytes(4, g))).ptr;
                break;
            case ValueKind::Int64:
                end = std::to_chars(buf, buf + sizeof buf, std::int64_t(take_bytes(8, g))).ptr;
                break;
            case ValueKind::Bool:
                end = std::to_chars(buf, buf + sizeof buf, take_bytes(1, g)).ptr;
                break;
            case ValueKind::Real:
            case ValueKind::Point: {
                const double v = std::bit_cast<double>(take_bytes(8, g));
                end = std::isfinite(v) ? std::to_chars(buf, buf + sizeof buf, v).ptr : std::copy_n("nan", 3, buf);
                break;
            }
            case ValueKind::Binary: {
                const std::size_t size = take_bytes(1, g);
                static constexpr char digits[] = "0123456789ABCDEF";
                g.value.clear();
                for (std::size_t i = 0; i < size; ++i) {
                    const auto b = std::uint8_t(take_bytes(1, g));
                    g.value.push_back(digits[b >> 4]);
                    g.value.push_back(digits[b & 15]);
                }
                return true;
            }
            default: {
                std::size_t nul;
                for (std::size_t searched = pos_; (nul = window_.find('\0', searched)) == std::string_view::npos;) {
                    searched = window_.size() - pos_;
                    if (!refill())
                        fail(g.line, "unexpected end of file in the text of group " + std::to_string(g.code));
                }
                g.value.assign(window_.substr(pos_, nul - pos_));
                pos_ = nul + 1;
                return true;
            }
        }
        g.value.assign(buf, end);
        return true;
    }

    bool at_input_end() { return pos_ >= window_.size() && !refill(); }

    // The next line without its end (\n or \r\n); false at the end of the input. The view lasts until the next call.
    bool take_line(std::string_view& line) {
        for (std::size_t searched = pos_;;) {
            std::size_t end = window_.find('\n', searched);
            if (end != std::string_view::npos) {
                line = window_.substr(pos_, end - pos_);
                pos_ = end + 1;
                break;
            }
            searched = window_.size();
            const std::size_t start = pos_;
            if (!refill()) {
                if (pos_ >= window_.size()) return false;
                line = window_.substr(pos_);
                pos_ = window_.size();
                break;
            }
            searched -= start;  // the window now starts where the line does
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++line_;
        return true;
    }

    // Keeps the unread rest of the window at the front of the buffer and reads the next piece of the file after it;
    // false when there is nothing more to read.
    bool refill() {
        if (!in_ || !*in_) return false;
        const std::size_t rest = window_.size() - pos_;
        consumed_ += pos_;
        if (rest) std::memmove(buffer_.data(), window_.data() + pos_, rest);
        if (buffer_.size() < rest + kPiece) buffer_.resize(rest + kPiece);
        in_->read(buffer_.data() + rest, std::streamsize(buffer_.size() - rest));
        const std::size_t got = std::size_t(in_->gcount());
        window_ = std::string_view(buffer_.data(), rest + got);
        pos_ = 0;
        return got > 0;
    }

    std::istream* in_ = nullptr;
    std::vector<char> buffer_;
    std::string_view window_;  // the part of the text at hand: all of it in memory, or the buffer's filled part
    std::size_t pos_ = 0;
    std::size_t consumed_ = 0;  // bytes before the window
    int line_ = 0;
    bool binary_ = false;
    std::size_t code_bytes_ = 2;
    RawGroup peeked_;
    bool has_peeked_ = false;
};

// Where an object was read.
enum class Section { Tables, Blocks, Entities, Objects };

// An object as read, made on the heap once: the database takes it over as it is.
struct Item {
    std::unique_ptr<Object> obj;
    Section section;
    int line;
};

class Reader {
public:
    explicit Reader(Tokens tokens) : tokens_(std::move(tokens)) {}

    bool binary() const { return tokens_.binary(); }
    std::vector<std::string>& notes() { return notes_; }

    std::unique_ptr<db::Database> run() {
        if (tokens_.starts_with(kBinarySentinel)) tokens_.start_binary();
        if (tokens_.starts_with("\xEF\xBB\xBF")) tokens_.skip(3);
        RawGroup g;
        bool eof = false;
        while (!eof) {
            if (!tokens_.next(g)) {
                // A file that ends after the last section its version has, without EOF, lacks nothing.
                if (last_section_ == (old_ ? "ENTITIES" : "OBJECTS")) break;
                fail(tokens_.line(), "unexpected end of file (no EOF)");
            }
            if (g.code == 999) continue;
            // Some writers put header variables after the HEADER section, between sections.
            if (g.code == 9) {
                header_variable(g, true);
                continue;
            }
            if (g.code != 0) fail(g.line, "expected a section (group 0), found group " + std::to_string(g.code));
            std::string_view v = trim(g.value);
            if (v == "EOF") {
                eof = true;
                break;
            }
            if (v == "ENDSEC") continue;  // one ENDSEC too many, as such files have after those variables
            if (v != "SECTION") fail(g.line, "expected SECTION, found \"" + std::string(v.substr(0, 40)) + "\"");
            if (!tokens_.next(g) || g.code != 2 || trim(g.value).empty())
                fail(g.line, "a section without its name (group 2)");
            std::string name(trim(g.value));
            last_section_ = name;
            if (name == "HEADER")
                header();
            else if (name == "CLASSES")
                classes();
            else if (name == "TABLES")
                tables();
            else if (name == "BLOCKS")
                section_objects(Section::Blocks);
            else if (name == "ENTITIES")
                section_objects(Section::Entities);
            else if (name == "OBJECTS")
                section_objects(Section::Objects);
            else
                other_section(name, text(g));
        }
        return build();
    }

private:
    // --- Values ------------------------------------------------------------------------------------------------

    double real(const RawGroup& g) {
        std::string_view s = trim(g.value);
        double v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
            fail(g.value_at,
                 "invalid number \"" + std::string(s.substr(0, 40)) + "\" for group " + std::to_string(g.code));
        return v;
    }

    std::int64_t integer(const RawGroup& g) {
        std::string_view s = trim(g.value);
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || p != s.data() + s.size())
            fail(g.value_at,
                 "invalid integer \"" + std::string(s.substr(0, 40)) + "\" for group " + std::to_string(g.code));
        return v;
    }

    static std::optional<Handle> try_hex(std::string_view s) {
        Handle v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
        if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
        return v;
    }

    Handle hex(const RawGroup& g) {
        std::string_view s = trim(g.value);
        std::optional<Handle> v = try_hex(s);
        if (!v)
            fail(g.value_at,
                 "invalid handle \"" + std::string(s.substr(0, 40)) + "\" for group " + std::to_string(g.code));
        return *v;
    }

    db::Binary binary(const RawGroup& g) {
        std::string_view s = trim(g.value);
        if (s.size() % 2) fail(g.value_at, "binary data of odd length in group " + std::to_string(g.code));
        db::Binary out(s.size() / 2);
        for (std::size_t i = 0; i < out.size(); ++i) {
            unsigned v = 0;
            auto [p, ec] = std::from_chars(s.data() + 2 * i, s.data() + 2 * i + 2, v, 16);
            if (ec != std::errc() || p != s.data() + 2 * i + 2)
                fail(g.value_at, "invalid binary data in group " + std::to_string(g.code));
            out[i] = static_cast<unsigned char>(v);
        }
        return out;
    }

    std::wstring text(const RawGroup& g) {
        std::wstring out;
        decode(g, out);
        return out;
    }

    // A type or the text of a name code: decoded into a buffer kept from group to group, then found among the names.
    db::Name name(const RawGroup& g) {
        decode(g, name_buffer_);
        return db::Name(name_buffer_);
    }

    void decode(const RawGroup& g, std::wstring& out) {
        if (std::all_of(g.value.begin(), g.value.end(), [](char c) { return (c & 0x80) == 0; })) {
            // ASCII, the same in every encoding; copied in place (assigning a range would build it twice).
            out.resize(g.value.size());
            std::copy(g.value.begin(), g.value.end(), out.begin());
        } else if (!legacy_) {
            if (!decode_utf8(g.value, out)) fail(g.value_at, "text is not valid UTF-8");
        } else {
            out = from_code_page(g.value, codepage_);
        }
        if (out.find(L'^') != std::wstring::npos) {
            // ^X stands for a control character, "^ " for the caret itself.
            std::wstring decoded;
            decoded.reserve(out.size());
            for (std::size_t i = 0; i < out.size(); ++i) {
                if (out[i] == L'^' && i + 1 < out.size() &&
                    (out[i + 1] == L' ' || (out[i + 1] >= 0x40 && out[i + 1] < 0x60))) {
                    decoded.push_back(out[i + 1] == L' ' ? L'^' : wchar_t(out[i + 1] - 0x40));
                    ++i;
                } else {
                    decoded.push_back(out[i]);
                }
            }
            out = std::move(decoded);
        }
        if (legacy_ && out.find(L"\\U+") != std::wstring::npos) {
            // Characters outside the code page were written as \U+XXXX.
            std::wstring decoded;
            for (std::size_t i = 0; i < out.size(); ++i) {
                unsigned v = 0;
                if (out.compare(i, 3, L"\\U+") == 0 && i + 7 <= out.size()) {
                    std::string digits = narrow(out.substr(i + 3, 4));
                    auto [p, ec] = std::from_chars(digits.data(), digits.data() + 4, v, 16);
                    if (ec == std::errc() && p == digits.data() + 4) {
                        decoded.push_back(wchar_t(v));
                        i += 6;
                        continue;
                    }
                }
                decoded.push_back(out[i]);
            }
            out = std::move(decoded);
        }
    }

    // Reads the next group with its value; a point takes its Y (and Z) groups along. With `scattered`, a point whose
    // Y does not follow at once (older files give X, X, Y, Y, ...) is answered with Y 0 and *scattered set; the
    // caller puts its Y and Z in when they come.
    Group group(const RawGroup& g, bool* scattered = nullptr) {
        int code = g.code;
        switch (db::value_kind(code)) {
            case ValueKind::Int16:
            case ValueKind::Int32:
            case ValueKind::Int64:
            case ValueKind::Bool:
                return Group(code, Value(integer(g)));
            case ValueKind::Real:
                return Group(code, Value(real(g)));
            case ValueKind::Ref:
                // Some programs give a record's name where its handle belongs: kept, and resolved at the end.
                if (trim(g.value).empty()) return Group(code, db::Ref{0});
                if (std::optional<Handle> h = try_hex(trim(g.value))) return Group(code, db::Ref{*h});
                named_pointers_ = true;
                return Group(code, text(g));
            case ValueKind::HandleString:
                return Group(code, db::Ref{trim(g.value).empty() ? 0 : hex(g)});
            case ValueKind::Binary:
                return Group(code, binary(g));
            case ValueKind::Point: {
                db::Point p;
                p.x = real(g);
                RawGroup& y = coordinate_;  // a buffer kept from group to group
                int next_code = 0;
                if (scattered && (!tokens_.peek_code(next_code) || next_code != code + 10)) {
                    *scattered = true;
                    p.y = 0;
                    p.has_z = false;
                    return Group(code, p);
                }
                if (!tokens_.next(y) || y.code != code + 10) fail(y.line, no_y(code));
                p.y = real(y);
                if (tokens_.peek_code(next_code) && next_code == code + 20) {
                    tokens_.next(y);
                    p.z = real(y);
                } else {
                    p.has_z = false;
                }
                return Group(code, p);
            }
            case ValueKind::String:
            case ValueKind::Unknown:
                if (db::is_name_code(code)) return Group(code, name(g));
                return Group(code, text(g));
        }
        return Group(code, text(g));
    }

    static std::string no_y(int code) {
        return "group " + std::to_string(code) + " is not followed by its Y value (group " + std::to_string(code + 10) +
               ")";
    }

    // True when the next group starts a new object (group 0) or the text ends.
    bool object_ends() {
        int code = 0;
        return !tokens_.peek_code(code) || code == 0;
    }

    // --- Sections ----------------------------------------------------------------------------------------------

    // The file's version: text is UTF-8 from AC1021 on and in the code page of $DWGCODEPAGE before; files before
    // AC1015 have no subclass markers and no block records. Older versions (AC1006, "AC2.10", ...) and names this
    // reader does not know are read as AC1009 files, which hold everything they can hold.
    void version(const RawGroup& g) {
        const std::string_view v = trim(g.value);
        const bool known = v.size() == 6 && v.starts_with("AC10") &&
                           std::all_of(v.begin() + 2, v.end(), [](char c) { return c >= '0' && c <= '9'; });
        legacy_ = !known || v < "AC1021";
        old_ = !known || v < "AC1015";
    }

    void header() {
        RawGroup g;
        while (true) {
            if (!tokens_.next(g)) fail(tokens_.line(), "unexpected end of file in the HEADER section");
            if (g.code == 0) {
                if (trim(g.value) != "ENDSEC") fail(g.line, "expected ENDSEC in the HEADER section");
                return;
            }
            if (g.code == 999) continue;
            if (g.code != 9) fail(g.line, "a header value (group " + std::to_string(g.code) + ") without its name");
            header_variable(g);
        }
    }

    // A header variable from its name (group 9) to the next name or object: a "$" name and one value (a point with
    // its coordinates), of a group code that has values. A variable without such a name or value is left out, and
    // so is a group after the value, each with a note; $ACADVER and $DWGCODEPAGE, which tell how the file is read,
    // take only a text. One given after the HEADER section replaces the value the section gave.
    void header_variable(const RawGroup& name, bool after_header = false) {
        db::HeaderVariable var{text(name), {}};
        const bool named = var.name.size() > 1 && var.name.front() == L'$';
        const bool text = var.name == L"$ACADVER" || var.name == L"$DWGCODEPAGE";
        if (!named) note(name.line, "header variable \"" + narrow(var.name) + "\" without \"$\" is left out");
        RawGroup v;
        int code = 0;
        while (tokens_.peek_code(code) && code != 9 && code != 0) {
            tokens_.next(v);
            if (!named || code == 999) continue;
            if (!var.value.empty() || db::value_kind(code) == ValueKind::Unknown ||
                (text && db::value_kind(code) != ValueKind::String)) {
                note(v.line, "group " + std::to_string(code) + (var.value.empty() ? " of " : " after the value of ") +
                                 narrow(var.name) + " is left out");
                continue;
            }
            if (var.name == L"$ACADVER") version(v);
            if (var.name == L"$DWGCODEPAGE" && !trim(v.value).empty()) codepage_ = trim(v.value);
            var.value.push_back(group(v));
        }
        if (!named) return;
        if (var.value.empty()) {
            note(name.line, narrow(var.name) + " without a value is left out");
            return;
        }
        if (after_header) std::erase_if(header_, [&](const db::HeaderVariable& h) { return h.name == var.name; });
        header_.push_back(std::move(var));
    }

    void classes() {
        RawGroup g;
        while (true) {
            if (!tokens_.next(g)) fail(tokens_.line(), "unexpected end of file in the CLASSES section");
            if (g.code != 0) fail(g.line, "expected CLASS in the CLASSES section");
            std::string_view v = trim(g.value);
            if (v == "ENDSEC") return;
            if (v != "CLASS") fail(g.line, "expected CLASS in the CLASSES section");
            Groups c;
            RawGroup x;
            while (!object_ends()) {
                tokens_.next(x);
                c.push_back(group(x));
            }
            classes_.push_back(std::move(c));
        }
    }

    // A section this reader does not know, kept under its name (read as every text is, so that it is written back
    // the same).
    void other_section(const std::string& name, std::wstring wname) {
        Groups groups;
        RawGroup g;
        while (true) {
            if (!tokens_.next(g)) fail(tokens_.line(), "unexpected end of file in the " + name + " section");
            if (g.code == 0 && trim(g.value) == "ENDSEC") break;
            if (g.code == 0 && (trim(g.value) == "SECTION" || trim(g.value) == "EOF"))
                fail(g.line, "a section without ENDSEC");
            groups.push_back(group(g));
        }
        sections_.emplace_back(std::move(wname), std::move(groups));
    }

    // One object: head (handle, 102 groups, owner), data, xdata.
    std::unique_ptr<Object> object(db::Name type) {
        auto made = std::make_unique<Object>();
        Object& o = *made;
        o.type = type;
        bool head = true, owner = false, in_xdata = false, marked = false;
        RawGroup r;
        while (!object_ends()) {
            tokens_.next(r);
            // The handle is the first group 5 before the first subclass marker (105 in a dimension style, whose
            // group 5 is the arrow block's name); any other group 5 is the object's own data, a text.
            const bool dimstyle = o.type == L"DIMSTYLE";
            if (!o.handle && !marked && r.code == (dimstyle ? 105 : 5)) {
                o.handle = trim(r.value).empty() ? 0 : hex(r);
                continue;
            }
            bool scattered = false;
            Group g = r.code == 5 ? Group(5, text(r)) : group(r, &scattered);
            if (!scattered_.empty() && g.is_real() && take_coordinate(g)) continue;
            if (g.code == 100) marked = true;
            // Before the first subclass marker, a 102 group opening with "{" holds reactors, the extension
            // dictionary or an application's groups, wherever it comes.
            if (g.code == 102 && !marked && !in_xdata && g.as_string().starts_with(L"{")) {
                control_group(o, g, r.line);
                continue;
            }
            if (head) {
                if (g.code == 330 && !owner && g.is_ref()) {
                    o.owner = g.as_handle();
                    owner = true;
                    continue;
                }
                if (o.type == L"TABLE" && g.code == 2 && o.data.empty()) {
                    o.data.push_back(std::move(g));
                    continue;
                }
                head = false;
            }
            if (g.code == 1001) in_xdata = true;
            Groups& list = in_xdata && g.code >= 1000 ? xdata_ : data_;
            if (scattered) scattered_.push_back({&list, list.size(), r.value_at + 1, false});
            list.push_back(std::move(g));
        }
        for (const Scattered& p : scattered_)
            if (!p.has_y) fail(p.line, no_y((*p.list)[p.index].code));
        scattered_.clear();
        // Gathered in reused buffers and moved into lists of the exact size: one allocation per list.
        o.data.reserve(o.data.size() + data_.size());
        std::move(data_.begin(), data_.end(), std::back_inserter(o.data));
        o.xdata.reserve(xdata_.size());
        std::move(xdata_.begin(), xdata_.end(), std::back_inserter(o.xdata));
        data_.clear();
        xdata_.clear();
        return made;
    }

    // A point of the object read so far whose Y (and Z) come later.
    struct Scattered {
        Groups* list;
        std::size_t index;
        int line;  // where its Y was looked for
        bool has_y;
    };

    // Puts a coordinate into the scattered point it belongs to; false when it belongs to none.
    bool take_coordinate(const Group& g) {
        for (Scattered& p : scattered_) {
            db::Point& point = std::get<db::Point>((*p.list)[p.index].value);
            const int code = (*p.list)[p.index].code;
            if (g.code == code + 10 && !p.has_y) {
                point.y = g.as_real();
                p.has_y = true;
                return true;
            }
            if (g.code == code + 20 && p.has_y && !point.has_z) {
                point.z = g.as_real();
                point.has_z = true;
                return true;
            }
        }
        return false;
    }

    // A 102 {NAME ... } group: reactors, the extension dictionary, or an application's groups kept as read.
    void control_group(Object& o, const Group& open, int line) {
        const std::wstring& name = open.as_string();
        bool app = name != L"{ACAD_REACTORS" && name != L"{ACAD_XDICTIONARY";
        if (app) o.app_groups.push_back(open);
        RawGroup r;
        while (true) {
            if (object_ends()) fail(line, "group 102 \"" + narrow(name) + "\" is not closed");
            tokens_.next(r);
            Group g = group(r);
            if (g.code == 102) {
                if (app) o.app_groups.emplace_back(102, std::wstring(L"}"));  // whatever 102 group closed it
                return;
            }
            // A subclass marker ends the object's head, where these groups stand: the group was not closed.
            if (g.code == 100) fail(r.line, "unexpected group 100 in " + narrow(name));
            if (app)
                o.app_groups.push_back(std::move(g));
            else if (name == L"{ACAD_REACTORS" && g.code == 330) {
                if (g.is_ref()) o.reactors.push_back(g.as_handle());  // a reactor given by name is dropped
            } else if (name == L"{ACAD_XDICTIONARY" && g.is_ref())
                o.extension_dictionary = g.as_handle();
            else
                fail(r.line, "unexpected group " + std::to_string(g.code) + " in " + narrow(name));
        }
    }

    void tables() {
        RawGroup g;
        while (true) {
            if (!tokens_.next(g)) fail(tokens_.line(), "unexpected end of file in the TABLES section");
            if (g.code != 0) fail(g.line, "expected TABLE in the TABLES section");
            std::string_view v = trim(g.value);
            if (v == "ENDSEC") return;
            if (v == "TABLE") {
                items_.push_back({object(L"TABLE"), Section::Tables, g.line});
            } else if (db::Name type = name(g); std::ranges::find(db::kTableTypes, type) != std::end(db::kTableTypes)) {
                // Records whose table lacks its head: the table they belong to.
                auto table = std::make_unique<Object>();
                table->type = L"TABLE";
                table->data = {Group(2, type.str())};
                items_.push_back({std::move(table), Section::Tables, g.line});
                const int line = g.line;
                items_.push_back({object(type), Section::Tables, line});
            } else {
                fail(g.line, "expected TABLE in the TABLES section");
            }
            while (true) {
                if (!tokens_.next(g)) fail(tokens_.line(), "unexpected end of file in a table");
                if (g.code != 0) fail(g.line, "expected a table record (group 0)");
                if (trim(g.value) == "ENDTAB") break;
                if (trim(g.value) == "ENDSEC" || trim(g.value) == "TABLE") fail(g.line, "a table without ENDTAB");
                int line = g.line;
                const db::Name type = name(g);
                if (type.empty()) fail(line, "an object without a type");
                items_.push_back({object(type), Section::Tables, line});
            }
        }
    }

    void section_objects(Section section) {
        RawGroup g;
        while (true) {
            if (!tokens_.next(g)) fail(tokens_.line(), "unexpected end of file in a section (no ENDSEC)");
            if (g.code != 0) fail(g.line, "expected an object (group 0), found group " + std::to_string(g.code));
            if (trim(g.value) == "ENDSEC") return;
            if (trim(g.value) == "EOF" || trim(g.value) == "SECTION") fail(g.line, "a section without ENDSEC");
            int line = g.line;
            db::Name type = name(g);
            if (type.empty()) fail(line, "an object without a type");
            // Older files give a line in space its own kind, which later versions fold into LINE.
            if (type == L"3DLINE") type = db::Name(L"LINE");
            // A table or its records among entities or objects would be a table of the drawing twice over.
            if (type == L"TABLE" || std::ranges::find(db::kTableTypes, type) != std::end(db::kTableTypes))
                fail(line, std::string(trim(g.value)) + " outside the TABLES section");
            // A block's head or end elsewhere would belong to no block, and be left out of the saved file.
            if (section != Section::Blocks && (type == L"BLOCK" || type == L"ENDBLK"))
                fail(line, std::string(trim(g.value)) + " outside the BLOCKS section");
            items_.push_back({object(type), section, line});
        }
    }

    // --- Building the database ---------------------------------------------------------------------------------

    std::unique_ptr<db::Database> build() {
        auto db = std::make_unique<db::Database>(db::Database::Blank{});
        db->set_recording(false);

        // Handles: every one unique; objects without one get fresh handles above all others. A handle the file gives
        // twice (older programs give a POLYLINE's handle to its first VERTEX too) stays with the first object, so
        // that the file's pointers to it keep their meaning; the second object gets a fresh handle.
        // The handles given, with the place of their object in the file, sorted: of a run of equal handles, the
        // first keeps it.
        std::vector<std::pair<Handle, std::size_t>> given;
        given.reserve(items_.size());
        Handle top = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const Item& it = items_[i];
            if (!it.obj->handle) continue;
            if (it.obj->handle > db::kLastHandle)
                fail(it.line, "handle " + hex_string(it.obj->handle) + " is beyond the last handle");
            given.emplace_back(it.obj->handle, i);
            top = std::max(top, it.obj->handle);
        }
        std::sort(given.begin(), given.end());
        for (std::size_t k = 1; k < given.size(); ++k)
            if (given[k].first == given[k - 1].first) items_[given[k].second].obj->handle = 0;
        for (Item& it : items_) {
            if (it.obj->handle) continue;
            if (top == db::kLastHandle) fail(it.line, "no handle is left for this object");
            it.obj->handle = ++top;
        }
        // What the reader adds itself (records and blocks an older file lacks) takes handles above the file's.
        db->set_next_handle(top + 1);
        for (const db::HeaderVariable& v : header_)
            if (same_name(v.name, L"$HANDSEED") && !v.value.empty() && v.value.front().is_ref())
                db->set_next_handle(std::max(top + 1, std::min(v.value.front().as_handle(), db::kLastHandle + 1)));

        Handle table = 0, block = 0, complex = 0;
        Handle model = 0, paper = 0;
        bool table_left_out = false;
        std::vector<Item> among_objects;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            Item& it = items_[i];
            Object& o = *it.obj;
            Handle h = o.handle;
            if (o.type == L"TABLE") {
                // A table is known by its name, its first group. One the file gives without a name is named after
                // its records, and one without either holds nothing; one of a kind drawings do not have is left out
                // with its records; a second table of a kind adds its records to the first.
                auto name = std::ranges::find(o.data, 2, &Group::code);
                const bool records = i + 1 < items_.size() && items_[i + 1].section == Section::Tables &&
                                     items_[i + 1].obj->type != L"TABLE";
                std::wstring kind = name != o.data.end() ? name->as_string() : L"";
                if (kind.empty() && !records) continue;
                if (kind.empty()) kind = items_[i + 1].obj->type.str();
                if (name != o.data.end()) o.data.erase(name);
                o.data.insert(o.data.begin(), Group(2, kind));
                table_left_out = std::ranges::find(db::kTableTypes, kind) == std::end(db::kTableTypes);
                if (table_left_out) {
                    note(it.line, "table " + narrow(kind) + ", which drawings do not have, is left out");
                    continue;
                }
                if (Handle same = db->table(kind)) {
                    table = same;
                    continue;
                }
            } else if (it.section == Section::Tables) {
                if (table_left_out) continue;
                // A record is known by its name (a block record's may come from its block); a shape file's text
                // style (flag 1) has none, and linetypes point to it by its handle.
                const bool shape_file = o.type == L"STYLE" && (o.integer(70) & 1);
                if (o.name().empty() && o.type != L"BLOCK_RECORD" && !shape_file) {
                    note(it.line, narrow(o.type) + " without a name is left out");
                    continue;
                }
                if (shape_file && !o.get(2)) db::put_group(o.data, Group(2, L""));  // its name, empty
            }
            add_markers(o);
            if (o.type == L"DIMSTYLE") arrow_block_pointers(o);
            if (is_marked_entity(o)) leave_out_second_names(o, it.line);
            // With its markers added, an entity of a kind the host knows has AcDbEntity first: what has not is an
            // object, or of a kind whose markers do not tell it is an entity.
            if ((it.section == Section::Blocks || it.section == Section::Entities) && !is_marked_entity(o)) {
                note(it.line, narrow(o.type) + ", which is no entity, is left out");
                continue;
            }
            switch (it.section) {
                case Section::Tables:
                    if (o.type == L"TABLE") {
                        o.owner = 0;
                        table = db->add(std::move(it.obj), false);
                    } else {
                        if (!table) fail(it.line, "a table record outside a table");
                        if (const std::wstring name = db->find(table)->name(); o.type != name)
                            fail(it.line, narrow(o.type) + " in the " + narrow(name) + " table");
                        o.owner = table;
                        db->add(std::move(it.obj), true);
                    }
                    break;
                case Section::Blocks:
                    if (o.type == L"BLOCK") {
                        Object* rec = db->find(o.owner);
                        if (rec && rec->type != L"BLOCK_RECORD") rec = nullptr;
                        // A block without a name, or whose record has none, takes its record's name, else one of
                        // its own; a record without a name takes its block's name while no other block has it.
                        if (o.name().empty() || (rec && rec->name().empty() && db->find_block(o.name())))
                            name_block(*db, o, rec);
                        else if (rec && rec->name().empty())
                            db::put_group(db->modify(rec->handle)->data, Group(2, o.name()));
                        if (!rec) rec = db->find(db->find_block(o.name()));
                        // A second block of a name (or of a record) keeps its entities under a name of its own.
                        if (rec && rec->block_begin) {
                            name_block(*db, o, nullptr);
                            rec = nullptr;
                        }
                        if (!rec) rec = db->find(new_block_record(*db, o.name(), it.line));
                        block = rec->handle;
                        o.owner = block;
                        db->add(std::move(it.obj), false);
                        rec->block_begin = h;
                    } else if (o.type == L"ENDBLK") {
                        if (!block) fail(it.line, "ENDBLK without its BLOCK");
                        o.owner = block;
                        db->add(std::move(it.obj), false);
                        db->find(block)->block_end = h;
                        block = complex = 0;
                    } else {
                        if (!block) fail(it.line, "an entity outside a block in the BLOCKS section");
                        complex = place_entity(*db, it, block, complex);
                    }
                    break;
                case Section::Entities: {
                    if (!model) {
                        model = db->model_space();
                        if (!model) model = new_block_record(*db, L"*Model_Space", it.line);
                        paper = db->paper_space();
                    }
                    // What the section holds is model space, or paper space where group 67 says so, whatever
                    // owner the file names.
                    if (db::group_int(o.data, 67) == 1 && !paper)
                        paper = new_block_record(*db, L"*Paper_Space", it.line);
                    complex = place_entity(*db, it, db::group_int(o.data, 67) == 1 ? paper : model, complex);
                    break;
                }
                case Section::Objects:
                    if (o.type == L"DICTIONARY" || o.type == L"ACDBDICTIONARYWDFLT") pair_entries(o, it.line);
                    if (o.type == L"LAYOUT") {
                        // A layout is its AcDbLayout part: one without it is left out; one without its block
                        // record gets a null pointer, mended with the others.
                        const auto is_marker = [](const Group& g) { return g.code == 100 && g.is_string(); };
                        auto part = std::ranges::find_if(o.data, [&](const Group& g) {
                            return is_marker(g) && g.as_string() == L"AcDbLayout";
                        });
                        if (part == o.data.end()) {
                            note(it.line, "LAYOUT without its layout part is left out");
                            break;
                        }
                        // What comes before it is the plot settings part, under its one marker.
                        if (std::count_if(o.data.begin(), part, is_marker) != 1 || !is_marker(o.data.front()) ||
                            o.data.front().as_string() != L"AcDbPlotSettings") {
                            Groups data{Group(100, L"AcDbPlotSettings")};
                            std::copy_if(o.data.begin(), part, std::back_inserter(data), std::not_fn(is_marker));
                            const auto at = std::ptrdiff_t(data.size());
                            data.insert(data.end(), part, o.data.end());
                            o.data = std::move(data);
                            part = o.data.begin() + at;
                        }
                        if (std::none_of(part, o.data.end(), [](const Group& g) { return g.code == 330; }))
                            o.data.emplace_back(330, db::Ref{0});
                    }
                    if (o.type == L"MLINESTYLE" && !line_elements(o, it.line)) break;
                    if (o.type == L"VISUALSTYLE") {
                        // Readers take the groups after its internal-use flag (291) as the style's private data:
                        // a style without the flag gets it, not set, after its other groups.
                        const auto [from, to] = own_part(o.data);
                        if (std::none_of(from, to, [](const Group& g) { return g.code == 291; }))
                            o.data.insert(to, Group(291, 0));
                    }
                    among_objects.push_back(std::move(it));
                    break;
            }
        }
        // An entity the file gives among the objects joins its block's entities (its block record may come later
        // in the file), a VERTEX, ATTRIB or SEQEND its POLYLINE or INSERT; else it would count as an entity that no
        // block holds, and be left out of the saved file. Besides dictionaries and xrecords, a block record owns
        // only entities (their first marker AcDbEntity): another object naming one as its owner is left out.
        for (Item& it : among_objects) {
            const Object* owner = db->find(it.obj->owner);
            const std::wstring owner_type = owner ? owner->type.str() : L"";
            if (is_sub_entity(it.obj->type)) {
                place_entity(*db, it, 0, owner_type == L"POLYLINE" || owner_type == L"INSERT" ? owner->handle : 0);
            } else if (owner_type == L"BLOCK_RECORD" && it.obj->type != L"DICTIONARY" && it.obj->type != L"XRECORD") {
                if (is_marked_entity(*it.obj))
                    place_entity(*db, it, owner->handle, 0);
                else
                    note(it.line, narrow(it.obj->type) + " owned by a block record, which is no entity, is left out");
            } else {
                db->add(std::move(it.obj), false);
            }
        }
        end_sequences(*db);

        for (db::HeaderVariable& v : header_) {
            if (same_name(v.name, L"$HANDSEED") && !v.value.empty() && v.value.front().is_ref())
                db->set_next_handle(v.value.front().as_handle());
            db->set_header(v.name, std::move(v.value));
        }
        db->set_next_handle(db->next_handle());
        complete_blocks(*db);
        if (db->next_handle() > db::kLastHandle || !db->complete())
            fail(tokens_.line(), "no handle is left to complete the drawing");
        add_missing_records(*db);
        if (named_pointers_) {
            add_arrow_blocks(*db);
            resolve_named_pointers(*db);
        }
        rename_refused(*db);
        mend_pointers(*db);
        name_layouts_as_listed(*db);
        note_blocks_inserting_themselves(*db);
        db->extras.classes = std::move(classes_);
        db->extras.sections = std::move(sections_);
        db->set_recording(true);
        db->clear_journal();
        return db;
    }

    // Subclass markers where the data lacks those of its kind: files older than AC1015 have none, and some programs
    // leave them out of newer files too, or give only some.
    void add_markers(Object& o) const {
        if (o.type == L"TABLE") {
            // After the table's name, when it has one.
            const bool named = !o.data.empty() && o.data.front().code == 2;
            if (!db::find_group(o.data, 100)) o.data.insert(o.data.begin() + named, Group(100, L"AcDbSymbolTable"));
            return;
        }
        // Markers that are not those of the kind (some given and others not, or others) are made anew.
        std::vector<std::wstring> markers;
        for (const Group& g : o.data)
            if (g.code == 100 && g.is_string()) markers.push_back(g.as_string());
        if (!db::has_subclass_markers(o.type, o.integer(70), markers))
            std::erase_if(o.data, [](const Group& g) { return g.code == 100; });
        db::add_subclass_markers(o.type, o.data);
        // The spaces are "$MODEL_SPACE" and "$PAPER_SPACE" in some older files.
        if (old_ && o.type == L"BLOCK")
            for (Group& g : o.data)
                if ((g.code == 2 || g.code == 3) && g.is_string() && g.as_string().size() == 12 &&
                    g.as_string()[0] == L'$' &&
                    (same_name(g.as_string(), L"$MODEL_SPACE") || same_name(g.as_string(), L"$PAPER_SPACE")))
                    g.value = same_name(g.as_string(), L"$MODEL_SPACE") ? std::wstring(L"*Model_Space")
                                                                        : std::wstring(L"*Paper_Space");
    }

    // The groups of an object's part under its first subclass marker (all of them when it has none).
    static std::pair<Groups::iterator, Groups::iterator> own_part(Groups& data) {
        const auto is_marker = [](const Group& g) { return g.code == 100; };
        auto from = std::ranges::find_if(data, is_marker);
        from = from == data.end() ? data.begin() : from + 1;
        return {from, std::find_if(from, data.end(), is_marker)};
    }

    // A multiline style's line elements follow their count (71), each an offset (49) with its colour (62) and
    // linetype (6), and readers take them in that order. Groups there that belong to no element are left out, the
    // count becomes the number of elements, and a style without any is left out (false).
    bool line_elements(Object& o, int line) {
        const auto [from, to] = own_part(o.data);
        const auto count = std::find_if(from, to, [](const Group& g) { return g.code == 71; });
        Groups elements;
        bool stray = false;
        for (auto g = count == to ? std::find_if(from, to, [](const Group& g) { return g.code == 49; }) : count + 1;
             g != to; ++g) {
            if (g->code == 49 || (!elements.empty() && (g->code == 62 || g->code == 6)))
                elements.push_back(*g);
            else
                stray = true;
        }
        const auto offsets = std::ranges::count(elements, 49, &Group::code);
        if (!offsets) {
            note(line, "MLINESTYLE without line elements is left out");
            return false;
        }
        if (stray) note(line, "groups of MLINESTYLE that belong to no line element are left out");
        Groups data(o.data.begin(),
                    count == to ? std::find_if(from, to, [](const Group& g) { return g.code == 49; }) : count);
        data.emplace_back(71, offsets);
        data.insert(data.end(), elements.begin(), elements.end());
        data.insert(data.end(), to, o.data.end());
        o.data = std::move(data);
        return true;
    }

    using Renamed = std::unordered_map<std::wstring, std::wstring>;  // upper-case old name -> new name

    // Layers and blocks whose names strict readers refuse are renamed as they take them (a number added while the
    // name is taken), each with a note, and so is a block that INSERTs and DIMENSIONs name and the file lacks; what
    // names them (in any case) follows: the entities' layers and blocks, $CLAYER and the dimension arrow blocks of the
    // header. A BLOCK's names are its record's, which is the block's name wherever the file gave the BLOCK another.
    void rename_refused(db::Database& db) {
        const auto names_block = [](const Object& o) { return o.type == L"INSERT" || o.type == L"DIMENSION"; };
        std::vector<std::wstring> missing_blocks;
        for (const auto& [handle, obj] : db.objects())
            if (const Group* name = names_block(*obj) ? db::find_group(obj->data, 2) : nullptr;
                name && name->is_string() && db.is_entity(handle) && !db.find_block(name->as_string()))
                missing_blocks.push_back(name->as_string());
        const Renamed layers = rename_records(db, L"LAYER", NameOf::Layer, {});
        const Renamed blocks = rename_records(db, L"BLOCK_RECORD", NameOf::Block, missing_blocks);
        const auto follow = [](Group* name, const Renamed& renamed) {
            if (!name || !name->is_string()) return false;
            const auto to = renamed.find(upper(name->as_string()));
            if (to != renamed.end()) *name = Group(name->code, to->second);
            return to != renamed.end();
        };
        for (const auto& [handle, obj] : db.objects()) {
            if (!db.is_entity(handle)) continue;
            follow(db::find_group(obj->data, 8), layers);
            if (names_block(*obj)) follow(db::find_group(obj->data, 2), blocks);
        }
        if (const Object* table = db.find(db.table(L"BLOCK_RECORD")))
            for (Handle r : table->children) {
                const Object* rec = db.find(r);
                if (!rec->block_begin || rec->name().empty()) continue;
                Object* block = db.modify(rec->block_begin);
                const std::wstring name = rec->name();
                if (upper(block->name()) != upper(name))
                    notes_.push_back("BLOCK \"" + narrow(block->name()) + "\" takes its record's name \"" +
                                     narrow(name) + "\"");
                db::put_group(block->data, Group(2, name));
                for (Group& g : block->data)
                    if (g.code == 2 || g.code == 3) g = Group(g.code, name);  // each: a damaged file may give two
            }
        const std::pair<const wchar_t*, const Renamed*> variables[] = {{L"$CLAYER", &layers},
                                                                       {L"$DIMBLK", &blocks},
                                                                       {L"$DIMBLK1", &blocks},
                                                                       {L"$DIMBLK2", &blocks},
                                                                       {L"$DIMLDRBLK", &blocks}};
        for (const auto& [variable, renamed] : variables)
            if (const Groups* value = db.header(variable); value && !value->empty()) {
                Groups changed = *value;
                if (follow(&changed.front(), *renamed)) db.set_header(variable, std::move(changed));
            }
    }

    // Renames the records of a table whose names strict readers refuse, and the names of records the table lacks
    // that the drawing gives (`missing`), each to a name no record has nor is given, with a note for each.
    Renamed rename_records(db::Database& db, std::wstring_view table_type, NameOf of,
                           const std::vector<std::wstring>& missing) {
        Renamed renamed;
        const Object* table = db.find(db.table(table_type));
        if (!table) return renamed;
        std::unordered_set<std::wstring> taken;
        for (Handle r : table->children) taken.insert(upper(db.find(r)->name()));
        for (const std::wstring& name : missing) taken.insert(upper(name));
        const auto rename = [&](const std::wstring& old) -> std::optional<std::wstring> {
            const std::wstring base = strict_name(old, of);
            if (base == old) return std::nullopt;
            std::wstring name = base;
            for (int n = 2; taken.count(upper(name)); ++n) name = base + L"_" + std::to_wstring(n);
            taken.insert(upper(name));
            renamed.emplace(upper(old), name);
            return name;
        };
        const std::string kind = of == NameOf::Layer ? "layer" : "block";
        for (Handle r : table->children) {
            const std::wstring old = db.find(r)->name();
            if (const auto name = rename(old)) {
                db::put_group(db.modify(r)->data, Group(2, *name));
                notes_.push_back(kind + " \"" + narrow(old) + "\" is renamed \"" + narrow(*name) + "\"");
            }
        }
        for (const std::wstring& old : missing)
            if (const auto name = renamed.count(upper(old)) ? std::nullopt : rename(old))
                notes_.push_back("missing " + kind + " \"" + narrow(old) + "\" is renamed \"" + narrow(*name) + "\"");
        return renamed;
    }

    // A layout is known by the key that lists it in the layouts' dictionary, which readers take as its name (its
    // last group 1): a layout is given that one name, with a note when it was named otherwise. A second key listing
    // a layout is left out, and a layout that no key lists and that has no name is given one that no key is, each
    // with a note.
    void name_layouts_as_listed(db::Database& db) {
        const auto is_name = [](const Group& g) { return g.code == 1; };
        const auto layout_part = [](Groups& data) {
            return std::ranges::find_if(
                data, [](const Group& g) { return g.code == 100 && g.is_string() && g.as_string() == L"AcDbLayout"; });
        };
        const Handle layouts = db.dict_get(db.named_objects(), L"ACAD_LAYOUT");
        std::unordered_set<Handle> listed;
        for (const auto& [key, h] : db.dict_entries(layouts)) {
            Object* layout = db.find(h);
            if (!layout || layout->type != L"LAYOUT") continue;
            if (!listed.insert(h).second) {
                db.dict_remove(layouts, key);
                notes_.push_back("key \"" + narrow(key) + "\" of a layout listed already is left out");
                continue;
            }
            Groups& data = layout->data;
            const auto part = layout_part(data);
            if (part == data.end()) continue;
            const auto names = std::count_if(part, data.end(), is_name);
            const auto last = std::find_if(data.rbegin(), data.rend(), is_name);
            const std::wstring old = names ? last->as_string() : L"";
            if (names == 1 && same_name(old, key)) continue;
            if (!same_name(old, key))
                notes_.push_back("layout \"" + narrow(old) + "\" is renamed \"" + narrow(key) +
                                 "\", its key among the layouts");
            const auto at = part - data.begin() + 1;
            data.erase(std::remove_if(part, data.end(), is_name), data.end());
            data.insert(data.begin() + at, Group(1, key));
        }
        for (const auto& [handle, obj] : db.objects()) {
            if (obj->type != L"LAYOUT" || obj->erased || listed.count(handle)) continue;
            if (const auto part = layout_part(obj->data); std::none_of(part, obj->data.end(), is_name)) {
                std::wstring name;
                for (int n = 1; name.empty() || db.dict_get(layouts, name); ++n) name = L"Layout" + std::to_wstring(n);
                obj->data.insert(part + 1, Group(1, name));
                notes_.push_back("LAYOUT without its name, which no key of the layouts' dictionary lists, is named \"" +
                                 narrow(name) + "\"");
            }
        }
    }

    // A block the file gives without a name takes its record's name, or else an anonymous name that no block of the
    // file has, so that it neither merges with another nameless block nor is written without a name.
    void name_block(db::Database& db, Object& block, Object* record) {
        std::wstring name = record ? record->name() : L"";
        if (name.empty()) {
            if (!block_names_gathered_)
                for (const Item& it : items_)
                    if (it.obj && it.obj->type == L"BLOCK") block_names_.insert(upper(it.obj->name()));
            block_names_gathered_ = true;
            do name = L"*U" + std::to_wstring(anonymous_++);
            while (block_names_.count(upper(name)) || db.find_block(name));
            db::put_group(block.data, Group(70, db::group_int(block.data, 70) | 1));
        }
        db::put_group(block.data, Group(2, name));
        if (db::find_group(block.data, 3)) db::put_group(block.data, Group(3, name));
        if (record && record->name().empty()) db::put_group(db.modify(record->handle)->data, Group(2, name));
    }

    // A block record for a block the file has without one (files before AC1015 have no block records), in a table
    // made when the file has none.
    Handle new_block_record(db::Database& db, const std::wstring& name, int line) {
        Handle table = db.table(L"BLOCK_RECORD");
        if (!table) {
            Object t;
            t.type = L"TABLE";
            t.data = {Group(2, L"BLOCK_RECORD"), Group(100, L"AcDbSymbolTable"), Group(70, 0)};
            table = db.add(std::move(t), false);
        }
        Object rec;
        rec.type = L"BLOCK_RECORD";
        rec.owner = table;
        rec.data = {Group(2, name), Group(70, 0)};
        db::add_subclass_markers(rec.type, rec.data);
        Handle h = table ? db.add(std::move(rec), true) : 0;
        if (!h) fail(line, "no handle is left for the block record of " + narrow(name));
        return h;
    }

    // What entities name without a record gets one, in files of every version: a layer (colour 7, Continuous), a
    // text style made like the drawing's Standard style; and a linetype that entities or layers name, made like
    // Continuous.
    static void add_missing_records(db::Database& db) {
        auto named = [](const Object& o, int code) -> const std::wstring* {
            const db::Group* g = db::find_group(o.data, code);
            return g && g->is_string() && !g->as_string().empty() ? &g->as_string() : nullptr;
        };
        const auto add_like = [&](const wchar_t* table, const wchar_t* model, const std::wstring& name) {
            Groups data = db.find(db.find_record(table, model))->data;
            db::put_group(data, Group(2, name));
            db.add_record(table, std::move(data));
        };
        // The layers added here are walked too (the list grows at its end), for their linetype.
        for (const auto& [handle, obj] : db.objects()) {
            const bool entity = db.is_entity(handle);
            if (!entity && obj->type != L"LAYER") continue;
            if (const std::wstring* linetype = named(*obj, 6); linetype && !db.find_record(L"LTYPE", *linetype))
                add_like(L"LTYPE", L"Continuous", *linetype);
            if (!entity) continue;
            if (const std::wstring* layer = named(*obj, 8); layer && !db.find_record(L"LAYER", *layer))
                db.add_record(L"LAYER", {Group(2, *layer), Group(70, 0), Group(62, 7), Group(6, L"Continuous")});
            const bool text =
                obj->type == L"TEXT" || obj->type == L"MTEXT" || obj->type == L"ATTRIB" || obj->type == L"ATTDEF";
            if (const std::wstring* style = text ? named(*obj, 7) : nullptr; style && !db.find_record(L"STYLE", *style))
                add_like(L"STYLE", L"Standard", *style);
        }
    }

    // A dimension style names its arrow blocks in groups 5, 6 and 7 in files before AC1015, and points to their
    // block records with 342, 343 and 344 from then on, as the drawing keeps them. A name becomes a pointer given by
    // name, resolved with the others; no name is the standard arrow, and a pointer the style has already wins.
    void arrow_block_pointers(Object& style) {
        for (auto g = style.data.begin(); g != style.data.end();) {
            if (g->code < 5 || g->code > 7 || !g->is_string()) {
                ++g;
            } else if (const int pointer = 337 + g->code; g->as_string().empty() || style.get(pointer)) {
                g = style.data.erase(g);
            } else {
                *g = Group(pointer, g->as_string());
                named_pointers_ = true;
                ++g;
            }
        }
    }

    // An arrow block that a dimension style names and the file lacks is added, empty, so that the setting is kept.
    static void add_arrow_blocks(db::Database& db) {
        const Object* styles = db.find(db.table(L"DIMSTYLE"));
        if (!styles) return;
        for (Handle s : styles->children)
            for (const Group& g : db.find(s)->data)
                if (g.code >= 342 && g.code <= 344 && g.is_string() && !db.find_block(g.as_string()))
                    db.add_block(g.as_string(), db::Point{});
    }

    // Pointers given by name: the record of that name, looked for first in the table the group usually points into
    // (340 a text style, 341-344 a block, 345-347 a linetype), then in every table; else the name stays as read.
    static void resolve_named_pointers(db::Database& db) {
        for (const auto& [handle, obj] : db.objects()) {
            for (Group& g : obj->data) {
                if (!g.is_string() || db::value_kind(g.code) != ValueKind::Ref) continue;
                const wchar_t* usual = g.code == 340                    ? L"STYLE"
                                       : g.code >= 341 && g.code <= 344 ? L"BLOCK_RECORD"
                                       : g.code >= 345 && g.code <= 347 ? L"LTYPE"
                                                                        : L"";
                Handle found = *usual ? db.find_record(usual, g.as_string()) : 0;
                for (const wchar_t* type : db::kTableTypes)
                    if (!found) found = db.find_record(type, g.as_string());
                if (found) g.value = db::Ref{found};
            }
        }
    }

    // Pointers to objects the file does not hold, which a saved file must not hold either. A missing owner, or none
    // where an object needs one (all but the tables and the named-object dictionary), becomes the dictionary that
    // lists the object (else the named-object dictionary); a layout gets the block record that names it as its layout
    // (else a paper space of its own); other pointers become null, and dictionary entries and reactors of missing
    // objects are dropped. A block record's layout (340), a layout's block record (330) and an entry of the layouts'
    // dictionary naming an object of another kind count as missing, and so does a layout's null block record; a
    // layer's plot style (390) naming no placeholder becomes the plot styles' "Normal" (null when that is none).
    static void mend_pointers(db::Database& db) {
        auto missing = [&](Handle h) { return h && !db.find(h); };
        const Handle layouts = db.dict_get(db.named_objects(), L"ACAD_LAYOUT");
        const Handle listed_normal = db.dict_get(db.dict_get(db.named_objects(), L"ACAD_PLOTSTYLENAME"), L"Normal");
        const Object* normal_obj = db.find(listed_normal);
        const Handle normal = normal_obj && normal_obj->type == L"ACDBPLACEHOLDER" ? listed_normal : 0;
        auto astray = [&](const Object& o, const Group& g) {
            const bool layout = (o.type == L"BLOCK_RECORD" && g.code == 340) || (o.handle == layouts && g.code == 350);
            const bool record = o.type == L"LAYOUT" && g.code == 330;  // which a layout cannot do without
            const bool plot_style = o.type == L"LAYER" && g.code == 390;
            const wchar_t* kind = layout       ? L"LAYOUT"
                                  : record     ? L"BLOCK_RECORD"
                                  : plot_style ? L"ACDBPLACEHOLDER"
                                               : nullptr;
            const Object* to = db.find(g.as_handle());
            return !to ? g.as_handle() != 0 || record : kind && to->type != kind;
        };
        std::unordered_map<Handle, Handle> listed, layout_spaces;
        for (const auto& [handle, obj] : db.objects()) {
            if (obj->type == L"DICTIONARY" || obj->type == L"ACDBDICTIONARYWDFLT")
                for (const Group& g : obj->data)
                    if (g.is_ref()) listed.emplace(g.as_handle(), handle);
            if (obj->type == L"BLOCK_RECORD")
                if (const Group* layout = obj->get(340); layout && layout->is_ref() && !astray(*obj, *layout))
                    layout_spaces.emplace(layout->as_handle(), handle);
        }
        std::vector<Handle> spaceless;
        for (const auto& [handle, obj] : db.objects()) {
            Object& o = *obj;
            const bool ownerless = !o.owner && o.type != L"TABLE" && handle != db.named_objects();
            if (missing(o.owner) || ownerless) o.owner = listed.count(handle) ? listed[handle] : db.named_objects();
            if (missing(o.extension_dictionary)) o.extension_dictionary = 0;
            std::erase_if(o.reactors, missing);
            if (o.type == L"DICTIONARY" &&
                std::ranges::any_of(o.data, [&](const Group& g) { return g.is_ref() && astray(o, g); })) {
                // An entry is a key (3) and its object (350 or 360). Changed through modify(), which drops the
                // dictionary's index of keys.
                db.modify(handle);
                Groups kept;
                for (std::size_t i = 0; i < o.data.size(); ++i) {
                    const Group& g = o.data[i];
                    if (g.code == 3 && i + 1 < o.data.size() && o.data[i + 1].is_ref() && astray(o, o.data[i + 1]))
                        ++i;
                    else
                        kept.push_back(g);
                }
                o.data = std::move(kept);
            }
            for (Group& g : o.data) {
                // A layout's block record, or a layer's plot style, given by a name that no record has is missing
                // too.
                if (g.is_string() && ((o.type == L"LAYOUT" && g.code == 330) || (o.type == L"LAYER" && g.code == 390)))
                    g.value = db::Ref{0};
                if (!g.is_ref() || !astray(o, g)) continue;
                if (o.type == L"LAYOUT" && g.code == 330) {
                    if (auto space = layout_spaces.find(handle); space != layout_spaces.end())
                        g.value = db::Ref{space->second};
                    else
                        spaceless.push_back(handle);
                } else {
                    g.value = db::Ref{o.type == L"LAYER" && g.code == 390 ? normal : 0};
                }
            }
            for (Group& g : o.xdata)
                if (g.is_ref() && missing(g.as_handle())) g.value = db::Ref{0};
        }
        for (Handle layout : spaceless) {
            std::wstring name;
            for (int n = 0; name.empty() || db.find_block(name); ++n) name = L"*Paper_Space" + std::to_wstring(n);
            const Handle space = db.add_block(name, db::Point{});
            if (!space) continue;
            db.find(space)->data.emplace_back(340, db::Ref{layout});
            for (Group& g : db.find(layout)->data)
                if (g.code == 330) g.value = db::Ref{space};
        }
    }

    // A block record the BLOCKS section left without its BLOCK and ENDBLK gets them, so that its entities have a
    // block to be written in; one without a name gets an anonymous one now (else the next reading would name it).
    void complete_blocks(db::Database& db) {
        const Object* table = db.find(db.table(L"BLOCK_RECORD"));
        if (!table) return;
        for (Handle r : table->children) {
            Object* rec = db.find(r);
            if (!rec->block_begin) rec->block_begin = add_block_part(db, *rec, L"BLOCK");
            if (!rec->block_end) rec->block_end = add_block_part(db, *rec, L"ENDBLK");
        }
    }

    Handle add_block_part(db::Database& db, Object& record, const wchar_t* type) {
        Object o;
        o.owner = record.handle;
        o.type = type;
        o.data = {Group(8, L"0")};
        if (o.type == L"BLOCK")
            o.data.insert(o.data.end(), {Group(2, record.name()), Group(70, 0), Group(10, db::Point{}),
                                         Group(3, record.name()), Group(1, L"")});
        db::add_subclass_markers(o.type, o.data);
        if (o.type == L"BLOCK" && record.name().empty()) name_block(db, o, &record);
        Handle h = db.add(std::move(o), false);
        if (!h) fail(tokens_.line(), "no handle is left for the block " + narrow(record.name()));
        return h;
    }

    static bool is_sub_entity(const std::wstring& type) {
        return type == L"VERTEX" || type == L"ATTRIB" || type == L"SEQEND";
    }

    // Puts an entity into its block (or under the open POLYLINE/INSERT, before the SEQEND it may have already);
    // answers the complex entity still open. A VERTEX, ATTRIB or SEQEND without the POLYLINE or INSERT it belongs
    // to, and a second SEQEND, are left out with a note.
    Handle place_entity(db::Database& db, Item& it, Handle space, Handle complex) {
        std::unique_ptr<Object>& o = it.obj;
        if (is_sub_entity(o->type)) {
            const bool polyline = complex && db.find(complex)->type == L"POLYLINE";
            if (!complex || (o->type == L"VERTEX" && !polyline) || (o->type == L"ATTRIB" && polyline)) {
                note(it.line, narrow(o->type) + " without its POLYLINE or INSERT is left out");
                return complex;
            }
            // Owned by the open POLYLINE or INSERT, whatever owner the file gives (some programs name the block
            // record there): the walk through the drawing goes from a sub-entity to its owner's next one.
            o->owner = complex;
            const bool seqend = o->type == L"SEQEND";
            std::vector<Handle>& children = db.find(complex)->children;
            const bool ended = !children.empty() && db.find(children.back())->type == L"SEQEND";
            if (ended && seqend) {
                note(it.line, "a second SEQEND is left out");
                return 0;
            }
            const Handle h = db.add(std::move(o), false);
            children.insert(children.end() - ended, h);
            return seqend ? 0 : complex;
        }
        o->owner = space;
        // The spaces' entities are written in the ENTITIES section, where group 67 tells paper space's from model
        // space's.
        if (space == db.paper_space())
            db::put_group(o->data, Group(67, 1));
        else if (space == db.model_space() && db::group_int(o->data, 67) != 0)
            db::put_group(o->data, Group(67, 0));
        bool opens = o->type == L"POLYLINE" || (o->type == L"INSERT" && db::group_int(o->data, 66) == 1);
        Handle h = db.add(std::move(o), true);
        return opens ? h : 0;
    }

    // A POLYLINE, or an INSERT with attributes, is written with its VERTEX or ATTRIB entities and a SEQEND after
    // them: one that the file left without its SEQEND gets one, and an INSERT with attributes says so (group 66).
    static void end_sequences(db::Database& db) {
        for (const auto& [handle, obj] : db.objects()) {
            const bool insert = obj->type == L"INSERT";
            if (obj->type != L"POLYLINE" && !(insert && (!obj->children.empty() || obj->integer(66) == 1))) continue;
            if (insert) db::put_group(obj->data, Group(66, 1));
            if (!obj->children.empty() && db.find(obj->children.back())->type == L"SEQEND") continue;
            Object seqend;
            seqend.type = L"SEQEND";
            seqend.owner = handle;
            seqend.data = {Group(8, obj->string(8, L"0"))};
            db::add_subclass_markers(seqend.type, seqend.data);
            if (const Handle h = db.add(std::move(seqend), false)) obj->children.push_back(h);
        }
    }

    // Blocks that insert themselves, directly or through other blocks, are kept as they are and noted: one note for
    // each set of blocks that insert one another (its strongly connected part of the graph of insertions, found
    // without recursion, since a file may nest blocks deeply).
    void note_blocks_inserting_themselves(const db::Database& db) {
        const Object* table = db.find(db.table(L"BLOCK_RECORD"));
        if (!table) return;
        std::unordered_map<Handle, std::vector<Handle>> inserts;
        for (Handle r : table->children)
            for (Handle e : db.find(r)->children)
                if (const Object* o = db.find(e); o && !o->erased && o->type == L"INSERT")
                    if (const Handle b = db.find_block(o->string(2))) inserts[r].push_back(b);
        struct Frame {
            Handle block;
            std::size_t next;  // the next of its insertions to follow
        };
        std::unordered_map<Handle, std::size_t> index, low;
        std::vector<Handle> stack;
        std::unordered_set<Handle> on_stack;
        std::vector<Frame> frames;
        const auto visit = [&](Handle b) {
            const std::size_t n = index.size();
            index[b] = low[b] = n;
            stack.push_back(b);
            on_stack.insert(b);
            frames.push_back({b, 0});
        };
        for (Handle start : table->children) {
            if (index.count(start)) continue;
            visit(start);
            while (!frames.empty()) {
                const Handle b = frames.back().block;
                const std::vector<Handle>& next = inserts[b];
                if (frames.back().next < next.size()) {
                    const Handle to = next[frames.back().next++];
                    if (!index.count(to))
                        visit(to);
                    else if (on_stack.count(to))
                        low[b] = std::min(low[b], index[to]);
                    continue;
                }
                frames.pop_back();
                if (!frames.empty()) low[frames.back().block] = std::min(low[frames.back().block], low[b]);
                if (low[b] != index[b]) continue;
                std::vector<Handle> part;
                do {
                    part.push_back(stack.back());
                    on_stack.erase(stack.back());
                    stack.pop_back();
                } while (part.back() != b);
                if (part.size() == 1 && std::ranges::count(next, b) == 0) continue;
                std::string names;
                for (auto m = part.rbegin(); m != part.rend(); ++m)
                    names += (names.empty() ? "" : ", ") + narrow(db.find(*m)->name());
                notes_.push_back(part.size() == 1 ? "block " + names + " inserts itself"
                                                  : "blocks " + names + " insert one another");
            }
        }
    }

    // An entity is on one layer (8), and an INSERT or DIMENSION draws one block (2): the drawing takes the first
    // group naming either, so a second one, which other readers might take or refuse, is left out with a note. An
    // empty layer names none, and is left out too: the entity is on layer 0, as one without a layer is.
    void leave_out_second_names(Object& o, int line) {
        if (std::erase_if(o.data, [](const Group& g) { return g.code == 8 && g.is_string() && g.as_string().empty(); }))
            note(line, "an empty layer of " + narrow(o.type) + " is left out");
        const bool names_block = o.type == L"INSERT" || o.type == L"DIMENSION";
        for (const auto& name : {std::pair(8, "layer"), std::pair(2, "block name")}) {
            if (name.first == 2 && !names_block) continue;
            const auto is_name = [&](const Group& g) { return g.code == name.first; };
            const auto first = std::ranges::find_if(o.data, is_name);
            if (first == o.data.end() || std::find_if(first + 1, o.data.end(), is_name) == o.data.end()) continue;
            o.data.erase(std::remove_if(first + 1, o.data.end(), is_name), o.data.end());
            note(line, "a second " + std::string(name.second) + " of " + narrow(o.type) + " is left out");
        }
    }

    // An entity's first subclass marker is AcDbEntity; an object whose first is another is no entity.
    static bool is_marked_entity(const Object& o) {
        const Group* marker = o.get(100);
        return marker && marker->is_string() && marker->as_string() == L"AcDbEntity";
    }

    // A dictionary's entries are each a key (3) with its object (350 or 360) right after it: a key or an object
    // without the other is left out, since readers pair keys and objects by their order.
    void pair_entries(Object& o, int line) {
        const auto is_object = [](const Group& g) { return g.code == 350 || g.code == 360; };
        Groups kept;
        bool left_out = false;
        for (std::size_t i = 0; i < o.data.size(); ++i) {
            if (o.data[i].code == 3 && i + 1 < o.data.size() && is_object(o.data[i + 1])) {
                kept.push_back(std::move(o.data[i]));
                kept.push_back(std::move(o.data[++i]));
            } else if (o.data[i].code == 3 || is_object(o.data[i])) {
                left_out = true;
            } else {
                kept.push_back(std::move(o.data[i]));
            }
        }
        o.data = std::move(kept);
        if (left_out) note(line, "an entry of " + narrow(o.type) + " without its key or object is left out");
    }

    // Notes what the reading left out or kept as it stands, with the line it was read at.
    void note(int line, const std::string& what) {
        notes_.push_back((binary() ? "offset " : "line ") + std::to_string(line) + ": " + what);
    }

    static std::string hex_string(Handle h) {
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, h, 16);
        std::string out(buf, end);
        for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
        return out;
    }

    Tokens tokens_;
    std::vector<std::string> notes_;
    RawGroup coordinate_;
    std::wstring name_buffer_;
    bool legacy_ = true;  // until $ACADVER says otherwise
    bool old_ = true;
    std::string codepage_ = "ANSI_1250";
    bool named_pointers_ = false;
    std::string last_section_;
    std::vector<Scattered> scattered_;
    std::unordered_set<std::wstring> block_names_;  // upper case, gathered when a block without a name is met
    bool block_names_gathered_ = false;
    int anonymous_ = 0;
    std::deque<Item> items_;
    Groups data_, xdata_;
    std::vector<db::HeaderVariable> header_;
    std::vector<Groups> classes_;
    std::vector<std::pair<std::wstring, Groups>> sections_;
};

}  // namespace

namespace {

std::unique_ptr<db::Database> read(Tokens tokens, std::string* error, std::vector<std::string>* notes) {
    Reader reader(std::move(tokens));
    try {
        auto db = reader.run();
        if (notes) *notes = std::move(reader.notes());
        return db;
    } catch (const ReadError& e) {
        if (error) *error = (reader.binary() ? "offset " : "line ") + std::to_string(e.line) + ": " + e.message;
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<db::Database> read_dxf(std::string_view text, std::string* error, std::vector<std::string>* notes) {
    return read(Tokens(text), error, notes);
}

std::unique_ptr<db::Database> read_dxf_file(const std::filesystem::path& path, std::string* error,
                                            std::vector<std::string>* notes) {
    if (const std::wstring why = why_not_readable(path); !why.empty()) {
        if (error) *error = "cannot open " + path.string() + ": " + to_utf8(why);
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::string message;
    auto db = read(Tokens(in), &message, notes);
    if (!db && in.bad()) message = "cannot read the file";
    if (!db && error) *error = path.string() + ": " + message;
    return db;
}

}  // namespace qx::dxf
