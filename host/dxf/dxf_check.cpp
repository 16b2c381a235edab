// The rules a strict reader holds, checked on DXF text as the writer writes it (ASCII, a group code line and a
// value line for each group).
#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "core/text.h"
#include "dxf/dxf.h"

namespace qx::dxf {

namespace {

// Cuts DXF text into groups, then walks them section by section and gathers a message for each
// rule a strict reader would hold against it. The constructor does the cutting, and run() finds
// where a section ends and hands its groups to the function for that section as a range of
// indexes, the end left out. Handles are gathered across the sections, so that one given twice is
// found wherever its objects stand. The layers' plot styles met in TABLES are kept until OBJECTS,
// where the objects they point to are known; TABLES must therefore come first. strict_name() at
// the end also serves the reader, which renames by it.
struct Pair {
    int code;
    std::string_view value;
    int line;  // of the group code
};

// Serves one text and one call of run(), which moves the faults out. The groups hold views into
// the text, so the text must outlive the checker.
class Checker {
public:
    // Stops at the first line pair it can't read, since from there on codes and values can't be
    // told apart; the fault it leaves makes run() answer at once.
    explicit Checker(std::string_view text) {
        int line = 0;
        std::size_t at = 0;
        // Takes a line with or without "\r" before its end, and a last line without any end. After
        // "EOF\n" `at` equals the size, so the closing line end gives no further, empty line.
        const auto next_line = [&](std::string_view& out) {
            if (at >= text.size()) return false;
            std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            out = text.substr(at, end - at);
            if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
            at = end + 1;
            ++line;
            return true;
        };
        std::string_view code, value;
        while (next_line(code)) {
            // Kept before the value is read, which moves `line` on: messages name the line of the
            // group code.
            const int at_line = line;
            while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
            // from_chars skips no spaces, hence the loop before it, and stops quietly at the first
            // odd character: "12x" would pass as 12 if `p` were not compared with the end of the
            // line.
            int c = 0;
            auto [p, ec] = std::from_chars(code.data(), code.data() + code.size(), c);
            if (code.empty() || ec != std::errc() || p != code.data() + code.size()) {
                fault(at_line, "invalid group code");
                return;
            }
            if (!next_line(value)) {
                fault(at_line, "a group code without its value");
                return;
            }
            pairs_.push_back({c, value, at_line});
        }
    }

    std::vector<std::string> run() {
        // After a failed cut the groups are incomplete, and checking them would only add faults
        // that follow from the first.
        if (!faults_.empty()) return std::move(faults_);
        std::size_t i = 0;
        while (i < pairs_.size()) {
            const Pair& p = pairs_[i];
            if (is(p, 0, "EOF")) {
                if (i + 1 != pairs_.size()) fault(p.line, "text after EOF");
                return std::move(faults_);
            }
            if (!is(p, 0, "SECTION")) {
                fault(p.line, "expected SECTION");
                return std::move(faults_);
            }
            if (i + 1 >= pairs_.size() || pairs_[i + 1].code != 2 || pairs_[i + 1].value.empty()) {
                fault(p.line, "a section without its name");
                return std::move(faults_);
            }
            const std::string_view name = pairs_[i + 1].value;
            // Starts after the section's name and stops at SECTION and EOF too, so that an
            // unclosed section is reported at its own start instead of swallowing the next one.
            std::size_t end = i + 2;
            while (end < pairs_.size() && !is(pairs_[end], 0, "ENDSEC") && !is(pairs_[end], 0, "SECTION") &&
                   !is(pairs_[end], 0, "EOF"))
                ++end;
            if (end == pairs_.size() || !is(pairs_[end], 0, "ENDSEC")) {
                fault(p.line, "section " + std::string(name) + " is not closed");
                return std::move(faults_);
            }
            // Sections of other names are checked only for being closed. The functions called here
            // may read pairs_[end]: it exists and is the ENDSEC, whose line serves for faults
            // found at a section's end.
            if (name == "HEADER")
                header(i + 2, end);
            else if (name == "TABLES")
                tables(i + 2, end);
            else if (name == "BLOCKS" || name == "ENTITIES")
                entities(i + 2, end, name == "BLOCKS");
            else if (name == "OBJECTS")
                objects(i + 2, end);
            i = end + 1;
        }
        fault(pairs_.empty() ? 1 : pairs_.back().line, "no EOF at the end");
        return std::move(faults_);
    }

private:
    // The value is compared as it stands, without trimming: "EOF " with a space after it is not
    // EOF.
    static bool is(const Pair& p, int code, std::string_view value) { return p.code == code && p.value == value; }

