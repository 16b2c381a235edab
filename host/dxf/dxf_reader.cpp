// DXF reader: groups are read one by one from the text, objects collected per section, then put into a fresh
// database with their owners and order. A malformed file stops the reading with the line where it went wrong.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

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

// One group as it stands in the file.
struct RawGroup {
    int code = 0;
    std::string_view value;
    int line = 0;  // the line of the group code
};

// The text as a stream of (code, value) line pairs.
class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}

    bool at_end() const { return !has_peeked_ && pos_ >= text_.size(); }
    int line() const { return line_; }

    // Reads the next group; false at the end of the text.
    bool next(RawGroup& g) {
        if (has_peeked_) {
            has_peeked_ = false;
            g = peeked_;
            return true;
        }
        if (at_end()) return false;
        g.line = line_ + 1;
        std::string_view code_line = take_line();
        if (at_end() && pos_ == text_.size() && code_line.empty()) return false;
        std::string_view c = trim(code_line);
        auto [p, ec] = std::from_chars(c.data(), c.data() + c.size(), g.code);
        if (c.empty() || ec != std::errc() || p != c.data() + c.size())
            fail(g.line, "invalid group code \"" + std::string(c.substr(0, 40)) + "\"");
        if (at_end()) fail(g.line, "unexpected end of file after group code " + std::to_string(g.code));
        g.value = take_line();
        return true;
    }

    // The next group without consuming it; false at the end.
    bool peek(RawGroup& g) {
        if (!has_peeked_) {
            if (!next(peeked_)) return false;
            has_peeked_ = true;
        }
        g = peeked_;
        return true;
    }

private:
    std::string_view take_line() {
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos_ = end < text_.size() ? end + 1 : end;
        ++line_;
        return line;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 0;
    RawGroup peeked_;
    bool has_peeked_ = false;
};

// Where an object was read.
enum class Section { Tables, Blocks, Entities, Objects };

struct Item {
    Object obj;
    Section section;
    int line;
};

class Reader {
public:
    Reader(std::string_view text, bool legacy) : tokens_(text), legacy_(legacy) {}

    std::unique_ptr<db::Database> run() {
        RawGroup g;
        bool eof = false;
        while (!eof) {
            if (!tokens_.next(g)) fail(tokens_.line(), "unexpected end of file (no EOF)");
            if (g.code == 999) continue;
            if (g.code != 0) fail(g.line, "expected a section (group 0), found group " + std::to_string(g.code));
            std::string_view v = trim(g.value);
            if (v == "EOF") {
                eof = true;
                break;
            }
            if (v != "SECTION") fail(g.line, "expected SECTION, found \"" + std::string(v.substr(0, 40)) + "\"");
            if (!tokens_.next(g) || g.code != 2) fail(g.line, "a section without its name (group 2)");
            std::string name(trim(g.value));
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
                other_section(name);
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
            fail(g.line + 1,
                 "invalid number \"" + std::string(s.substr(0, 40)) + "\" for group " + std::to_string(g.code));
        return v;
    }

    std::int64_t integer(const RawGroup& g) {
        std::string_view s = trim(g.value);
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || p != s.data() + s.size())
            fail(g.line + 1,
                 "invalid integer \"" + std::string(s.substr(0, 40)) + "\" for group " + std::to_string(g.code));
        return v;
    }

    Handle hex(const RawGroup& g) {
        std::string_view s = trim(g.value);
        Handle v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
        if (s.empty() || ec != std::errc() || p != s.data() + s.size())
            fail(g.line + 1,
                 "invalid handle \"" + std::string(s.substr(0, 40)) + "\" for group " + std::to_string(g.code));
        return v;
    }

    db::Binary binary(const RawGroup& g) {
        std::string_view s = trim(g.value);
        if (s.size() % 2) fail(g.line + 1, "binary data of odd length in group " + std::to_string(g.code));
        db::Binary out(s.size() / 2);
        for (std::size_t i = 0; i < out.size(); ++i) {
            unsigned v = 0;
            auto [p, ec] = std::from_chars(s.data() + 2 * i, s.data() + 2 * i + 2, v, 16);
            if (ec != std::errc() || p != s.data() + 2 * i + 2)
                fail(g.line + 1, "invalid binary data in group " + std::to_string(g.code));
            out[i] = static_cast<unsigned char>(v);
        }
        return out;
    }

