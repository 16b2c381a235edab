// SAVE, QSAVE, QUIT, PNGOUT and -INSERT: the drawing file of the host is DXF; a ".dwg" name stands for the ".dxf"
// file of the same base name.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>

#include "ads/ads_hooks.h"
#include "apps/document.h"
#include "apps/session.h"
#include "commands/command_helpers.h"
#include "commands/command_line.h"
#include "commands/host_commands.h"
#include "core/file_writer.h"
#include "core/paths.h"
#include "core/text.h"
#include "dxf/dxf.h"
#include "editor/input_queue.h"
#include "editor/typed_input.h"
#include "screen/screen.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

// Saves and says what was written.
int save_as(const std::wstring& name) {
    Document& doc = current_document();
    const fs::path file = to_path(drawing_file_path(name.empty() ? doc.path() : name));
    std::error_code ec;
    const bool replaces = fs::is_regular_file(file, ec) && file.extension() != ".bak";
    std::wstring error;
    if (!save_document(doc, name, error)) return command_failed(L"Cannot save the drawing: " + error);
    fs::path backup = to_path(doc.path());
    backup.replace_extension(".bak");
    acutPrintf(L"\nSaved the drawing as %ls", doc.path().c_str());
    if (replaces) acutPrintf(L" (the file it replaced is kept as %ls)", from_path(backup).c_str());
    acutPrintf(L".");
    return RTNORM;
}

// Asks before a file that exists is replaced: RTNORM with `agreed` as the user answered (true when there is no
// such file), or the prompt's status.
int agree_to_replace(const std::wstring& file, const wchar_t* question, bool& agreed) {
    std::error_code ec;
    agreed = true;
    if (!fs::exists(to_path(file), ec)) return RTNORM;
    std::wstring answer;
    const int s = ask_keyword(question, L"Yes No", L"No", answer);
    agreed = s == RTNORM && answer == L"Yes";
    return s;
}

// Saves under a name the user typed; a file other than the drawing's own is replaced only when the user agrees, and
// one that cannot be written there is refused before he is asked.
int save_under(const std::wstring& name) {
    const std::wstring file = drawing_file_path(name);
    if (absolute_name(file) != current_document().path()) {
        if (const std::wstring why = why_not_writable(to_path(file)); !why.empty())
            return command_failed(L"Cannot save the drawing: " + why);
        bool agreed = false;
        const int s = agree_to_replace(
            file, L"\nA drawing with this name already exists.\nDo you want to replace it? [Yes/No] <No>: ", agreed);
        if (s != RTNORM || !agreed) return s;  // not saved
    }
    return save_as(name);
}

// The name a drawing is shown by: its file's name, "Drawing1.dxf" while untitled.
std::wstring shown_name(const Document& doc) {
    return doc.path().empty() ? L"Drawing1.dxf" : from_path(to_path(doc.path()).filename());
}

// Finds a drawing file by name: the ".dxf" of a ".dwg" name, where acedFindFile finds it (backslashes read as
// slashes, each part matched without case), else by its file name alone on the search path.
std::wstring find_drawing(const std::wstring& typed) {
    const std::wstring name = drawing_file_path(typed);
    if (std::wstring found = find_support_file(name); !found.empty()) return found;
    const auto slash = name.find_last_of(L"/\\");
    return slash == std::wstring::npos ? L"" : find_support_file(name.substr(slash + 1));
}

struct Copier {
    const db::Database& from;
    db::Database& to;
    std::map<std::wstring, bool> copied_blocks;

    void ensure_record(const wchar_t* table, const std::wstring& name) {
        if (name.empty() || to.find_record(table, name)) return;
        const db::Object* r = from.find(from.find_record(table, name));
        if (r) {
            db::Groups data = r->data;
            if (std::wstring(table) == L"LAYER") {
                for (db::Group& g : data) {
                    if (g.code == 6 && g.is_string()) ensure_record(L"LTYPE", g.as_string());
                }
            }
            to.add_record(table, data);
        }
    }