    void fault(int line, const std::string& what) { faults_.push_back("line " + std::to_string(line) + ": " + what); }

    // Each variable: its "$" name, then one value (a point's coordinates in order) of a code that has values; a text
    // for $ACADVER and $DWGCODEPAGE.
    void header(std::size_t from, std::size_t to) {
        // The loop has no step of its own: a pass consumes the name, or the group standing in its
        // place, and what follows up to the next group 9.
        for (std::size_t i = from; i < to;) {
            const Pair& name = pairs_[i];
            if (name.code != 9) {
                fault(name.line, "group " + std::to_string(name.code) + " where a header variable's name belongs");
                ++i;
                continue;
            }
            const std::string var(name.value);
            if (var.size() < 2 || var.front() != '$') fault(name.line, "header variable \"" + var + "\" without \"$\"");
            ++i;
            // Nothing is consumed when the value is lacking, so a group 9 found here starts the
            // next variable as it should.
            if (i == to || pairs_[i].code == 9 || pairs_[i].code == 0 || pairs_[i].code == 999 ||
                db::value_kind(pairs_[i].code) == db::ValueKind::Unknown) {
                fault(name.line, var + " without its value");
            } else if ((var == "$ACADVER" || var == "$DWGCODEPAGE") &&
                       db::value_kind(pairs_[i].code) != db::ValueKind::String) {
                fault(name.line, var + " without its text");
                // The value of the wrong kind is passed over, else the loop below would report it
                // a second time as a group after the value.
                ++i;
            } else if (const int code = pairs_[i++].code; db::is_point_code(code)) {
                // The condition above has already stepped past the value, point or not. For a
                // point of code 10 the Y is 20 and the Z is 30; a missing Y is a fault, a missing
                // Z is not.
                for (int part : {code + 10, code + 20})
                    if (i < to && pairs_[i].code == part)
                        ++i;
                    else if (part == code + 10)
                        fault(name.line, var + " without the Y of its point");
            }
            for (; i < to && pairs_[i].code != 9; ++i)
                fault(pairs_[i].line, "group " + std::to_string(pairs_[i].code) + " after the value of " + var);
        }
    }