    std::wstring text(const RawGroup& g) {
        std::wstring out;
        if (!decode_utf8(g.value, out)) fail(g.line + 1, "text is not valid UTF-8");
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
        return out;
    }

    // Reads the next group with its value; a point takes its Y (and Z) groups along.
    Group group(const RawGroup& g) {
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
            case ValueKind::HandleString:
                return Group(code, db::Ref{trim(g.value).empty() ? 0 : hex(g)});
            case ValueKind::Binary:
                return Group(code, binary(g));
            case ValueKind::Point: {
                db::Point p;
                p.x = real(g);
                RawGroup y;
                if (!tokens_.next(y) || y.code != code + 10)
                    fail(y.line, "group " + std::to_string(code) + " is not followed by its Y value (group " +
                                     std::to_string(code + 10) + ")");
                p.y = real(y);
                RawGroup z;
                if (tokens_.peek(z) && z.code == code + 20) {
                    tokens_.next(z);
                    p.z = real(z);
                } else {
                    p.has_z = false;
                }
                return Group(code, p);
            }
            case ValueKind::String:
            case ValueKind::Unknown:
                return Group(code, text(g));
        }
        return Group(code, text(g));
    }

    // True when the next group starts a new object (group 0) or the text ends.
    bool object_ends() {
        RawGroup g;
        return !tokens_.peek(g) || g.code == 0;
    }

    // --- Sections ----------------------------------------------------------------------------------------------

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
            db::HeaderVariable var{text(g), {}};
            RawGroup v;
            while (tokens_.peek(v) && v.code != 9 && v.code != 0) {
                tokens_.next(v);
                var.value.push_back(group(v));
            }
            header_.push_back(std::move(var));
        }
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

    void other_section(const std::string& name) {
        std::wstring wname;
        if (!decode_utf8(name, wname)) wname = L"?";
        Groups groups;
        RawGroup g;
        while (true) {
            if (!tokens_.next(g)) fail(tokens_.line(), "unexpected end of file in the " + name + " section");
            if (g.code == 0 && trim(g.value) == "ENDSEC") break;
            groups.push_back(group(g));
        }
        sections_.emplace_back(std::move(wname), std::move(groups));
    }

    // One object: head (handle, 102 groups, owner), data, xdata.
    Object object(std::wstring type) {
        Object o;
        o.type = std::move(type);
        bool head = true, owner = false, in_xdata = false;
        RawGroup r;
        while (!object_ends()) {
            tokens_.next(r);
            Group g = group(r);
            if (head) {
                // The handle; a second group 5 is the object's own data.
                if ((g.code == 5 || (g.code == 105 && o.type == L"DIMSTYLE")) && !o.handle) {
                    o.handle = g.as_handle();
                    continue;
                }
                if (g.code == 102 && g.as_string().starts_with(L"{")) {
                    control_group(o, g, r.line);
                    continue;
                }
                if (g.code == 330 && !owner) {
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
            if (in_xdata && g.code >= 1000)
                xdata_.push_back(std::move(g));
            else
                data_.push_back(std::move(g));
        }
        // Gathered in reused buffers and moved into lists of the exact size: one allocation per list.
        o.data.reserve(o.data.size() + data_.size());
        std::move(data_.begin(), data_.end(), std::back_inserter(o.data));
        o.xdata.reserve(xdata_.size());
        std::move(xdata_.begin(), xdata_.end(), std::back_inserter(o.xdata));
        data_.clear();
        xdata_.clear();
        return o;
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
                if (app) o.app_groups.push_back(g);
                return;
            }
            if (app)
                o.app_groups.push_back(std::move(g));
            else if (name == L"{ACAD_REACTORS" && g.is_ref())
                o.reactors.push_back(g.as_handle());
            else if (name == L"{ACAD_XDICTIONARY" && g.is_ref())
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
            if (v != "TABLE") fail(g.line, "expected TABLE in the TABLES section");
            items_.push_back({object(L"TABLE"), Section::Tables, g.line});
            while (true) {
                if (!tokens_.next(g)) fail(tokens_.line(), "unexpected end of file in a table");
                if (g.code != 0) fail(g.line, "expected a table record (group 0)");
                if (trim(g.value) == "ENDTAB") break;
                if (trim(g.value) == "ENDSEC" || trim(g.value) == "TABLE") fail(g.line, "a table without ENDTAB");
                int line = g.line;
                items_.push_back({object(text(g)), Section::Tables, line});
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
            std::wstring type = text(g);
            if (type.empty()) fail(line, "an object without a type");
            items_.push_back({object(std::move(type)), section, line});
        }
    }

    // --- Building the database ---------------------------------------------------------------------------------

    std::unique_ptr<db::Database> build() {
        auto db = std::make_unique<db::Database>(db::Database::Blank{});
        db->set_recording(false);

        // Handles: every one unique; objects without one get fresh handles above all others.
        std::unordered_map<Handle, int> seen;
        Handle top = 0;
        for (const Item& it : items_) {
            if (!it.obj.handle) continue;
            if (it.obj.handle > db::kLastHandle)
                fail(it.line, "handle " + hex_string(it.obj.handle) + " is beyond the last handle");
            if (!seen.emplace(it.obj.handle, it.line).second)
                fail(it.line, "handle " + hex_string(it.obj.handle) + " is used twice");
            top = std::max(top, it.obj.handle);
        }
        for (Item& it : items_) {
            if (it.obj.handle) continue;
            if (top == db::kLastHandle) fail(it.line, "no handle is left for this object");
            it.obj.handle = ++top;
        }

        Handle table = 0, block = 0, complex = 0;
        Handle model = 0, paper = 0;
        for (Item& it : items_) {
            Object& o = it.obj;
            Handle h = o.handle;
            switch (it.section) {
                case Section::Tables:
                    if (o.type == L"TABLE") {
                        o.owner = 0;
                        table = db->add(std::move(o), false);
                    } else {
                        if (!table) fail(it.line, "a table record outside a table");
                        o.owner = table;
                        db->add(std::move(o), true);
                    }
                    break;
                case Section::Blocks:
                    if (o.type == L"BLOCK") {
                        Object* rec = db->find(o.owner);
                        if (!rec || rec->type != L"BLOCK_RECORD") rec = db->find(db->find_block(o.name()));
                        if (!rec) fail(it.line, "block \"" + narrow(o.name()) + "\" has no block record");
                        block = rec->handle;
                        o.owner = block;
                        db->add(std::move(o), false);
                        rec->block_begin = h;
                    } else if (o.type == L"ENDBLK") {
                        if (!block) fail(it.line, "ENDBLK without its BLOCK");
                        o.owner = block;
                        db->add(std::move(o), false);
                        db->find(block)->block_end = h;
                        block = complex = 0;
                    } else {
                        if (!block) fail(it.line, "an entity outside a block in the BLOCKS section");
                        complex = place_entity(*db, o, block, complex);
                    }
                    break;
                case Section::Entities: {
                    if (!model) {
                        model = db->model_space();
                        paper = db->paper_space();
                        if (!model) fail(it.line, "the drawing has no model space block record");
                    }
                    Handle space = model;
                    const Object* owner = db->find(o.owner);
                    if (owner && owner->type == L"BLOCK_RECORD")
                        space = owner->handle;
                    else if (paper && db::group_int(o.data, 67) == 1)
                        space = paper;
                    complex = place_entity(*db, o, space, complex);
                    break;
                }
                case Section::Objects:
                    db->add(std::move(o), false);
                    break;
            }
        }

        for (db::HeaderVariable& v : header_) {
            if (same_name(v.name, L"$HANDSEED") && !v.value.empty() && v.value.front().is_ref())
                db->set_next_handle(v.value.front().as_handle());
            db->set_header(v.name, std::move(v.value));
        }
        db->set_next_handle(db->next_handle());
        complete_blocks(*db);
        db->extras.classes = std::move(classes_);
        db->extras.sections = std::move(sections_);
        if (!db->model_space()) fail(tokens_.line(), "the drawing has no model space block record");
        db->set_recording(true);
        db->clear_journal();
        return db;
    }

    // A block record the BLOCKS section left without its BLOCK and ENDBLK gets them, so that its entities have a
    // block to be written in.
    void complete_blocks(db::Database& db) {
        const Object* table = db.find(db.table(L"BLOCK_RECORD"));
        if (!table) return;
        for (Handle r : table->children) {
            Object* rec = db.find(r);
            if (!rec->block_begin) rec->block_begin = add_block_part(db, *rec, L"BLOCK");
            if (!rec->block_end) rec->block_end = add_block_part(db, *rec, L"ENDBLK");
        }
    }

    Handle add_block_part(db::Database& db, const Object& record, const wchar_t* type) {
        Object o;
        o.owner = record.handle;
        o.type = type;
        o.data = {Group(8, L"0")};
        if (o.type == L"BLOCK")
            o.data.insert(o.data.end(), {Group(2, record.name()), Group(70, 0), Group(10, db::Point{}),
                                         Group(3, record.name()), Group(1, L"")});
        db::add_subclass_markers(o.type, o.data);
        Handle h = db.add(std::move(o), false);
        if (!h) fail(tokens_.line(), "no handle is left for the block " + narrow(record.name()));
        return h;
    }

    // Puts an entity into its block (or under the open POLYLINE/INSERT); answers the complex entity still open.
    static Handle place_entity(db::Database& db, Object& o, Handle space, Handle complex) {
        bool sub = o.type == L"VERTEX" || o.type == L"ATTRIB" || o.type == L"SEQEND";
        if (sub && complex) {
            // Listed under the open POLYLINE or INSERT; the owner stays as the file gives it (some programs name
            // the block record there).
            if (!o.owner) o.owner = complex;
            bool seqend = o.type == L"SEQEND";
            Handle h = db.add(std::move(o), false);
            db.find(complex)->children.push_back(h);
            return seqend ? 0 : complex;
        }
        o.owner = space;
        bool opens = o.type == L"POLYLINE" || (o.type == L"INSERT" && db::group_int(o.data, 66) == 1);
        Handle h = db.add(std::move(o), true);
        return opens ? h : 0;
    }

    static std::string hex_string(Handle h) {
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, h, 16);
        std::string out(buf, end);
        for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
        return out;
    }

    Tokens tokens_;
    bool legacy_;
    std::deque<Item> items_;
    Groups data_, xdata_;
    std::vector<db::HeaderVariable> header_;
    std::vector<Groups> classes_;
    std::vector<std::pair<std::wstring, Groups>> sections_;
};