    void copy_entity(const db::Object& e, db::Handle owner) {
        db::Groups data = e.data;
        for (const db::Group& g : data) {
            if (g.code == 8 && g.is_string()) ensure_record(L"LAYER", g.as_string());
            if (g.code == 6 && g.is_string()) ensure_record(L"LTYPE", g.as_string());
            if (g.code == 2 && g.is_string() && e.type == L"INSERT") copy_block(g.as_string());
        }
        const db::Handle h = to.add_entity(owner, e.type, data);
        if (!h) return;
        if (!e.xdata.empty()) {
            for (const db::Group& g : e.xdata) {
                if (g.code == 1001 && g.is_string()) to.register_app(g.as_string());
            }
            to.set_xdata(h, e.xdata);
        }
        for (db::Handle child : e.children) {
            if (const db::Object* c = from.find(child); c && !c->erased) copy_entity(*c, h);
        }
    }

    // Copies a named block of the source drawing that the target lacks.
    void copy_block(const std::wstring& name) {
        if (copied_blocks[upper(name)] || to.find_block(name)) return;
        copied_blocks[upper(name)] = true;
        const db::Handle src = from.find_block(name);
        const db::Object* record = from.find(src);
        if (!record) return;
        db::Point base;
        if (const db::Object* begin = from.find(record->block_begin); begin && begin->get(10))
            base = begin->get(10)->as_point();
        const db::Handle block = to.add_block(name, base);
        if (!block) return;
        for (db::Handle h : from.entities(src)) {
            if (const db::Object* e = from.find(h); e && !e->erased) copy_entity(*e, block);
        }
    }
};

// Makes the block of a drawing file in the current drawing, named after the file's base name; an existing block
// of that name is used as it is.
int block_from_file(const std::wstring& typed, std::wstring& block_name) {
    const std::wstring file = find_drawing(typed);
    std::wstring base = typed;
    std::replace(base.begin(), base.end(), L'\\', L'/');
    block_name = from_path(to_path(base).stem());
    db::Database& target = db::current_database();
    if (target.find_block(block_name)) return RTNORM;
    if (file.empty()) return command_failed(L"\"" + typed + L"\": Can't find file in search path.");
    std::string error;
    auto source = dxf::read_dxf_file(to_path(file), &error);
    if (!source) return command_failed(L"Cannot read " + file + L": " + name_from_bytes(error));
    db::Point base_point;
    if (const db::Groups* insbase = source->header(L"$INSBASE");
        insbase && !insbase->empty() && insbase->front().is_point())
        base_point = insbase->front().as_point();
    Copier copier{*source, target, {}};
    const db::Handle block = target.add_block(block_name, base_point);
    if (!block) return RTERROR;
    for (db::Handle h : source->entities(source->model_space())) {
        if (const db::Object* e = source->find(h); e && !e->erased) copier.copy_entity(*e, block);
    }
    return RTNORM;
}

}  // namespace

int qsave_command() {
    if (!current_document().path().empty()) return save_as(L"");
    std::wstring name;
    const int s = ask_text(L"\nSave drawing as <Drawing1.dxf>: ", L"Drawing1.dxf", name);
    if (s != RTNORM) return s;
    return save_under(name);
}

int save_command() {
    const std::wstring current = current_document().path();
    const std::wstring shown = current.empty() ? L"Drawing1.dxf" : current;
    const std::wstring prompt = L"\nSave drawing as <" + shown + L">: ";
    std::wstring name;
    const int s = ask_text(prompt.c_str(), shown, name);
    if (s != RTNORM) return s;
    return save_under(name);
}

// Ends the session. Unsaved changes that the program will not save at its end are saved or dropped as the user
// answers; Cancel (or Escape) goes on with the session, and so does a save that did not happen (the user would
// not replace another file, or it failed).
int quit_command() {
    Document& doc = current_document();
    bool discard = false;
    if (has_unsaved_changes(doc) && !session_saves_at_end()) {
        const std::wstring prompt = L"\nSave changes to " + shown_name(doc) + L"? [Yes/No/Cancel] <Yes>: ";
        std::wstring answer;
        int s = ask_keyword(prompt.c_str(), L"Yes No Cancel", L"Yes", answer);
        if (s != RTNORM || answer == L"Cancel") return RTCAN;
        if (answer == L"Yes" && (s = doc.path().empty() ? qsave_command() : save_as(L"")) != RTNORM) return s;
        if (answer == L"Yes" && has_unsaved_changes(doc)) return RTCAN;
        discard = answer == L"No";
    }
    end_session(discard);
    return RTNORM;
}