    // Each table one a drawing has, closed by ENDTAB; each record of its table's kind, named, with its marker.
    void tables(std::size_t from, std::size_t to) {
        // Ranges over whole tables. object_end() answers at least one past its start, so the loop
        // moves on even over groups that belong to no table.
        for (std::size_t i = from; i < to;) {
            std::size_t end = object_end(i, to);
            if (!is(pairs_[i], 0, "TABLE")) {
                fault(pairs_[i].line, "expected TABLE");
                i = end;
                continue;
            }
            // The name counts only right after the group 0 of the table, the place where head()
            // expects it too.
            const std::string_view table = i + 1 < end && pairs_[i + 1].code == 2 ? pairs_[i + 1].value : "";
            if (std::ranges::none_of(db::kTableTypes, [&](const wchar_t* t) { return to_utf8(t) == table; }))
                fault(pairs_[i].line, "table \"" + std::string(table) + "\", which drawings do not have");
            head(i, end);
            // A TABLE ends the records as ENDTAB does: a table left open is reported once, and the
            // next one is still checked as a table, not as a record.
            for (i = end; i < to && !is(pairs_[i], 0, "ENDTAB") && !is(pairs_[i], 0, "TABLE"); i = end) {
                end = object_end(i, to);
                if (pairs_[i].value != table) fault(pairs_[i].line, "a record of another kind in the table");
                head(i, end);
                const auto name = std::find_if(pairs_.begin() + std::ptrdiff_t(i), pairs_.begin() + std::ptrdiff_t(end),
                                               [](const Pair& p) { return p.code == 2; });
                // The lowest bit of the flags marks a shape file: 70 = 5 has it, 70 = 4 does not.
                // Such a style may have an empty name, but its group 2 must be there all the same.
                const bool shape_file = table == "STYLE" && (flags(i, end) & 1);  // a shape file's style has none
                if (name == pairs_.begin() + std::ptrdiff_t(end) || (name->value.empty() && !shape_file))
                    fault(pairs_[i].line, "a table record without its name");
                else if (table == "LAYER" || table == "BLOCK_RECORD")
                    record_name(*name, table == "LAYER" ? NameOf::Layer : NameOf::Block);
                // Looked for from data_start() on, since an application's 102 group in the head
                // may hold a 390 of its own. "0" points to nothing and needs no placeholder.
                if (table == "LAYER")
                    for (std::size_t g = data_start(i, end); g < end; ++g)
                        if (pairs_[g].code == 390 && pairs_[g].value != "0") layer_plot_styles_.push_back(pairs_[g]);
                markers(i, end);
            }
            // `i` stands at ENDTAB, at the next TABLE, or at `to`, the section's ENDSEC. Only
            // ENDTAB is stepped over; a TABLE is left for the next pass.
            if (i == to || !is(pairs_[i], 0, "ENDTAB"))
                fault(i == to ? pairs_[to].line : pairs_[i].line, "a table without ENDTAB");
            else
                ++i;
        }
    }

    // Each object with a handle of its own, and the data its kind needs; the layouts each named as they are listed, the
    // plot-style dictionary (when the drawing has one) holding "Normal", and the layers' plot styles placeholders.
    void objects(std::size_t from, std::size_t to) {
        // Handles are matched here by their text, so a pointer must be spelt as its object's
        // handle is. Of objects sharing a handle the first stays; head() reports the second.
        std::map<std::string_view, std::size_t> by_handle;
        const auto is_dictionary = [&](std::size_t o) {
            return pairs_[o].value == "DICTIONARY" || pairs_[o].value == "ACDBDICTIONARYWDFLT";
        };
        // A first pass over the whole section, before any pointer is followed: a dictionary or a
        // layer may name an object that comes later.
        for (std::size_t o = from; o < to; o = object_end(o, to)) {
            const std::size_t end = object_end(o, to);
            head(o, end);
            if (o + 1 < end && pairs_[o + 1].code == 5) by_handle.emplace(pairs_[o + 1].value, o);
            const std::string_view type = pairs_[o].value;
            if (is_dictionary(o)) entries(o, end);
            if (type == "LAYOUT") layout_parts(o, end);
            // has() looks after the index it is given, hence part - 1, which lets it see the
            // part's first group. Without a marker the part is empty and a VISUALSTYLE counts as
            // lacking its flag.
            const auto [part, part_end] = own_part(o, end);
            if (type == "VISUALSTYLE" && !has(part - 1, part_end, 291))
                fault(pairs_[o].line, "VISUALSTYLE without its internal-use flag (291) in its part");
            if (type == "MLINESTYLE") line_elements(o, part, part_end);
        }
        // These are copies of the groups from TABLES, so the message names the layer's line, not
        // that of the object it points to.
        for (const Pair& style : layer_plot_styles_)
            if (const auto o = by_handle.find(style.value);
                o == by_handle.end() || pairs_[o->second].value != "ACDBPLACEHOLDER")
                fault(style.line, "a layer's plot style (390) naming no placeholder");
        // What follows takes the first object as the dictionary of named objects; an empty section
        // has none.
        if (from == to) return;
        // Answers where the object listed under a key starts. A key whose handle belongs to no
        // object in the section is passed over, so a caller gets a real index or nothing.
        const auto entry = [&](std::size_t dict, std::string_view key) -> std::optional<std::size_t> {
            for (const auto& [k, handle] : dictionary(dict))
                if (same_name(from_utf8(k), from_utf8(key)))
                    if (auto o = by_handle.find(handle); o != by_handle.end()) return o->second;
            return std::nullopt;
        };
        if (const auto layouts = entry(from, "ACAD_LAYOUT"))
            for (const auto& [key, handle] : dictionary(*layouts)) {
                // An entry that leads to no object, or to one that is no layout, has no name to
                // compare and is skipped.
                const auto layout = by_handle.find(handle);
                if (layout == by_handle.end() || pairs_[layout->second].value != "LAYOUT") continue;
                // Names are gathered from the AcDbLayout marker on: a group 1 before it belongs to
                // the plot settings and must not count as the layout's name.
                std::size_t i = layout->second + 1;
                const std::size_t end = object_end(layout->second, to);
                while (i < end && !is(pairs_[i], 100, "AcDbLayout")) ++i;
                std::vector<std::string_view> names;
                for (; i < end; ++i)
                    if (pairs_[i].code == 1) names.push_back(pairs_[i].value);
                // Two groups 1 are a fault even when one equals the key, for readers may differ on
                // which they take.
                if (names.size() != 1 || !same_name(from_utf8(names[0]), from_utf8(key)))
                    fault(pairs_[layout->second].line,
                          "a layout not named once as its key \"" + std::string(key) + "\"");
            }
        // Applies only when the entry leads to a dictionary; a drawing without one passes.
        // "Normal" must itself be a placeholder, as the layers' styles must.
        if (const auto styles = entry(from, "ACAD_PLOTSTYLENAME"); styles && is_dictionary(*styles))
            if (const auto normal = entry(*styles, "Normal"); !normal || pairs_[*normal].value != "ACDBPLACEHOLDER")
                fault(pairs_[*styles].line, "plot styles without \"Normal\"");
    }

