// The dialog runtime: loaded DCL files, open dialogs with their tile state, and the modal loops that take dialog
// events from the input lines.
#include "dcl/dialog_runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

#include "ads/ads_format.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "dcl/dcl_parser.h"
#include "dcl/slide_file.h"

namespace fs = std::filesystem;

namespace qx::dcl {

namespace {

// Pixels of one DCL width and height unit, for image tiles and ads_dimensions_tile.
constexpr double kPixelsPerWidth = 8;
constexpr double kPixelsPerHeight = 16;

struct LoadedFile {
    std::wstring path;
    std::map<std::wstring, std::shared_ptr<const Tile>> dialogs;
};

struct TileState {
    const Tile* def = nullptr;
    int parent = -1;
    std::wstring key;
    std::wstring value;
    bool enabled = true;
    bool selected = false;
    CLIENTFUNC action = nullptr;
    void* client_data = nullptr;
    std::vector<std::wstring> list;
    std::vector<ImageOp> image;
    int width = 0, height = 0;
};

enum class DialogState { Open, Running, Done };

struct Dialog {
    std::uintptr_t id = 0;
    std::wstring name;
    std::shared_ptr<const Tile> root;
    std::vector<TileState> tiles;  // the tree in pre-order
    CLIENTFUNC default_callback = nullptr;
    int x = 0, y = 0;
    DialogState state = DialogState::Open;
    int status = DLGCANCEL;
    int focus = -1;
    int focus_asked = -1;      // the tile an action last put the focus on (MODE_SETFOCUS, MODE_SETSEL)
    std::vector<int> refused;  // edit boxes whose value the dialog refused, until they take one
    bool error_shown = false;  // an action put a message into the error tile since the event began
};

struct ListBuild {
    std::uintptr_t dialog = 0;
    int tile = -1;
    short operation = LIST_NEW;
    short index = 0;
    std::vector<std::wstring> items;
};

struct ImageBuild {
    std::uintptr_t dialog = 0;
    int tile = -1;
};

struct Runtime {
    std::optional<Definitions> base;
    std::map<int, LoadedFile> files;
    int next_file = 1;
    std::map<std::uintptr_t, std::unique_ptr<Dialog>> dialogs;
    std::uintptr_t next_dialog = 1;
    std::vector<Dialog*> running;  // innermost last
    std::optional<ListBuild> list;
    std::optional<ImageBuild> image;
    std::function<std::optional<std::wstring>()> line_source;
    std::function<void(const std::wstring&)> message_sink;
    std::function<bool()> line_from_terminal;
    std::function<void(const std::wstring&)> failure_sink;
};

Runtime& rt() {
    static Runtime r;
    return r;
}

void report(const std::wstring& message) {
    Runtime& r = rt();
    if (r.message_sink) {
        r.message_sink(message);
    } else {
        // As UTF-8 bytes: a wide write would fix stderr to wide output for the whole process.
        const std::string bytes = name_to_bytes(message + L"\n");
        std::fputs(bytes.c_str(), stderr);
    }
}

ads_hdlg handle_of(const Dialog& d) { return reinterpret_cast<ads_hdlg>(d.id); }

ads_htile tile_handle(const Dialog& d, int tile) { return reinterpret_cast<ads_htile>((d.id << 16) | (tile + 1)); }

Dialog* find_dialog(ads_hdlg h) {
    auto it = rt().dialogs.find(reinterpret_cast<std::uintptr_t>(h));
    return it == rt().dialogs.end() ? nullptr : it->second.get();
}

Dialog* find_dialog_id(std::uintptr_t id) { return find_dialog(reinterpret_cast<ads_hdlg>(id)); }

int find_tile(const Dialog& d, const ACHAR* key) {
    if (!key || !*key) return -1;
    for (size_t i = 0; i < d.tiles.size(); ++i)
        if (d.tiles[i].key == key) return int(i);
    return -1;
}

const std::wstring& kind_of(const Dialog& d, int tile) { return d.tiles[tile].def->kind; }

bool is_list(const std::wstring& kind) { return kind == L"list_box" || kind == L"popup_list"; }
bool is_image(const std::wstring& kind) { return kind == L"image" || kind == L"image_button"; }

int radio_cluster_of(const Dialog& d, int tile) {
    for (int p = d.tiles[tile].parent; p >= 0; p = d.tiles[p].parent)
        if (is_radio_cluster_kind(kind_of(d, p))) return p;
    return -1;
}

bool effectively_enabled(const Dialog& d, int tile) {
    for (int t = tile; t >= 0; t = d.tiles[t].parent)
        if (!d.tiles[t].enabled) return false;
    return true;
}

std::vector<std::wstring> split_list(const std::wstring& text) {
    std::vector<std::wstring> items;
    if (text.empty()) return items;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find(L'\n', start);
        items.push_back(text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start));
        if (nl == std::wstring::npos) break;
        start = nl + 1;
    }
    return items;
}

double number_attr(const Tile& t, const wchar_t* name) {
    const Value* v = t.attr(name);
    return v && v->kind == Value::Kind::Number ? v->number : 0;
}

