// DXF writer: the database as AC1021 text, section by section.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <set>
#include <vector>

#include "core/file_writer.h"
#include "core/text.h"
#include "dxf/dxf.h"

namespace qx::dxf {

using db::Group;
using db::Groups;
using db::Handle;
using db::Object;

namespace {

// Writes into a buffer; with a sink, the buffer goes to it whenever it holds a piece, so that writing a file holds no
// more of it than that.
class Writer {
public:
    Writer(const db::Database& db, std::ostream* sink) : db_(db), sink_(sink) { out_.reserve(kPiece + (1 << 16)); }

    std::string run() {
        written_.reserve(db_.objects().size());
        header();
        classes();
        tables();
        blocks();
        entities();
        objects();
        for (const auto& [name, groups] : db_.extras.sections) {
            begin_section(name);
            for (const Group& g : groups) group(g);
            str(0, L"ENDSEC");
        }
        str(0, L"EOF");
        if (sink_) {
            sink_->write(out_.data(), std::streamsize(out_.size()));
            out_.clear();
        }
        return std::move(out_);
    }

private:
    static constexpr std::size_t kPiece = 1 << 20;

    // Hands a full piece to the sink (between objects: the header is complete in the buffer before).
    void flush_piece() {
        if (!sink_ || out_.size() < kPiece) return;
        sink_->write(out_.data(), std::streamsize(out_.size()));
        out_.clear();
    }

    void code(int c) {
        // Group code lines, right-aligned to three columns, made once for the codes in use.
        static const auto lines = [] {
            std::vector<std::string> out(1072);
            for (int i = 0; i < 1072; ++i) {
                std::string digits = std::to_string(i);
                out[std::size_t(i)] = std::string(digits.size() < 3 ? 3 - digits.size() : 0, ' ') + digits + '\n';
            }
            return out;
        }();
        if (c >= 0 && c < 1072) {
            out_.append(lines[std::size_t(c)]);
            return;
        }
        char buf[16];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, c);
        std::size_t len = std::size_t(end - buf);
        if (len < 3) out_.append(3 - len, ' ');
        out_.append(buf, len);
        out_.push_back('\n');
    }

    void integer(std::int64_t v) {
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, end);
        out_.push_back('\n');
    }