    // The entries of a dictionary: each key with the handle of its object.
    std::vector<std::pair<std::string_view, std::string_view>> dictionary(std::size_t from) const {
        std::vector<std::pair<std::string_view, std::string_view>> out;
        // Only the start is known here, so the search runs to the next group 0, at the latest the
        // section's ENDSEC.
        const std::size_t to = object_end(from, pairs_.size());
        // Keys and objects that don't stand side by side are passed over without a word, since
        // entries() reports them.
        for (std::size_t i = from + 1; i + 1 < to; ++i)
            if (pairs_[i].code == 3 && (pairs_[i + 1].code == 350 || pairs_[i + 1].code == 360))
                out.emplace_back(pairs_[i].value, pairs_[i + 1].value);
        return out;
    }

    // The groups of an object's part under its first subclass marker.
    std::pair<std::size_t, std::size_t> own_part(std::size_t from, std::size_t to) const {
        // Without a marker first_marker() answers `to`, and one more would lie outside the object;
        // the bound gives an empty part instead.
        const std::size_t part = std::min(first_marker(from, to) + 1, to);
        std::size_t end = part;
        while (end < to && pairs_[end].code != 100) ++end;
        return {part, end};
    }

    // A multiline style's count of line elements (71), then the elements, each its offset (49) first.
    void line_elements(std::size_t object, std::size_t from, std::size_t to) {
        std::size_t i = from;
        while (i < to && pairs_[i].code != 71) ++i;
        // Stays 0 when the 71 is missing or no number, which no style with elements can match, so
        // that case ends as a fault too.
        std::int64_t count = 0;
        if (i < to) std::from_chars(pairs_[i].value.data(), pairs_[i].value.data() + pairs_[i].value.size(), count);
        std::int64_t offsets = 0;
        // The first group after the count must be an offset: a colour or linetype there would
        // belong to no element.
        bool ordered = i + 1 < to && pairs_[i + 1].code == 49;
        // Counts offsets and watches for other groups. With 71 = 2 followed by 49, 62, 6, 49, 62,
        // 6 there are two offsets in order; a group 70 among them would clear `ordered`.
        for (++i; i < to; ++i) {
            offsets += pairs_[i].code == 49;
            ordered = ordered && (pairs_[i].code == 49 || pairs_[i].code == 62 || pairs_[i].code == 6);
        }
        // The test for no offsets is needed beside the comparison: a style with 71 = 0 and no
        // elements has counts that agree.
        if (!offsets || offsets != count || !ordered)
            fault(pairs_[object].line, "MLINESTYLE without its count and line elements in order");
    }