// Pixel size from width, height and aspect_ratio (width / height); a missing side comes from the other and the
// aspect ratio, else from a default of 10 by 2 units.
void size_tile(TileState& s) {
    const Tile& t = *s.def;
    double w = number_attr(t, L"width") * kPixelsPerWidth;
    double h = number_attr(t, L"height") * kPixelsPerHeight;
    const double aspect = number_attr(t, L"aspect_ratio");
    if (w <= 0 && h > 0 && aspect > 0) w = h * aspect;
    if (h <= 0 && w > 0 && aspect > 0) h = w / aspect;
    if (w <= 0) w = 10 * kPixelsPerWidth;
    if (h <= 0) h = 2 * kPixelsPerHeight;
    s.width = int(std::lround(std::clamp(w, 1.0, 32767.0)));  // sizes are given out as shorts
    s.height = int(std::lround(std::clamp(h, 1.0, 32767.0)));
}

void add_tiles(Dialog& d, const Tile& t, int parent) {
    TileState s;
    s.def = &t;
    s.parent = parent;
    s.key = t.text(L"key");
    const Value* enabled = t.attr(L"is_enabled");
    s.enabled = !enabled || enabled->is_true();
    const Value* value = t.attr(L"value");
    const std::wstring& kind = t.kind;
    if (kind == L"dialog" || kind == L"text" || kind == L"text_part" || kind == L"button") {
        s.value = value && !value->text.empty() ? value->text : t.text(L"label");
    } else if (is_list(kind)) {
        s.list = split_list(t.text(L"list"));
        s.value = value ? value->text : L"";
        if (kind == L"popup_list" && s.value.empty() && !s.list.empty()) s.value = L"0";
    } else if (kind == L"slider") {
        s.value = value && !value->text.empty() ? value->text : t.text(L"min_value");
    } else if (kind == L"toggle" || kind == L"radio_button") {
        s.value = value && value->text == L"1" ? L"1" : L"0";
    } else if (value) {
        s.value = value->text;
    }
    size_tile(s);
    const int index = int(d.tiles.size());
    d.tiles.push_back(std::move(s));
    for (const Tile& child : t.children) add_tiles(d, child, index);
}

void select_radio(Dialog& d, int button) {
    const int cluster = radio_cluster_of(d, button);
    if (cluster >= 0) {
        for (size_t i = 0; i < d.tiles.size(); ++i)
            if (kind_of(d, int(i)) == L"radio_button" && radio_cluster_of(d, int(i)) == cluster)
                d.tiles[i].value = L"0";
        d.tiles[cluster].value = d.tiles[button].key;
    }
    d.tiles[button].value = L"1";
}

int radio_button_in(const Dialog& d, int cluster, const std::wstring& key) {
    for (size_t i = 0; i < d.tiles.size(); ++i)
        if (kind_of(d, int(i)) == L"radio_button" && d.tiles[i].key == key && radio_cluster_of(d, int(i)) == cluster)
            return int(i);
    return -1;
}

// Radio clusters start with the button their value names, else with the last button whose value is "1".
void settle_radio_clusters(Dialog& d) {
    for (size_t c = 0; c < d.tiles.size(); ++c) {
        if (!is_radio_cluster_kind(kind_of(d, int(c)))) continue;
        int chosen = d.tiles[c].value.empty() ? -1 : radio_button_in(d, int(c), d.tiles[c].value);
        if (chosen < 0)
            for (size_t i = 0; i < d.tiles.size(); ++i)
                if (kind_of(d, int(i)) == L"radio_button" && radio_cluster_of(d, int(i)) == int(c) &&
                    d.tiles[i].value == L"1")
                    chosen = int(i);
        d.tiles[c].value.clear();
        if (chosen >= 0) select_radio(d, chosen);
    }
}

// Sets a tile's value as the program or the user does; false when the value cannot stand for this tile.
bool apply_value(Dialog& d, int tile, const std::wstring& value) {
    TileState& t = d.tiles[tile];
    const std::wstring& kind = t.def->kind;
    if (kind == L"radio_button") {
        if (value == L"1") {
            select_radio(d, tile);
        } else {
            const int cluster = radio_cluster_of(d, tile);
            if (cluster >= 0 && d.tiles[cluster].value == t.key) d.tiles[cluster].value.clear();
            t.value = L"0";
        }
    } else if (is_radio_cluster_kind(kind)) {
        if (value.empty()) {
            for (size_t i = 0; i < d.tiles.size(); ++i)
                if (kind_of(d, int(i)) == L"radio_button" && radio_cluster_of(d, int(i)) == tile)
                    d.tiles[i].value = L"0";
            t.value.clear();
        } else {
            const int button = radio_button_in(d, tile, value);
            if (button < 0) return false;
            select_radio(d, button);
        }
    } else if (kind == L"edit_box") {
        const double limit = number_attr(*t.def, L"edit_limit");
        t.value = limit > 0 && value.size() > size_t(limit) ? value.substr(0, size_t(limit)) : value;
    } else if (kind == L"toggle") {
        t.value = value == L"0" || value.empty() ? L"0" : L"1";
    } else {
        t.value = value.substr(0, TILE_STR_LIMIT);
    }
    return true;
}

