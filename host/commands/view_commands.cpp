// VIEW (save, restore, delete named views) and ZOOM (window, extents, previous, centre, scale): the view is
// VIEWCTR (UCS) and VIEWSIZE (height) of the current document.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ads/ads_hooks.h"
#include "commands/command_helpers.h"
#include "commands/host_commands.h"
#include "core/document.h"
#include "core/text.h"
#include "db/database.h"
#include "editor/picking.h"
#include "editor/sysvars.h"
#include "editor/typed_input.h"
#include "editor/ucs.h"
#include "screen/screen.h"

namespace qx {

namespace {

struct View {
    double centre[3] = {0, 0, 0};
    double size = 10;
};

// The views ZOOM "Previous" goes back to, newest last (the host keeps ten).
struct ZoomHistory {
    std::vector<View> views;
};

View current_view() {
    View v;
    resbuf rb{};
    if (acedGetVar(L"VIEWCTR", &rb) == RTNORM && (rb.restype == RTPOINT || rb.restype == RT3DPOINT)) {
        std::copy(rb.resval.rpoint, rb.resval.rpoint + 3, v.centre);
    }
    if (acedGetVar(L"VIEWSIZE", &rb) == RTNORM && rb.restype == RTREAL) v.size = rb.resval.rreal;
    return v;
}

void apply_view(const View& v) {
    resbuf rb{};
    rb.restype = RT3DPOINT;
    std::copy(v.centre, v.centre + 3, rb.resval.rpoint);
    set_sysvar_internal(L"VIEWCTR", rb);
    rb.restype = RTREAL;
    rb.resval.rreal = v.size;
    set_sysvar_internal(L"VIEWSIZE", rb);
}

void zoom_to(const View& v) {
    auto& history = current_document().state<ZoomHistory>().views;
    history.push_back(current_view());
    if (history.size() > 10) history.erase(history.begin());
    apply_view(v);
}

double aspect() {
    resbuf rb{};
    if (acedGetVar(L"SCREENSIZE", &rb) == RTNORM && rb.restype == RTPOINT && rb.resval.rpoint[1] > 0)
        return rb.resval.rpoint[0] / rb.resval.rpoint[1];
    return 1;
}

View window_view(const ads_point a, const ads_point b) {
    View v;
    v.centre[0] = (a[0] + b[0]) / 2;
    v.centre[1] = (a[1] + b[1]) / 2;
    v.centre[2] = (a[2] + b[2]) / 2;
    const double w = std::abs(b[0] - a[0]), h = std::abs(b[1] - a[1]);
    v.size = std::max(h, w / aspect());
    if (v.size <= 0) v.size = current_view().size;
    return v;
}

// "0.8X" or a plain factor: the view made that many times larger.
std::optional<double> scale_factor(const std::wstring& text) {
    std::wstring t = upper(trim(text));
    if (t.ends_with(L"XP"))
        t.resize(t.size() - 2);
    else if (t.ends_with(L"X"))
        t.pop_back();
    auto f = parse_number(t);
    if (!f || *f <= 0) return std::nullopt;
    return f;
}

db::Handle find_view(const std::wstring& name) { return db::current_database().find_record(L"VIEW", name); }

}  // namespace

// The drawing's extents and the current view, kept in the header and the active viewport when the drawing is saved,
// so that other programs open it on what was last seen. Not journaled: saving is nothing a user takes back.
void keep_view_in_drawing() {
    db::Database& d = db::current_database();
    const bool recording = d.recording();
    d.set_recording(false);
    const auto box = drawing_extents();
    d.set_header(L"$EXTMIN", {db::Group(10, box ? db::Point{box->first.x, box->first.y, box->first.z}
                                                : db::Point{1e20, 1e20, 1e20})});
    d.set_header(L"$EXTMAX", {db::Group(10, box ? db::Point{box->second.x, box->second.y, box->second.z}
                                                : db::Point{-1e20, -1e20, -1e20})});
    const View v = current_view();
    const db::Point centre{v.centre[0], v.centre[1], 0, false};
    d.set_header(L"$VIEWCTR", {db::Group(10, centre)});
    d.set_header(L"$VIEWSIZE", {db::Group(40, db::Value(v.size))});
    if (db::Object* vport = d.modify(d.find_record(L"VPORT", L"*Active"))) {
        db::put_group(vport->data, db::Group(12, centre));
        db::put_group(vport->data, db::Group(40, db::Value(v.size)));
    }
    d.set_recording(recording);
}

void take_view_from_drawing() {
    const db::Database& d = db::current_database();
    const db::Object* vport = d.find(d.find_record(L"VPORT", L"*Active"));
    const db::Group* centre = vport ? vport->get(12) : nullptr;
    const db::Group* height = vport ? vport->get(40) : nullptr;
    if (!centre || !centre->is_point() || !height || !height->is_real() || !(height->as_real() > 0)) return;
    View v;
    v.centre[0] = centre->as_point().x;
    v.centre[1] = centre->as_point().y;
    v.size = height->as_real();
    apply_view(v);
}

int zoom_command() {
    acedInitGet(kInitOther, L"All Center Extents Previous Scale Window");
    ads_point a;
    int s = acedGetPoint(nullptr,
                         L"\nSpecify corner of window, enter a scale factor (nX or nXP), or\n"
                         L"[All/Center/Extents/Previous/Scale/Window] <real time>: ",
                         a);
    if (s == RTCAN) return RTCAN;
    if (s == RTNONE) return RTNORM;
    if (s == RTNORM) {
        ads_point b;
        if ((s = acedGetCorner(a, L"\nSpecify opposite corner: ", b)) != RTNORM) return s == RTNONE ? RTNORM : s;
        zoom_to(window_view(a, b));
        return RTNORM;
    }
    const std::wstring kw = last_input_text();
    if (kw == L"Window") {
        ads_point b;
        if ((s = acedGetPoint(nullptr, L"\nSpecify first corner: ", a)) != RTNORM) return s == RTNONE ? RTNORM : s;
        if ((s = acedGetCorner(a, L"\nSpecify opposite corner: ", b)) != RTNORM) return s == RTNONE ? RTNORM : s;
        zoom_to(window_view(a, b));
    } else if (kw == L"Extents" || kw == L"All") {
        if (const auto shown = screen::extents_view(screen::current_view())) {
            View v;
            const Vec3 centre = world_to_ucs(current_ucs(), {shown->centre_x, shown->centre_y, 0}, false);
            std::copy(centre.begin(), centre.end(), v.centre);
            v.size = shown->height;
            zoom_to(v);
        }
    } else if (kw == L"Previous") {
        auto& history = current_document().state<ZoomHistory>().views;
        if (history.empty()) {
            acutPrintf(L"\nNo previous view saved.");
        } else {
            apply_view(history.back());
            history.pop_back();
        }
    } else if (kw == L"Center") {
        View v = current_view();
        if ((s = acedGetPoint(nullptr, L"\nSpecify center point: ", a)) != RTNORM) return s == RTNONE ? RTNORM : s;
        std::copy(a, a + 3, v.centre);
        std::wstring height;
        std::wstring prompt = L"\nEnter magnification or height <" + std::to_wstring(v.size) + L">: ";
        if ((s = ask_text(prompt.c_str(), L"", height)) != RTNORM) return s;
        if (!height.empty()) {
            const std::wstring t = upper(trim(height));
            if (t.ends_with(L"X")) {
                if (auto f = scale_factor(t)) v.size /= *f;
            } else if (auto h = parse_number(t); h && *h > 0) {
                v.size = *h;
            }
        }
        zoom_to(v);
    } else {  // Scale, or a factor typed straight away
        std::wstring text = kw;
        if (kw == L"Scale" && (s = ask_text(L"\nEnter a scale factor (nX or nXP): ", L"", text)) != RTNORM) return s;
        if (auto f = scale_factor(text)) {
            View v = current_view();
            v.size /= *f;
            zoom_to(v);
        } else {
            acutPrintf(L"\nRequires a distance, numberX, or option keyword.");
            return RTERROR;
        }
    }
    return RTNORM;
}

// PLAN: views here always look down the Z axis of the world, so every option leaves the view as it is.
int plan_command() {
    std::wstring option;
    const int s =
        ask_keyword(L"\nEnter an option [Current ucs/Ucs/World] <Current>: ", L"Current Ucs World", L"Current", option);
    if (s != RTNORM) return s == RTNONE ? RTNORM : s;
    if (option == L"Ucs") {
        std::wstring name;
        return ask_text(L"\nEnter name of UCS: ", L"", name) == RTCAN ? RTCAN : RTNORM;
    }
    return RTNORM;
}

int view_command() {
    std::wstring option;
    int s =
        ask_keyword(L"\nEnter an option [Delete/Restore/Save/Window]: ", L"Delete Restore Save Window", L"", option);
    if (s != RTNORM) return s == RTNONE ? RTNORM : s;
    db::Database& d = db::current_database();
    std::wstring name;
    if (option == L"Delete") {
        if ((s = ask_text(L"\nEnter view name(s) to delete: ", L"", name)) != RTNORM) return s;
        for (const auto& h : d.objects()) {
            const db::Object& o = *h.second;
            if (o.type == L"VIEW" && !o.erased && acutWcMatch(o.name().c_str(), name.c_str()) == RTNORM) {
                d.set_erased(o.handle, true);
            }
        }
        return RTNORM;
    }
    if (option == L"Restore") {
        if ((s = ask_text(L"\nEnter view name to restore: ", L"", name)) != RTNORM) return s;
        const db::Object* o = d.find(find_view(name));
        if (!o) {
            acutPrintf(L"\nCannot find view \"%ls\".\n", name.c_str());
            return RTERROR;
        }
        View v;
        const db::Group* c = o->get(10);
        if (c && c->is_point()) {
            v.centre[0] = c->as_point().x;
            v.centre[1] = c->as_point().y;
        }
        v.size = o->real(40, v.size);
        zoom_to(v);
        return RTNORM;
    }
    if ((s = ask_text(L"\nEnter view name to save: ", L"", name)) != RTNORM) return s;
    if (name.empty()) return RTNORM;
    View v = current_view();
    if (option == L"Window") {
        ads_point a, b;
        if ((s = acedGetPoint(nullptr, L"\nSpecify first corner: ", a)) != RTNORM) return s;
        if ((s = acedGetCorner(a, L"\nSpecify opposite corner: ", b)) != RTNORM) return s;
        v = window_view(a, b);
    }
    db::Groups data = {{2, name.c_str()},
                       {70, 0},
                       {40, db::Value(v.size)},
                       {10, db::Value(db::Point{v.centre[0], v.centre[1], 0, false})},
                       {41, db::Value(v.size * aspect())},
                       {11, db::Value(db::Point{0, 0, 1})},
                       {12, db::Value(db::Point{0, 0, 0})}};
    if (const db::Handle existing = find_view(name)) {
        if (db::Object* o = d.modify(existing)) {
            for (db::Group& g : o->data) {
                for (const db::Group& n : data) {
                    if (g.code == n.code && g.code != 2) g = n;
                }
            }
        }
    } else {
        d.add_record(L"VIEW", std::move(data));
    }
    return RTNORM;
}

}  // namespace qx