    // Each entity with the subclass markers of its kind, the first AcDbEntity; sub-entities after the entity they
    // belong to; in the BLOCKS section, entities between a BLOCK and its ENDBLK.
    void entities(std::size_t from, std::size_t to, bool blocks) {
        bool in_block = false;
        std::string_view open;  // the POLYLINE or INSERT whose sub-entities may follow
        // The state carried from entity to entity is `in_block` and `open`; both are set anew even
        // after a fault, so that one mistake isn't reported again at each entity after it.
        for (std::size_t i = from; i < to; i = object_end(i, to)) {
            const std::size_t end = object_end(i, to);
            const Pair& p = pairs_[i];
            head(i, end);
            markers(i, end);
            const auto marker = std::find_if(pairs_.begin() + std::ptrdiff_t(i), pairs_.begin() + std::ptrdiff_t(end),
                                             [](const Pair& g) { return g.code == 100; });
            if (marker == pairs_.begin() + std::ptrdiff_t(end) || marker->value != "AcDbEntity")
                fault(p.line, std::string(p.value) + ", which is no entity, among the entities");
            // In these three kinds group 2 names a block. Group 3 is checked as a block's name in
            // BLOCK alone, since a DIMENSION uses it for its style.
            const bool names_block = p.value == "BLOCK" || p.value == "INSERT" || p.value == "DIMENSION";
            for (std::size_t g = i + 1; g < end; ++g)
                if (pairs_[g].code == 8)
                    record_name(pairs_[g], NameOf::Layer);
                else if (names_block && (pairs_[g].code == 2 || (pairs_[g].code == 3 && p.value == "BLOCK")))
                    record_name(pairs_[g], NameOf::Block);
            if (p.value == "BLOCK" || p.value == "ENDBLK") {
                // BLOCK while in a block and ENDBLK while outside one are the two cases where
                // `begin` equals `in_block`.
                const bool begin = p.value == "BLOCK";
                if (!blocks)
                    fault(p.line, std::string(p.value) + " outside the BLOCKS section");
                else if (begin == in_block)
                    fault(p.line, begin ? "BLOCK inside a block" : "ENDBLK without its BLOCK");
                if (!open.empty()) fault(p.line, std::string(open) + " without its SEQEND");
                // Follows the entity just read, right or wrong: after a BLOCK inside a block the
                // inner one counts as open, and its ENDBLK is accepted.
                in_block = begin;
                open = {};
                continue;
            }
            if (blocks && !in_block) fault(p.line, "an entity outside a block");
            // SEQEND may close either kind, while a VERTEX needs a POLYLINE and an ATTRIB needs an
            // INSERT.
            const bool sub = p.value == "VERTEX" || p.value == "ATTRIB" || p.value == "SEQEND";
            if (sub && (open.empty() || (p.value == "VERTEX" && open != "POLYLINE") ||
                        (p.value == "ATTRIB" && open != "INSERT")))
                fault(p.line, std::string(p.value) + " without its POLYLINE or INSERT");
            // In POLYLINE, VERTEX, LINE the fault is found at the LINE, the first entity that
            // can't belong to the POLYLINE.
            if (!sub && !open.empty()) fault(p.line, std::string(open) + " without its SEQEND");
            // VERTEX and ATTRIB leave the sequence open for the next one; SEQEND and any other
            // entity end it.
            if (p.value == "SEQEND" || !sub) open = {};
            // A POLYLINE needs its SEQEND even without vertices; an INSERT needs one only when its
            // group 66 says that attributes follow.
            if (p.value == "POLYLINE" || (p.value == "INSERT" && has(i, end, 66, "1"))) open = p.value;
        }
        if (in_block) fault(pairs_[to].line, "a block without ENDBLK");
        if (!open.empty()) fault(pairs_[to].line, std::string(open) + " without its SEQEND");
    }