int copy_out(const std::wstring& text, ACHAR* buffer, int size) {
    if (!buffer || size <= 0) return RTERROR;
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = L'\0';
    return RTNORM;
}

bool attr_text(const Tile& t, const ACHAR* attr, std::wstring& out) {
    if (!attr) return false;
    const Value* v = t.attr(attr);
    if (!v) return false;
    out = v->text;
    return true;
}

// The installed data folder, where the base prototypes and the product's dialog files are.
fs::path data_dir() { return to_path(data_folder()); }

std::optional<fs::path> find_dcl_file(const std::wstring& name) {
    fs::path path = to_path(name);
    if (!path.has_extension()) path += L".dcl";
    fs::path found = find_file_nocase(path);
    std::error_code ec;
    if (fs::is_regular_file(found, ec)) return found;
    if (path.is_relative()) {
        found = find_file_nocase(data_dir() / path);
        if (fs::is_regular_file(found, ec)) return found;
    }
    return std::nullopt;
}

const Definitions* base_definitions() {
    Runtime& r = rt();
    if (!r.base) {
        const fs::path path = find_file_nocase(data_dir() / "base.dcl");
        Definitions defs;
        parse_dcl_file(path, defs);
        for (const auto& [name, def] : defs) resolve_tile(name, defs, {});
        r.base = std::move(defs);
    }
    return &*r.base;
}

int open_dialog(const ACHAR* name, int dcl_id, CLIENTFUNC callback, std::optional<std::pair<int, int>> at,
                ads_hdlg* hdlg) {
    if (hdlg) *hdlg = nullptr;
    Runtime& r = rt();
    auto file = r.files.find(dcl_id);
    if (!name || !hdlg || file == r.files.end()) return RTERROR;
    auto dlg = file->second.dialogs.find(name);
    if (dlg == file->second.dialogs.end()) {
        report(L"The dialog file " + file->second.path + L" holds no dialog \"" + name + L"\".");
        return RTERROR;
    }
    auto d = std::make_unique<Dialog>();
    d->id = r.next_dialog++;
    d->name = name;
    d->root = dlg->second;
    d->default_callback = callback;
    add_tiles(*d, *d->root, -1);
    if (d->tiles.size() > 0xFFFF) return RTERROR;  // tile handles hold the index in 16 bits
    settle_radio_clusters(*d);
    d->focus = find_tile(*d, d->root->text(L"initial_focus").c_str());
    // Without a position, each dialog opens a little below and right of the ones already open.
    const int stacked = int(r.dialogs.size());
    d->x = at ? at->first : 120 + 24 * stacked;
    d->y = at ? at->second : 90 + 24 * stacked;
    *hdlg = handle_of(*d);
    r.dialogs[d->id] = std::move(d);
    return RTNORM;
}

void end_dialog(Dialog& d, int status) {
    if (d.state == DialogState::Open) {
        rt().dialogs.erase(d.id);  // opened but never started: gone at once
        return;
    }
    d.state = DialogState::Done;
    d.status = status;
}

void call_action(Dialog& d, int tile, CLIENTFUNC fn, int reason, long x, long y) {
    std::wstring value = d.tiles[tile].value;
    ads_callback_packet packet{
        handle_of(d), tile_handle(d, tile), value.data(), d.tiles[tile].client_data, reason, x, y};
    fn(&packet);
}

// What a user's act on a tile does: its action; for a radio button without one, its cluster's action; else the
// OK and Cancel buttons end the dialog; else the dialog's default callback.
void fire(Dialog& d, int tile, int reason, long x = 0, long y = 0) {
    const TileState& t = d.tiles[tile];
    if (t.action) return call_action(d, tile, t.action, reason, x, y);
    if (t.def->kind == L"radio_button") {
        const int cluster = radio_cluster_of(d, tile);
        if (cluster >= 0 && d.tiles[cluster].action)
            return call_action(d, cluster, d.tiles[cluster].action, reason, x, y);
    }
    if (t.key == L"accept") return end_dialog(d, DLGOK);
    if (t.key == L"cancel" || t.def->flag(L"is_cancel")) return end_dialog(d, DLGCANCEL);
    if (d.default_callback) call_action(d, tile, d.default_callback, reason, x, y);
}

// Escape: the Cancel tile's action when it has one, else the dialog ends with DLGCANCEL.
void escape(Dialog& d) {
    for (size_t i = 0; i < d.tiles.size(); ++i) {
        const TileState& t = d.tiles[i];
        if ((t.def->flag(L"is_cancel") || t.key == L"cancel") && t.action && effectively_enabled(d, int(i)))
            return call_action(d, int(i), t.action, CBR_SELECT, 0, 0);
    }
    end_dialog(d, DLGCANCEL);
}

// The session fails: the failure is reported and the host told.
void fail_session(const std::wstring& message) {
    report(message);
    if (rt().failure_sink) rt().failure_sink(message);
}

