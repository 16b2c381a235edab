// Settings of the sketch design and the operations on the entities of the current selection pass.
#include "sandwich/sketch_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "ads.h"
#include "sandwich/sketch_model.h"
#include "sandwich/wall_model.h"
#include "support/coordinates.h"
#include "support/err.h"
#include "support/messages.h"
#include "toolkit/plane_math.h"

// Holds the settings that the design works with and stamps them onto the sketch entities of the
// current pass. DesignSettingsDefaults fills both records; the SetPass functions then write one
// group of values each to the entities that lack SKETCH_EARLIER_PASS, so a value reaches an entity
// only while that flag is unset. Compositions are copied into a list of their own and named by
// index. Wall sides come from the user: PickWallSides asks edge by edge and SetSideOfEntity
// spreads each answer.
design_settings g_design_settings{};
start_design_data g_start_design{};
int g_design_initialised = 0;

namespace {

constexpr int kMsgPickSide = 3639;
// Owns the layers of its entries, which CompositionListFree releases.
std::vector<wall_composition> compositions;

bool CurrentPass(const sketch_entity& e) { return !(e.flags & SKETCH_EARLIER_PASS); }

// Copies at most kept characters, cut further to what the array holds, and takes null as empty
// text. The terminator is set by hand because wcsncpy adds none when the source is longer: "001"
// with kept 2 becomes "00".
template <std::size_t N>
void CopyText(wchar_t (&to)[N], const wchar_t* from, std::size_t kept) {
    std::wcsncpy(to, from ? from : L"", std::min(kept, N - 1));
    to[std::min(kept, N - 1)] = L'\0';
}

}  // namespace

void DesignSettingsDefaults() {
    design_settings& d = g_design_settings;
    // Clearing the record first leaves the fields not set below at zero, such as solid, top_faces
    // and the construction and floor texts.
    d = {};
    d.first_pass = 1;
    d.close_ends = 1;
    std::wcscpy(d.element_name, L"_");
    std::wcscpy(d.arc_element_name, L"_");
    d.wall_mode = 3;
    d.base_elevation = 0.2;
    d.height = 2.5;
    d.thickness_outside = 0.3;
    d.thickness_inside = 0.3;
    d.composition = CurrentComposition();
    std::wcscpy(d.type_code, L"00");
    start_design_data& s = g_start_design;
    s = {};
    // approximation stays 0, so the segment count is the value in force; deviation and
    // segment_length are only made ready for the other two choices.
    s.segment_count = 5;
    s.deviation = 0.1;
    s.segment_length = 1.0;
    s.crossing_mode = 1;
    s.crossing_colour = 3;
    std::wcscpy(s.arc_element_name, L"_");
    g_design_initialised = 1;
}

std::vector<wall_composition>& CompositionList() { return compositions; }

// Starting a list also releases whatever an earlier run left in it, so indices handed out before
// are void afterwards.
void CompositionListInit() { CompositionListFree(); }

int CompositionListAdd(const wall_composition* composition) {
    wall_composition copy{};
    // The layers are copied into a local record that is not freed here, since the list takes them
    // over with push_back. A failed copy adds nothing and gives -1.
    if (CopyComposition(composition, &copy) != 0) return -1;
    compositions.push_back(copy);
    return static_cast<int>(compositions.size() - 1);
}

void CompositionListFree() {
    for (wall_composition& c : compositions) FreeCompositionLayers(&c);
    compositions.clear();
}

void SetPassThickness(double thickness) {
    for (sketch_entity& e : SketchEntities())
        if (CurrentPass(e)) e.thickness = thickness;
}

void SetPassElevations(double base, double top) {
    for (sketch_entity& e : SketchEntities())
        if (CurrentPass(e)) {
            e.base_elevation = base;
            e.top_elevation = top;
        }
}

void SetPassFlags(int close_ends, int top_faces, int bottom_faces) {
    for (sketch_entity& e : SketchEntities())
        if (CurrentPass(e)) {
            e.close_ends = close_ends;
            e.top_faces = top_faces;
            e.bottom_faces = bottom_faces;
        }
}

void SetPassComposition(int index) {
    for (sketch_entity& e : SketchEntities())
        if (CurrentPass(e)) e.composition = index;
}