    // The subclass markers of the object's kind, in their order.
    void markers(std::size_t from, std::size_t to) {
        std::vector<std::wstring> found;
        for (std::size_t i = from + 1; i < to; ++i)
            if (pairs_[i].code == 100) found.push_back(from_utf8(pairs_[i].value));
        // The reader puts the same question to decide whether an object's markers must be made
        // anew, so both hold to one rule.
        if (!db::has_subclass_markers(from_utf8(pairs_[from].value), flags(from, to), found))
            fault(pairs_[from].line, std::string(pairs_[from].value) + " without its subclass markers");
    }

    // An object's first subclass marker (`to` when it has none).
    std::size_t first_marker(std::size_t from, std::size_t to) const {
        std::size_t i = from + 1;
        while (i < to && pairs_[i].code != 100) ++i;
        return i;
    }

    // Where an object's data starts: after its head as the writer writes it, its handle, its 102 groups (which may
    // hold any code) and its owner.
    std::size_t data_start(std::size_t from, std::size_t to) const {
        // In 5, 102 "{...", 330, 102 "}", 330, 100 it answers the index of the 100. Without the
        // skipping, a 70 or 390 inside an application's group would be read as the object's own.
        std::size_t i = from + 1;
        if (i < to && (pairs_[i].code == 5 || pairs_[i].code == 105)) ++i;
        // The condition of the inner loop steps past the closing "}" as it finds it, leaving `i`
        // right after the group. A group that is not closed runs to `to`, so the object then has
        // no data.
        while (i < to && pairs_[i].code == 102 && pairs_[i].value.starts_with('{'))
            while (i < to && !is(pairs_[i++], 102, "}")) {
            }
        if (i < to && pairs_[i].code == 330) ++i;
        return i;
    }

    // An object's flags: the first group 70 of its data (0 when it has none, or not a number).
    std::int64_t flags(std::size_t from, std::size_t to) const {
        for (std::size_t i = data_start(from, to); i < to; ++i)
            if (pairs_[i].code == 70) {
                std::int64_t v = 0;
                // from_chars leaves `v` untouched when it can't read a number, so the answer is
                // then 0.
                std::from_chars(pairs_[i].value.data(), pairs_[i].value.data() + pairs_[i].value.size(), v);
                return v;
            }
        return 0;
    }

    // Each entry of a dictionary (after its marker) a key (3) with its object (350 or 360) right after it.
    void entries(std::size_t from, std::size_t to) {
        const auto is_object = [&](std::size_t i) { return pairs_[i].code == 350 || pairs_[i].code == 360; };
        // Begins at the marker because the head may hold a 360 of its own, the extension
        // dictionary in its 102 group, which is no entry.
        for (std::size_t i = first_marker(from, to); i < to; ++i)
            if (pairs_[i].code == 3 && i + 1 < to && is_object(i + 1))
                ++i;
            else if (pairs_[i].code == 3 || is_object(i))
                fault(pairs_[i].line, "a dictionary entry without its key or object");
    }

    // A layout: its plot settings part, then its layout part, each under its one marker; its name in its layout
    // part.
    void layout_parts(std::size_t from, std::size_t to) {
        std::vector<std::string_view> found;
        std::size_t layout = to;
        for (std::size_t i = from + 1; i < to; ++i)
            if (pairs_[i].code == 100) {
                found.push_back(pairs_[i].value);
                // The second marker is where the layout's own part starts; it is used below only
                // after both markers have proved right.
                if (found.size() == 2) layout = i;
            }
        if (found.size() < 2 || found[0] != "AcDbPlotSettings" || found[1] != "AcDbLayout")
            fault(pairs_[from].line, "LAYOUT without its subclass markers");
        else if (!has(layout, to, 1))
            fault(pairs_[from].line, "LAYOUT without its name");
    }

    void record_name(const Pair& name, NameOf of) {
        const std::wstring wide = from_utf8(name.value);
        // strict_name() gives back an accepted name unchanged, so any difference means that a
        // character had to be replaced.
        if (strict_name(wide, of) != wide)
            fault(name.line, std::string(of == NameOf::Layer ? "layer" : "block") + " name \"" +
                                 std::string(name.value) + "\", which strict readers refuse");
    }