// A line the dialog cannot take: a script has gone wrong and every dialog ends; a user at the terminal may retype.
void fail_script(const std::wstring& message) {
    if (rt().line_from_terminal && rt().line_from_terminal()) return report(L"Dialog input: " + message);
    fail_session(L"Dialog input: " + message);
    ads_term_dialog();
}

std::optional<long> parse_int(const std::wstring& text) {
    if (text.empty()) return std::nullopt;
    size_t used = 0;
    try {
        long v = std::stol(text, &used);
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<std::pair<long, long>> parse_xy(const std::wstring& text) {
    const size_t comma = text.find(L',');
    if (comma == std::wstring::npos) return std::nullopt;
    auto x = parse_int(text.substr(0, comma));
    auto y = parse_int(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return std::make_pair(*x, *y);
}

// A list takes one index, or several separated by spaces when it allows multiple selection.
bool valid_list_value(const Dialog& d, int tile, const std::wstring& value) {
    const TileState& t = d.tiles[tile];
    std::wstring rest = value;
    int count = 0;
    for (std::wstring word = take_word(rest); !word.empty(); word = take_word(rest), ++count) {
        auto index = parse_int(word);
        if (!index || *index < 0 || *index >= long(t.list.size())) return false;
    }
    return count == 1 || (count > 1 && t.def->flag(L"multiple_select"));
}

// A slider takes a whole number between its limits.
bool valid_slider_value(const Tile& def, const std::wstring& value) {
    auto v = parse_int(value);
    const double a = number_attr(def, L"min_value"), b = number_attr(def, L"max_value");
    return v && *v >= std::min(a, b) && *v <= std::max(a, b);
}

bool inside(const TileState& t, std::pair<long, long> xy) {
    return xy.first >= 0 && xy.second >= 0 && xy.first < t.width && xy.second < t.height;
}

// An edit box's value is refused when its action puts the focus back on it and shows a message in the dialog's
// error tile: the user is to mend the value there.
bool value_refused(const Dialog& d, int tile) {
    if (d.focus_asked != tile) return false;
    const int error = find_tile(d, L"error");
    return error >= 0 && !d.tiles[error].value.empty();
}

// Runs an edit box's action for Enter in it (reason CBR_SELECT) or for leaving it with the value typed
// (CBR_LOST_FOCUS), and notes whether the dialog refused the value.
void edit_box_action(Dialog& d, int tile, int reason) {
    d.focus = tile;
    d.focus_asked = -1;
    fire(d, tile, reason);
    std::erase(d.refused, tile);
    if (value_refused(d, tile)) d.refused.push_back(tile);
}

// OK with edit boxes whose values the dialog refused: each box's action checks its value again, as when the focus
// leaves it for the OK button. The first the dialog still refuses keeps the focus and the OK does not happen (as a
// click is lost when a box takes the focus back), so a refused value is never replaced by the old one unseen.
// Answers that box, or -1 when the OK may go on.
int box_holding_the_ok(Dialog& d, int target) {
    if (d.tiles[target].key != L"accept" && !d.tiles[target].def->flag(L"is_default")) return -1;
    for (const int tile : std::vector<int>(d.refused)) {
        edit_box_action(d, tile, CBR_LOST_FOCUS);
        if (d.state != DialogState::Running || value_refused(d, tile)) return tile;
    }
    return -1;
}

// A value set or entered into a tile, and the tile's action run; false when the tile cannot take it.
bool take_value(Dialog& d, int tile, const std::wstring& verb, const std::wstring& arg) {
    const std::wstring& kind = kind_of(d, tile);
    if (verb == L"enter") {
        if (kind != L"edit_box") return false;
        if (!arg.empty()) apply_value(d, tile, arg);
        edit_box_action(d, tile, CBR_SELECT);
        return true;
    }
    if (is_radio_cluster_kind(kind)) {
        const int button = radio_button_in(d, tile, arg);
        if (button < 0 || !effectively_enabled(d, button)) return false;
        select_radio(d, button);
        fire(d, button, CBR_SELECT);
        return true;
    }
    if (kind == L"radio_button" && arg == L"1") {
        select_radio(d, tile);
        fire(d, tile, CBR_SELECT);
        return true;
    }
    if (is_list(kind) && !valid_list_value(d, tile, arg)) return false;
    if (kind == L"slider" && !valid_slider_value(*d.tiles[tile].def, arg)) return false;
    if (kind != L"edit_box" && kind != L"slider" && kind != L"toggle" && !is_list(kind)) return false;
    apply_value(d, tile, arg);
    if (kind == L"edit_box") {
        edit_box_action(d, tile, CBR_LOST_FOCUS);
    } else {
        fire(d, tile, CBR_SELECT);
    }
    return true;
}

void handle_line(Dialog& d, std::wstring line) {
    while (!line.empty() && (line.back() == L'\r' || line.back() == L' ' || line.back() == L'\t')) line.pop_back();
    std::wstring rest = line;
    const std::wstring verb = lower(take_word(rest));
    if (verb.empty() || verb[0] == L';') return;
    if (verb == L"cancel" || verb == L"<esc>") return escape(d);
    if (verb == L"expect") {
        const std::wstring name = take_word(rest);
        if (name != d.name) fail_script(L"expected dialog \"" + name + L"\", but \"" + d.name + L"\" is on top");
        return;
    }
    if (verb == L"move") {
        // The user drags the dialog elsewhere: ads_done_positioned_dialog reports where it stands.
        const auto xy = parse_xy(take_word(rest));
        if (!xy) return fail_script(L"cannot move the dialog: \"" + line + L"\"");
        d.x = int(std::clamp(xy->first, -32768L, 32767L));
        d.y = int(std::clamp(xy->second, -32768L, 32767L));
        return;
    }
    if (verb != L"set" && verb != L"enter" && verb != L"click" && verb != L"select" && verb != L"dclick" &&
        verb != L"image")
        return fail_script(L"unknown dialog event \"" + line +
                           L"\"; a dialog takes set KEY VALUE, enter KEY [TEXT], click KEY, select KEY INDEX, "
                           L"dclick KEY INDEX, image KEY X,Y, move X,Y, cancel, expect NAME");
    const std::wstring key = take_word(rest);
    const int tile = find_tile(d, key.c_str());
    if (tile < 0) return fail_script(L"dialog \"" + d.name + L"\" has no tile \"" + key + L"\"");
    if (!effectively_enabled(d, tile)) return fail_script(L"tile \"" + key + L"\" is disabled");
    const std::wstring kind = kind_of(d, tile);
    const std::wstring arg = verb == L"set" || verb == L"enter" ? rest : take_word(rest);
    auto refuse = [&] { fail_script(L"cannot " + verb + L" the " + kind + L" \"" + key + L"\": \"" + line + L"\""); };
    if (verb == L"click") {
        if (const int box = box_holding_the_ok(d, tile); box >= 0) {
            if (d.state != DialogState::Running) return;  // the box's action ended the dialog
            return fail_script(L"the value of \"" + d.tiles[box].key + L"\" was refused (" +
                               d.tiles[find_tile(d, L"error")].value + L"); mend it before OK: \"" + line + L"\"");
        }
    }

    if (verb == L"set" || verb == L"enter") {
        // A value the tile's action refuses (it shows why in the error tile) is a refused answer, whatever the
        // action puts back into the tile.
        d.error_shown = false;
        if (!take_value(d, tile, verb, arg)) return refuse();
        const int error = find_tile(d, L"error");
        if (d.state == DialogState::Running && d.error_shown && error >= 0 && !d.tiles[error].value.empty())
            fail_script(L"the dialog refused the value of \"" + key + L"\": " + d.tiles[error].value + L" (\"" + line +
                        L"\")");
        return;
    }
    if (verb == L"click") {
        if (kind == L"toggle") {
            d.tiles[tile].value = d.tiles[tile].value == L"1" ? L"0" : L"1";
        } else if (kind == L"radio_button") {
            select_radio(d, tile);
        } else if (kind != L"button" && kind != L"image_button") {
            return refuse();
        }
        return fire(d, tile, CBR_SELECT);
    }
    if (verb == L"image") {
        auto xy = parse_xy(arg);
        if (kind != L"image_button" || !xy || !inside(d.tiles[tile], *xy)) return refuse();
        return fire(d, tile, CBR_SELECT, xy->first, xy->second);
    }
    const int reason = verb == L"dclick" ? CBR_DOUBLE_CLICK : CBR_SELECT;
    if (is_list(kind)) {
        auto index = parse_int(arg);
        if (!index || *index < 0 || *index >= long(d.tiles[tile].list.size())) return refuse();
        d.tiles[tile].value = std::to_wstring(*index);
        return fire(d, tile, reason);
    }
    if (verb == L"dclick" && (kind == L"image_button" || kind == L"button" || kind == L"toggle")) {
        auto xy = arg.empty() ? std::make_optional(std::make_pair(0L, 0L)) : parse_xy(arg);
        if (!xy || !inside(d.tiles[tile], *xy)) return refuse();
        return fire(d, tile, reason, xy->first, xy->second);
    }
    refuse();
}

// The modal loop of one dialog: events until the dialog is done; the end of input is Escape.
void run_dialog(Dialog& d) {
    Runtime& r = rt();
    while (d.state == DialogState::Running) {
        // A copy, so that a source may replace itself while it runs.
        const auto source = r.line_source;
        std::optional<std::wstring> line = source ? source() : std::nullopt;
        if (!line) {
            // Escape; a Cancel action that does not end the dialog cannot wait for more input.
            escape(d);
            if (d.state == DialogState::Running) end_dialog(d, DLGCANCEL);
            break;
        }
        handle_line(d, *line);
    }
}

std::wstring quoted(const std::wstring& s) {
    std::wstring out = L"\"";
    for (wchar_t c : s)
        out += c == L'\n' ? std::wstring(L"\\n") : c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
    return out + L"\"";
}

}  // namespace

void set_dialog_line_source(std::function<std::optional<std::wstring>()> source) {
    rt().line_source = std::move(source);
}

void set_dialog_message_sink(std::function<void(const std::wstring&)> sink) { rt().message_sink = std::move(sink); }

void set_dialog_line_from_terminal(std::function<bool()> from_terminal) {
    rt().line_from_terminal = std::move(from_terminal);
}

bool dialog_is_running() { return !rt().running.empty(); }

void fail_dialog_session(const std::wstring& message) { fail_session(message); }

void set_dialog_failure_sink(std::function<void(const std::wstring&)> sink) { rt().failure_sink = std::move(sink); }

std::wstring top_dialog_name() { return rt().running.empty() ? L"" : rt().running.back()->name; }

std::wstring render_top_dialog() {
    if (rt().running.empty()) return L"";
    const Dialog& d = *rt().running.back();
    std::wstring out = L"Dialog " + d.name + L": " + d.tiles[0].value + L"\n";
    std::vector<int> depth(d.tiles.size(), 0);
    for (size_t i = 1; i < d.tiles.size(); ++i) {
        const TileState& t = d.tiles[i];
        depth[i] = depth[t.parent] + 1;
        const std::wstring& kind = t.def->kind;
        if (kind == L"spacer") continue;
        std::wstring line(size_t(depth[i]) * 2, L' ');
        line += kind;
        if (!t.key.empty()) line += L" [" + t.key + L"]";
        const std::wstring label = t.def->text(L"label");
        if (is_cluster_kind(kind)) {
            if (!label.empty() && label != L" ") line += L" " + quoted(label);
            if (is_radio_cluster_kind(kind)) line += L" = " + quoted(t.value);
        } else if (kind == L"text" || kind == L"button" || kind == L"text_part") {
            line += L" " + quoted(t.value);
        } else {
            if (!label.empty()) line += L" " + quoted(label);
            if (!is_image(kind)) line += L" = " + quoted(t.value);
        }
        if (is_list(kind)) {
            line += L" list:";
            for (size_t k = 0; k < t.list.size(); ++k) line += L" " + std::to_wstring(k) + L"=" + quoted(t.list[k]);
        }
        if (is_image(kind)) {
            int vectors = 0, fills = 0;
            std::wstring slides;
            for (const ImageOp& op : t.image) {
                if (op.kind == ImageOp::Kind::Vector) ++vectors;
                if (op.kind == ImageOp::Kind::Fill) ++fills;
                if (op.kind == ImageOp::Kind::Slide)
                    slides +=
                        L", slide " + op.slide +
                        (op.parts.empty() ? L" (not found)" : L" (" + std::to_wstring(op.parts.size()) + L" vectors)");
            }
            line += L" " + std::to_wstring(t.width) + L"x" + std::to_wstring(t.height) + L": " +
                    std::to_wstring(vectors) + L" vectors, " + std::to_wstring(fills) + L" fills" + slides;
        }
        if (!effectively_enabled(d, int(i))) line += L" (disabled)";
        if (d.focus == int(i)) line += L" (focus)";
        out += line + L"\n";
    }
    return out;
}

std::optional<TileView> inspect_tile(ads_hdlg hdlg, const std::wstring& key) {
    const Dialog* d = find_dialog(hdlg);
    if (!d) return std::nullopt;
    const int tile = find_tile(*d, key.c_str());
    if (tile < 0) return std::nullopt;
    const TileState& t = d->tiles[tile];
    return TileView{t.def->kind, t.value, effectively_enabled(*d, tile), d->focus == tile, t.selected, t.list, t.image,
                    t.width,     t.height};
}

std::optional<std::pair<int, int>> dialog_position(ads_hdlg hdlg) {
    const Dialog* d = find_dialog(hdlg);
    if (!d) return std::nullopt;
    return std::make_pair(d->x, d->y);
}

void reset_dialogs() {
    Runtime& r = rt();
    r.dialogs.clear();
    r.running.clear();
    r.files.clear();
    r.list.reset();
    r.image.reset();
}

}  // namespace qx::dcl

using namespace qx::dcl;

int ads_load_dialog(const ACHAR* dclfile, int* dcl_id) {
    if (dcl_id) *dcl_id = -1;
    if (!dclfile || !dcl_id) return RTERROR;
    const std::optional<fs::path> path = find_dcl_file(dclfile);
    if (!path) {
        report(std::wstring(L"Cannot find the dialog file \"") + dclfile + L"\"");
        return RTERROR;
    }
    try {
        const Definitions* base = base_definitions();
        Definitions defs;
        parse_dcl_file(*path, defs);
        LoadedFile file{qx::from_path(*path), {}};
        for (const auto& [name, def] : defs) {
            auto tile = std::make_shared<const Tile>(resolve_tile(name, defs, *base));
            if (tile->kind == L"dialog") file.dialogs[name] = std::move(tile);
        }
        Runtime& r = rt();
        *dcl_id = r.next_file++;
        r.files[*dcl_id] = std::move(file);
        return RTNORM;
    } catch (const DclError& e) {
        report(L"Error in dialog file " + e.describe());
        return RTERROR;
    }
}

int ads_unload_dialog(int dcl_id) { return rt().files.erase(dcl_id) ? RTNORM : RTERROR; }

int ads_new_dialog(const ACHAR* dlgname, int dcl_id, CLIENTFUNC def_callback, ads_hdlg* hdlg) {
    return open_dialog(dlgname, dcl_id, def_callback, std::nullopt, hdlg);
}

int ads_new_positioned_dialog(const ACHAR* dlgname, int dcl_id, CLIENTFUNC def_callback, int x, int y, ads_hdlg* hdlg) {
    std::optional<std::pair<int, int>> at;
    if (x != -1 || y != -1) at = std::make_pair(x, y);
    return open_dialog(dlgname, dcl_id, def_callback, at, hdlg);
}

int ads_start_dialog(ads_hdlg hdlg, int* status) {
    Dialog* d = find_dialog(hdlg);
    if (!d || d->state != DialogState::Open) return RTERROR;
    Runtime& r = rt();
    d->state = DialogState::Running;
    r.running.push_back(d);
    run_dialog(*d);
    r.running.pop_back();
    if (status) *status = d->status;
    r.dialogs.erase(d->id);
    return RTNORM;
}

int ads_done_dialog(ads_hdlg hdlg, int status) {
    Dialog* d = find_dialog(hdlg);
    if (!d || d->state == DialogState::Done) return RTERROR;
    end_dialog(*d, status);
    return RTNORM;
}

int ads_done_positioned_dialog(ads_hdlg hdlg, int status, int* x_result, int* y_result) {
    Dialog* d = find_dialog(hdlg);
    if (!d || d->state == DialogState::Done) return RTERROR;
    if (x_result) *x_result = d->x;
    if (y_result) *y_result = d->y;
    end_dialog(*d, status);
    return RTNORM;
}

int ads_term_dialog() {
    Runtime& r = rt();
    std::vector<Dialog*> all;
    for (auto& [id, d] : r.dialogs) all.push_back(d.get());
    for (Dialog* d : all) {
        if (d->state == DialogState::Open) {
            end_dialog(*d, DLGALLDONE);
        } else {
            d->state = DialogState::Done;
            d->status = DLGALLDONE;
        }
    }
    r.list.reset();
    r.image.reset();
    return RTNORM;
}

int ads_set_tile(ads_hdlg hdlg, const ACHAR* key, const ACHAR* value) {
    Dialog* d = find_dialog(hdlg);
    const int tile = d ? find_tile(*d, key) : -1;
    if (tile < 0 || !value) return RTERROR;
    if (d->tiles[tile].key == L"error" && *value) d->error_shown = true;
    return apply_value(*d, tile, value) ? RTNORM : RTERROR;
}

int ads_get_tile(ads_hdlg hdlg, const ACHAR* key, ACHAR* value, int maxlen) {
    Dialog* d = find_dialog(hdlg);
    const int tile = d ? find_tile(*d, key) : -1;
    if (tile < 0) return RTERROR;
    return copy_out(d->tiles[tile].value, value, maxlen);
}

int ads_get_attr(ads_hdlg hdlg, const ACHAR* key, const ACHAR* attr, ACHAR* value, int len) {
    Dialog* d = find_dialog(hdlg);
    const int tile = d ? find_tile(*d, key) : -1;
    std::wstring text;
    if (tile < 0 || !attr_text(*d->tiles[tile].def, attr, text)) return RTERROR;
    return copy_out(text, value, len);
}

int ads_get_attr_string(ads_htile tile_handle, const ACHAR* attr, ACHAR* value, int len) {
    const auto bits = reinterpret_cast<std::uintptr_t>(tile_handle);
    Dialog* d = find_dialog_id(bits >> 16);
    const int tile = int(bits & 0xFFFF) - 1;
    std::wstring text;
    if (!d || tile < 0 || tile >= int(d->tiles.size()) || !attr_text(*d->tiles[tile].def, attr, text)) return RTERROR;
    return copy_out(text, value, len);
}

int ads_mode_tile(ads_hdlg hdlg, const ACHAR* key, short mode) {
    Dialog* d = find_dialog(hdlg);
    const int tile = d ? find_tile(*d, key) : -1;
    if (tile < 0) return RTERROR;
    TileState& t = d->tiles[tile];
    switch (mode) {
        case MODE_ENABLE:
            t.enabled = true;
            break;
        case MODE_DISABLE:
            t.enabled = false;
            break;
        case MODE_SETFOCUS:
            d->focus = d->focus_asked = tile;
            break;
        case MODE_SETSEL:
            d->focus = d->focus_asked = tile;
            t.selected = true;
            break;
        case MODE_FLIP:
            t.enabled = !t.enabled;
            break;
        default:
            return RTERROR;
    }
    return RTNORM;
}

int ads_action_tile(ads_hdlg hdlg, const ACHAR* key, CLIENTFUNC tilefunc) {
    Dialog* d = find_dialog(hdlg);
    const int tile = d ? find_tile(*d, key) : -1;
    if (tile < 0) return RTERROR;
    d->tiles[tile].action = tilefunc;
    return RTNORM;
}

int ads_client_data_tile(ads_hdlg hdlg, const ACHAR* key, void* clientdata) {
    Dialog* d = find_dialog(hdlg);
    const int tile = d ? find_tile(*d, key) : -1;
    if (tile < 0) return RTERROR;
    d->tiles[tile].client_data = clientdata;
    return RTNORM;
}

int ads_start_list(ads_hdlg hdlg, const ACHAR* key, short operation, short index) {
    Dialog* d = find_dialog(hdlg);
    const int tile = d ? find_tile(*d, key) : -1;
    if (tile < 0 || !is_list(kind_of(*d, tile))) return RTERROR;
    if (operation != LIST_CHANGE && operation != LIST_APPEND && operation != LIST_NEW) return RTERROR;
    if (operation == LIST_CHANGE && (index < 0 || index >= short(d->tiles[tile].list.size()))) return RTERROR;
    rt().list = ListBuild{d->id, tile, operation, index, {}};
    return RTNORM;
}

int ads_add_list(const ACHAR* item) {
    if (!rt().list || !item) return RTERROR;
    rt().list->items.push_back(item);
    return RTNORM;
}

int ads_end_list() {
    Runtime& r = rt();
    if (!r.list) return RTERROR;
    ListBuild build = std::move(*r.list);
    r.list.reset();
    Dialog* d = find_dialog_id(build.dialog);
    if (!d) return RTERROR;
    TileState& t = d->tiles[build.tile];
    if (build.operation == LIST_NEW) {
        t.list = std::move(build.items);
        t.value = t.def->kind == L"popup_list" && !t.list.empty() ? L"0" : L"";
    } else if (build.operation == LIST_APPEND) {
        t.list.insert(t.list.end(), build.items.begin(), build.items.end());
    } else {
        // Changed items from the index on; items past the end are appended.
        for (size_t k = 0; k < build.items.size(); ++k) {
            const size_t at = size_t(build.index) + k;
            if (at < t.list.size()) {
                t.list[at] = build.items[k];
            } else {
                t.list.push_back(build.items[k]);
            }
        }
    }
    return RTNORM;
}

int ads_dimensions_tile(ads_hdlg hdlg, const ACHAR* key, short* cx, short* cy) {
    Dialog* d = find_dialog(hdlg);
    const int tile = d ? find_tile(*d, key) : -1;
    if (tile < 0 || !cx || !cy) return RTERROR;
    *cx = short(d->tiles[tile].width - 1);
    *cy = short(d->tiles[tile].height - 1);
    return RTNORM;
}

namespace {

// The tile the current image is drawn into; null when no image is started or its dialog has gone.
TileState* image_tile() {
    if (!rt().image) return nullptr;
    Dialog* d = find_dialog_id(rt().image->dialog);
    return d ? &d->tiles[rt().image->tile] : nullptr;
}

}  // namespace

int ads_start_image(ads_hdlg hdlg, const ACHAR* key) {
    Dialog* d = find_dialog(hdlg);
    const int tile = d ? find_tile(*d, key) : -1;
    if (tile < 0 || !is_image(kind_of(*d, tile))) return RTERROR;
    rt().image = ImageBuild{d->id, tile};
    return RTNORM;
}

int ads_vector_image(short x1, short y1, short x2, short y2, short color) {
    TileState* t = image_tile();
    if (!t) return RTERROR;
    t->image.push_back(ImageOp{ImageOp::Kind::Vector, x1, y1, x2, y2, color, L"", {}});
    return RTNORM;
}

int ads_fill_image(short x1, short y1, short width, short height, short color) {
    TileState* t = image_tile();
    if (!t) return RTERROR;
    const ImageOp fill{ImageOp::Kind::Fill, x1, y1, width, height, color, L"", {}};
    // A fill over the whole tile (to its largest coordinates) hides everything drawn before it.
    if (x1 <= 0 && y1 <= 0 && x1 + width >= t->width - 1 && y1 + height >= t->height - 1) t->image.clear();
    t->image.push_back(fill);
    return RTNORM;
}

int ads_slide_image(short x1, short y1, short width, short height, const ACHAR* slnam) {
    TileState* t = image_tile();
    if (!t || !slnam) return RTERROR;
    ImageOp op{ImageOp::Kind::Slide, x1, y1, width, height, 0, slnam, {}};
    if (const std::optional<Slide> slide = load_slide(slnam, data_dir())) {
        // Fitted into the rectangle at one scale, centred, with the slide's y axis turned downwards.
        const double w = std::max(0, width - 1), h = std::max(0, height - 1);
        const double sx = std::max(1, slide->high_x), sy = std::max(1, slide->high_y);
        const double scale = std::min(w / sx, h / sy);
        const double left = x1 + (w - sx * scale) / 2, bottom = y1 + h - (h - sy * scale) / 2;
        auto px = [&](int x) { return int(std::lround(left + x * scale)); };
        auto py = [&](int y) { return int(std::lround(bottom - y * scale)); };
        for (const SlideVector& v : slide->vectors)
            op.parts.push_back(
                ImageOp{ImageOp::Kind::Vector, px(v.x1), py(v.y1), px(v.x2), py(v.y2), v.color, L"", {}});
    }
    t->image.push_back(std::move(op));
    return RTNORM;
}

int ads_end_image() {
    if (!rt().image) return RTERROR;
    rt().image.reset();
    return RTNORM;
}