// Layer names keep up to 33 characters, the type code 2 and the element names 20; a null argument
// empties its field.
void SetPassNames(const wchar_t* plan, const wchar_t* face, const wchar_t* axis, const wchar_t* type_code,
                  const wchar_t* element, const wchar_t* arc_element) {
    for (sketch_entity& e : SketchEntities()) {
        if (!CurrentPass(e)) continue;
        CopyText(e.plan_layer, plan, 33);
        CopyText(e.face_layer, face, 33);
        CopyText(e.axis_layer, axis, 33);
        CopyText(e.type_code, type_code, 2);
        CopyText(e.element_name, element, 20);
        CopyText(e.arc_element_name, arc_element, 20);
    }
}

void ResetPassSides() {
    for (sketch_entity& e : SketchEntities())
        if (CurrentPass(e)) e.side = 0;
}

void SetSideOfEntity(int entity, int side) {
    std::vector<sketch_entity>& all = SketchEntities();
    const ads_name name = {all[entity].name[0], all[entity].name[1]};
    // Several records can carry the same entity name, as the segments of one polyline do; all of
    // them in the current pass get the same side.
    for (sketch_entity& e : all)
        if (CurrentPass(e) && e.name[0] == name[0] && e.name[1] == name[1]) e.side = side;
}

// Measures the pick against a reference vector pointing to the right of the edge's direction,
// starting from the arc's middle or the midpoint of a straight edge.
int PickSideOfEdge(int edge) {
    const sketch_edge& e = SketchEdges()[edge];
    const sketch_entity& entity = SketchEntities()[e.entity];
    ads_name name = {entity.name[0], entity.name[1]};
    acedRedraw(name, 3);
    const double* a = PoolPoint(e.start);
    const double* b = PoolPoint(e.end);
    ads_point base{};
    if (e.middle >= 0)
        std::memcpy(base, PoolPoint(e.middle), sizeof base);
    else
        PlaneMidPoint(a, b, base);
    base[2] = entity.elevation;
    ads_point base_ucs;
    WcsToUcs(base, base_ucs);
    // Bit 1 refuses an empty Enter, so the user has to give a point or cancel.
    acedInitGet(1, nullptr);
    ads_point picked;
    const int status = acedGetPoint(base_ucs, HGetMessage(2, kMsgPickSide), picked);
    // The highlight set by mode 3 is taken off before the status is looked at, so a cancelled pick
    // does not leave it on.
    acedRedraw(name, 4);
    if (status != RTNORM) return 0;
    ads_point picked_wcs;
    UcsToWcs(picked, picked_wcs);
    double reference[3] = {0, 0, 0};
    if (e.middle >= 0) {
        const double* c = PoolPoint(entity.centre);
        const double* m = PoolPoint(e.middle);
        // Right of a counterclockwise arc is outward, right of a clockwise one inward. With centre
        // (0,0), middle (0,2) and a pick at (0,3), the counterclockwise arc gives 1 and the
        // clockwise one -1.
        const double sign = entity.direction ? 1.0 : -1.0;
        reference[0] = sign * (m[0] - c[0]);
        reference[1] = sign * (m[1] - c[1]);
    } else {
        const double d[3] = {b[0] - a[0], b[1] - a[1], 0.0};
        PlanePerp(d, 1, reference);
    }
    if (PlaneLength(reference) < 0.0001) ERR_AT(ERR_FATAL, L"Null vector!");
    PlaneNormalize(reference, reference);
    const double offset[3] = {picked_wcs[0] - base[0], picked_wcs[1] - base[1], 0.0};
    // A product of exactly 0 counts as left; 0 itself is kept for a cancelled pick.
    return PlaneDot(reference, offset) > 0 ? 1 : -1;
}

int PickWallSides() {
    for (std::size_t i = 0; i < SketchEdges().size(); ++i) {
        const sketch_edge& e = SketchEdges()[i];
        const sketch_entity& entity = SketchEntities()[e.entity];
        // Segments from 1 on are not asked for, because the answer for the first one is carried to
        // them by name.
        if (!CurrentPass(entity) || entity.segment >= 1) continue;
        const int side = PickSideOfEdge(static_cast<int>(i));
        // Sides picked before the cancel stay set on their entities.
        if (side == 0) return -1;
        SetSideOfEntity(e.entity, side);
    }
    return 0;
}