    // Whether a group of `code` (of that value, when given) stands among the object's groups after `from`.
    bool has(std::size_t from, std::size_t to, int code, std::optional<std::string_view> value = std::nullopt) const {
        // The group at `from` is not looked at: callers pass the object's group 0 or the group
        // before a part. Values are compared as text, so "01" does not match "1".
        for (std::size_t i = from + 1; i < to; ++i)
            if (pairs_[i].code == code && (!value || pairs_[i].value == *value)) return true;
        return false;
    }

    // An object's head: its handle, its first group 5 (105 in a dimension style) at its head, a number of its own;
    // before its first subclass marker, each 102 group opened with "{" closed by "}".
    void head(std::size_t from, std::size_t to) {
        // Holds the index of the opening group, for the message. 0 can mean none, since the first
        // group of the text is a SECTION by the time this runs.
        std::size_t open = 0;
        for (std::size_t i = from + 1; i < to && pairs_[i].code != 100; ++i) {
            if (pairs_[i].code != 102) continue;
            // Any 102 met while one is open ends it, rightly or not: "{A" followed by "{B" is one
            // fault, and the "}" after them is then ignored.
            if (open && pairs_[i].value != "}")
                fault(pairs_[i].line, "a group 102 closed by \"" + std::string(pairs_[i].value) + "\"");
            if (open)
                open = 0;
            else if (pairs_[i].value.starts_with('{'))
                open = i;
        }
        if (open) fault(pairs_[open].line, "a group 102 not closed");
        const int code = pairs_[from].value == "DIMSTYLE" ? 105 : 5;
        std::size_t i = from + 1;
        // A table gives its name before its handle, unlike its records and other objects.
        if (pairs_[from].value == "TABLE" && i < to && pairs_[i].code == 2) ++i;
        std::uint64_t h = 0;
        const std::string_view v = i < to && pairs_[i].code == code ? pairs_[i].value : "";
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), h, 16);
        // The whole value must be hexadecimal and not 0, which stands for no object.
        if (v.empty() || ec != std::errc() || p != v.data() + v.size() || h == 0)
            fault(pairs_[from].line, std::string(pairs_[from].value) + " without its handle");
        else if (!handles_.insert(h).second)
            fault(pairs_[from].line, "handle " + std::string(v) + " given twice");
    }

    // Where the object starting at `from` ends: the next group 0.
    std::size_t object_end(std::size_t from, std::size_t to) const {
        // Begins after `from`, so the answer is always beyond it; the loops over objects rely on
        // that to come to an end.
        std::size_t i = from + 1;
        while (i < to && pairs_[i].code != 0) ++i;
        return i;
    }

    std::vector<Pair> pairs_;
    std::vector<Pair> layer_plot_styles_;  // the layers' pointers to their plot styles (390), but null ones
    std::vector<std::string> faults_;
    // Handles met so far in TABLES, BLOCKS, ENTITIES and OBJECTS, which share one range of
    // numbers.
    std::set<std::uint64_t> handles_;
};

}  // namespace

// The messages are strings of their own and hold no views, so they may outlive `text`.
std::vector<std::string> strict_reader_faults(std::string_view text) { return Checker(text).run(); }

// Replaces character for character, so the length stays. Different names can become one, as "A<"
// and "A>" both give "A_"; the reader adds a number when the result is taken.
std::wstring strict_name(std::wstring_view name, NameOf of) {
    std::wstring taken(name);
    // Upper case makes "*adsk_" count as well, and substr() answers what there is of a name
    // shorter than six characters.
    const std::wstring start = upper(name.substr(0, 6));
    if (of == NameOf::Layer && (start == L"*ADSK_" || start == L"*ACMAP")) return taken;
    // Only the first "*" of a block is spared: "*U1*" becomes "*U1_", while a layer "*X" becomes
    // "_X".
    for (std::size_t i = of == NameOf::Block && name.starts_with(L'*') ? 1 : 0; i < taken.size(); ++i)
        if (taken[i] < 0x20 || std::wstring_view(L"<>/\\\":;?*=`").find(taken[i]) != std::wstring_view::npos)
            taken[i] = L'_';
    return taken;
}

}  // namespace qx::dxf