// Draws the current view (of the objects selected, or of everything when none is) into a PNG picture.
int pngout_command() {
    const std::wstring drawing = current_document().path();
    fs::path fallback = to_path(drawing.empty() ? L"Drawing1.png" : drawing);
    fallback.replace_extension(".png");
    const std::wstring shown = from_path(fallback);
    std::wstring name;
    int s = ask_text((L"\nEnter file name <" + shown + L">: ").c_str(), shown, name);
    if (s != RTNORM) return s;
    if (const std::wstring refused = picture_over_drawing(name); !refused.empty()) return command_failed(refused);
    if (const std::wstring why = why_not_writable(to_path(name)); !why.empty()) return command_failed(why);
    bool agreed = false;
    s = agree_to_replace(name, L"\nA file with this name already exists.\nDo you want to replace it? [Yes/No] <No>: ",
                         agreed);
    if (s != RTNORM || !agreed) return s;
    std::vector<db::Handle> selected;
    s = select_objects(selected);
    if (s == RTCAN) return RTCAN;
    const screen::Picture picture =
        screen::draw(db::current_database(), screen::current_view(), selected.empty() ? nullptr : &selected);
    std::wstring error;
    if (!screen::write_png(picture, name, error)) return command_failed(error);
    acutPrintf(L"\nA picture of %d by %d pixels written to %ls.", picture.width, picture.height, name.c_str());
    return RTNORM;
}

int insert_command() {
    std::wstring name;
    int s = ask_text(L"\nEnter block name or [?]: ", L"", name);
    if (s != RTNORM || name.empty()) return s;
    // "name=file" redefines from a file; a path or a name without a block in the drawing reads the file.
    std::wstring block = name;
    db::Database& d = db::current_database();
    if (name.find_first_of(L"/\\.") != std::wstring::npos || !d.find_block(name)) {
        if ((s = block_from_file(name, block)) != RTNORM) return s;
    }
    double scale[3] = {1, 1, 1};
    double rotation = 0;
    bool scale_preset = false, rotation_preset = false;
    ads_point at;
    for (;;) {
        acedInitGet(0, L"Scale Rotate");
        s = acedGetPoint(nullptr, L"\nSpecify insertion point or [Scale/Rotate]: ", at);
        if (s == RTNORM) break;
        if (s != RTKWORD) return s == RTNONE ? RTNORM : s;
        if (last_input_text() == L"Scale") {
            double f = 1;
            acedInitGet(kInitNoZero, L"");
            if ((s = acedGetReal(L"\nSpecify scale factor for XYZ axes <1>: ", &f)) == RTCAN) return RTCAN;
            scale[0] = scale[1] = scale[2] = f;
            scale_preset = true;
        } else {
            double a = 0;
            if ((s = acedGetAngle(nullptr, L"\nSpecify rotation angle <0>: ", &a)) == RTCAN) return RTCAN;
            rotation = a;
            rotation_preset = true;
        }
    }
    if (!scale_preset) {
        double f = 1;
        acedInitGet(kInitNoZero, L"");
        s = acedGetReal(L"\nEnter X scale factor <1>: ", &f);
        if (s == RTCAN) return RTCAN;
        scale[0] = scale[1] = scale[2] = f;
        acedInitGet(kInitNoZero, L"");
        s = acedGetReal(L"\nEnter Y scale factor <use X scale factor>: ", &f);
        if (s == RTCAN) return RTCAN;
        if (s == RTNORM) scale[1] = f;
    }
    if (!rotation_preset) {
        double a = 0;
        s = acedGetAngle(at, L"\nSpecify rotation angle <0>: ", &a);
        if (s == RTCAN) return RTCAN;
        if (s == RTNORM) rotation = a;
    }
    const Vec3 w = to_world(at);
    const Vec3& x = current_ucs().x_axis;
    const double angle = normalize_angle(rotation + std::atan2(x[1], x[0]));
    RbBuilder list;
    list.add(rb_string(0, L"INSERT")).add(rb_string(2, block)).add(rb_point(10, w.data()));
    list.add(rb_real(41, scale[0])).add(rb_real(42, scale[1])).add(rb_real(43, scale[2]));
    list.add(rb_real(50, angle));  // radians in ADS lists
    return make_entity(list.release()) ? RTNORM : RTERROR;
}

}  // namespace qx