    void real(double v) {
        // Whole numbers, common in drawings, take the quick integer path.
        bool negative_zero = v == 0 && std::signbit(v);
        if (!negative_zero && std::fabs(v) < 1e15 && v == double(std::int64_t(v))) {
            char buf[24];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::int64_t(v));
            out_.append(buf, end);
            out_.append(".0\n");
            return;
        }
        char buf[40];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        std::string_view s(buf, std::size_t(end - buf));
        out_.append(s);
        if (s.find_first_of(".eni") == std::string_view::npos) out_.append(".0");
        out_.push_back('\n');
    }

    void hex(Handle h) {
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, h, 16);
        for (char* p = buf; p != end; ++p)
            if (*p >= 'a' && *p <= 'f') *p = char(*p - 'a' + 'A');
        out_.append(buf, end);
        out_.push_back('\n');
    }

    // Strings: control characters as ^X (a caret itself as "^ "), since a line can't hold them.
    void text(std::wstring_view s) {
        bool plain = true, ascii = true;
        for (wchar_t c : s) {
            if (c < 0x20 || c == L'^') plain = false;
            if (c >= 0x80) ascii = false;
        }
        if (plain && ascii) {
            // Most texts (types, markers, names): a byte per character.
            const std::size_t at = out_.size();
            out_.resize(at + s.size());
            std::transform(s.begin(), s.end(), out_.begin() + std::ptrdiff_t(at), [](wchar_t c) { return char(c); });
        } else if (plain) {
            append_utf8(out_, s);
        } else {
            for (wchar_t c : s) {
                if (c < 0x20) {
                    out_.push_back('^');
                    out_.push_back(char(c + 0x40));
                } else if (c == L'^') {
                    out_.append("^ ");
                } else {
                    append_utf8(out_, std::wstring_view(&c, 1));
                }
            }
        }
        out_.push_back('\n');
    }

    void str(int c, std::wstring_view s) {
        code(c);
        text(s);
    }

    void ref(int c, Handle h) {
        code(c);
        hex(h);
    }

    void group(const Group& g) {
        switch (g.value.index()) {
            case 0:
                code(g.code);
                integer(g.as_int());
                break;
            case 1:
                code(g.code);
                real(g.as_real());
                break;
            case 2:
            case 6:
                str(g.code, g.as_string());
                break;
            case 3: {
                const db::Point& p = g.as_point();
                code(g.code);
                real(p.x);
                code(g.code + 10);
                real(p.y);
                if (p.has_z) {
                    code(g.code + 20);
                    real(p.z);
                }
                break;
            }
            case 4:
                // A pointer to an object the file leaves out (erased, or never there) is written as null.
                ref(g.code, g.as_handle() && !live(g.as_handle()) ? 0 : g.as_handle());
                break;
            case 5: {
                code(g.code);
                static const char digits[] = "0123456789ABCDEF";
                for (unsigned char b : g.as_binary()) {
                    out_.push_back(digits[b >> 4]);
                    out_.push_back(digits[b & 15]);
                }
                out_.push_back('\n');
                break;
            }
        }
    }

    void begin_section(std::wstring_view name) {
        str(0, L"SECTION");
        str(2, name);
    }

    // $ACADVER comes first, wherever the drawing has it: a reader takes the texts before it in the code page of
    // older files.
    void header() {
        begin_section(L"HEADER");
        str(9, L"$ACADVER");
        str(1, version());
        bool seed = false;
        for (const db::HeaderVariable& v : db_.header_variables()) {
            if (same_name(v.name, L"$ACADVER")) continue;
            str(9, v.name);
            if (same_name(v.name, L"$HANDSEED")) {
                ref(5, handseed());
                seed = true;
            } else {
                for (const Group& g : v.value) group(g);
            }
        }
        if (!seed) {
            str(9, L"$HANDSEED");
            ref(5, handseed());
        }
        str(0, L"ENDSEC");
    }

    // AC1021; but a drawing read from an AC1027 or AC1032 file with an ACDSDATA section, where those versions keep
    // the bodies of 3D solids and regions (AC1021 keeps them in the entity), keeps its version.
    std::wstring version() const {
        const Groups* read = db_.header(L"$ACADVER");
        const std::wstring v = read && !read->empty() && read->front().is_string() ? read->front().as_string() : L"";
        const bool bodies =
            std::ranges::any_of(db_.extras.sections, [](const auto& s) { return s.first == L"ACDSDATA"; });
        return bodies && (v == L"AC1027" || v == L"AC1032") ? v : L"AC1021";
    }

    Handle handseed() const {
        Handle top = db_.objects().empty() ? 0 : db_.objects().back().first;
        return std::max(db_.next_handle(), top + 1);
    }

    void classes() {
        begin_section(L"CLASSES");
        for (const Groups& c : db_.extras.classes) {
            str(0, L"CLASS");
            for (const Group& g : c) group(g);
        }
        str(0, L"ENDSEC");
    }

    // Common head of every object: type, handle, application groups, reactors, extension dictionary, owner.
    void head(const Object& obj) {
        str(0, obj.type);
        ref(obj.type == L"DIMSTYLE" ? 105 : 5, obj.handle);
        for (const Group& g : obj.app_groups) group(g);
        reactors(obj);
        if (obj.extension_dictionary && live(obj.extension_dictionary)) {
            str(102, L"{ACAD_XDICTIONARY");
            ref(360, obj.extension_dictionary);
            str(102, L"}");
        }
        ref(330, obj.owner);
    }

    // The {ACAD_REACTORS group of the reactors the file holds.
    void reactors(const Object& obj) {
        if (std::none_of(obj.reactors.begin(), obj.reactors.end(), [&](Handle r) { return live(r); })) return;
        str(102, L"{ACAD_REACTORS");
        for (Handle r : obj.reactors)
            if (live(r)) ref(330, r);
        str(102, L"}");
    }

    bool live(Handle h) const {
        const Object* o = db_.find(h);
        return o && !o->erased;
    }

    void object(const Object& obj) {
        flush_piece();
        written_.push_back(obj.handle);
        head(obj);
        if (obj.type == L"DICTIONARY") {
            // Entries naming erased objects are left out.
            for (std::size_t i = 0; i < obj.data.size(); ++i) {
                const Group& g = obj.data[i];
                if (g.code == 3 && i + 1 < obj.data.size() && obj.data[i + 1].is_ref() &&
                    !live(obj.data[i + 1].as_handle())) {
                    ++i;
                    continue;
                }
                group(g);
            }
        } else {
            for (const Group& g : obj.data) group(g);
        }
        for (const Group& g : obj.xdata) group(g);
    }

    // An entity with its sub-entities (VERTEX/ATTRIB ... SEQEND).
    void entity(Handle h) {
        const Object* obj = db_.find(h);
        if (!obj || obj->erased) return;
        object(*obj);
        for (Handle c : obj->children) entity(c);
    }

    void tables() {
        begin_section(L"TABLES");
        std::vector<Handle> order;
        for (const wchar_t* type : db::kTableTypes)
            if (Handle t = db_.table(type)) order.push_back(t);
        for (Handle h : db_.tables())
            if (db_.find(h) && std::find(order.begin(), order.end(), h) == order.end()) order.push_back(h);
        for (Handle t : order) {
            const Object& table = *db_.find(t);
            written_.push_back(t);
            // A table's name comes before its handle.
            str(0, L"TABLE");
            const bool named = !table.data.empty() && table.data.front().code == 2;
            if (named) group(table.data.front());
            ref(5, table.handle);
            reactors(table);
            if (table.extension_dictionary && live(table.extension_dictionary)) {
                str(102, L"{ACAD_XDICTIONARY");
                ref(360, table.extension_dictionary);
                str(102, L"}");
            }
            ref(330, 0);
            std::int64_t count = 0;
            for (Handle r : table.children) count += live(r);
            bool counted = false;
            for (std::size_t i = named; i < table.data.size(); ++i) {
                const Group& g = table.data[i];
                if (g.code == 70 && !counted) {
                    code(70);
                    integer(count);
                    counted = true;
                } else {
                    group(g);
                }
            }
            for (const Group& g : table.xdata) group(g);
            for (Handle r : table.children)
                if (live(r)) object(*db_.find(r));
            str(0, L"ENDTAB");
        }
        str(0, L"ENDSEC");
    }

    void blocks() {
        begin_section(L"BLOCKS");
        Handle model = db_.model_space(), paper = db_.paper_space();
        if (const Object* table = db_.find(db_.table(L"BLOCK_RECORD"))) {
            for (Handle r : table->children) {
                const Object* rec = db_.find(r);
                if (!rec || rec->erased) continue;
                if (const Object* b = db_.find(rec->block_begin)) object(*b);
                if (r != model && r != paper)
                    for (Handle e : rec->children) entity(e);
                if (const Object* e = db_.find(rec->block_end)) object(*e);
            }
        }
        str(0, L"ENDSEC");
    }

    void entities() {
        begin_section(L"ENTITIES");
        for (Handle space : {db_.model_space(), db_.paper_space()})
            if (space)
                for (Handle e : db_.entities(space)) entity(e);
        str(0, L"ENDSEC");
    }

    // Everything not written so far that is not an entity: the named-object dictionary first.
    void objects() {
        begin_section(L"OBJECTS");
        if (const Object* nod = db_.find(db_.named_objects())) object(*nod);
        // The objects come in handle order: the sorted list of those written is walked beside them.
        std::sort(written_.begin(), written_.end());
        const std::size_t count = written_.size();
        std::size_t at = 0;
        for (const auto& [h, obj] : db_.objects()) {
            while (at < count && written_[at] < h) ++at;
            if (obj->erased || (at < count && written_[at] == h) || db_.is_entity(h)) continue;
            object(*obj);
        }
        str(0, L"ENDSEC");
    }

    const db::Database& db_;
    std::ostream* sink_;
    std::string out_;
    std::vector<Handle> written_;  // the objects written so far
};

}  // namespace

std::string write_dxf(const db::Database& db) { return Writer(db, nullptr).run(); }

void write_dxf(const db::Database& db, std::ostream& out) { Writer(db, &out).run(); }

bool write_dxf_file(const db::Database& db, const std::filesystem::path& path, std::string* error) {
    std::wstring why;
    const auto write = [&](std::ostream& out) { write_dxf(db, out); };
    if (write_file_safely(path, write, why)) return true;
    if (error) *error = to_utf8(why);
    return false;
}

std::vector<std::wstring> unregistered_xdata_apps(const db::Database& db) {
    std::set<std::wstring> missing;
    for (const auto& [h, obj] : db.objects()) {
        if (obj->erased) continue;
        for (const Group& g : obj->xdata)
            if (g.code == 1001 && g.is_string() && !db.is_registered(g.as_string())) missing.insert(g.as_string());
    }
    return {missing.begin(), missing.end()};
}

}  // namespace qx::dxf