// The values of $ACADVER and $DWGCODEPAGE, read from the start of the HEADER section.
void scan_header(std::string_view text, std::string& version, std::string& codepage) {
    Tokens t(text);
    RawGroup g;
    try {
        std::string_view wanted;
        for (int n = 0; n < 4000 && t.next(g); ++n) {
            if (g.code == 0 && trim(g.value) == "ENDSEC") break;
            if (g.code == 9)
                wanted = trim(g.value);
            else if (wanted == "$ACADVER")
                version = std::string(trim(g.value)), wanted = {};
            else if (wanted == "$DWGCODEPAGE")
                codepage = std::string(trim(g.value)), wanted = {};
        }
    } catch (const ReadError&) {
        // The full reading reports it.
    }
}

// Converts text in a Windows code page ("ANSI_1250") to UTF-8; lines stay where they are.
std::string from_codepage(std::string_view text, const std::string& codepage) {
    return to_utf8(from_code_page(text, codepage));
}

}  // namespace

std::unique_ptr<db::Database> read_dxf(std::string_view text, std::string* error) {
    try {
        if (text.starts_with("AutoCAD Binary DXF")) fail(1, "binary DXF files are not supported");
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        std::string version, codepage;
        scan_header(text, version, codepage);
        if (!version.empty() && (version.size() != 6 || !version.starts_with("AC") || version < "AC1015"))
            fail(1, "DXF version " + version + " is not supported (AC1015 and later are)");
        bool legacy = version.empty() || version < "AC1021";
        std::string converted;
        if (legacy) {
            bool ascii = true;
            for (char c : text)
                if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
            if (!ascii) {
                converted = from_codepage(text, codepage.empty() ? "ANSI_1250" : codepage);
                text = converted;
            }
        }
        return Reader(text, legacy).run();
    } catch (const ReadError& e) {
        if (error) *error = "line " + std::to_string(e.line) + ": " + e.message;
        return nullptr;
    }
}

std::unique_ptr<db::Database> read_dxf_file(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path.string();
        return nullptr;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "cannot read " + path.string();
        return nullptr;
    }
    std::string message;
    auto db = read_dxf(buf.str(), &message);
    if (!db && error) *error = path.string() + ": " + message;
    return db;
}

}  // namespace qx::dxf
