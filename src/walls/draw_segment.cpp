/*
 * Draws one wall segment as plan lines or arcs, 3DFACEs and a wire polyline, ties them together by
 * xdata and records them as one part. DrawSegment steers the work: the first plan entity is made
 * without a group, its handle becomes the group name, and what follows is stamped with that name.
 * A marker entity made beforehand separates the new entities from older ones when the part is
 * recorded. Last, the step against a previous segment of other thickness is closed. The making
 * functions share static handle buffers, a refusal count and a list of zero-length lines.
 */
#include "walls/draw_segment.h"

#include <array>
#include <cmath>
#include <cwchar>
#include <utility>
#include <vector>

#include "ads.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/part_recording.h"
#include "support/plan_geometry.h"
#include "toolkit/shared_services.h"
#include "walls/segment_record.h"
#include "walls/wall_layers.h"
#include "walls/wall_params.h"

namespace {

constexpr double kTolerance = 0.0001;
constexpr int kHandleSize = 20;
constexpr std::int16_t kByLayer = 256;
// Group 70 of a 3DFACE hides edges by bit, and 10 = 2 + 8 hides the second and the fourth. For HP1
// with corners 4, 5, 7, 6 these are 5-7 and 6-4, the edges across the wall, where one facet meets
// the next.
constexpr std::int16_t kTopBottomEdges = 10;

// The handle texts of the last plan line, plan arc, face and wire outline made.
wchar_t last_line_handle[kHandleSize];
wchar_t last_arc_handle[kHandleSize];
wchar_t last_face_handle[kHandleSize];
wchar_t last_wire_handle[kHandleSize];

// Entity names are held as plain pairs because an ads_name is an array and cannot be a vector
// element. Such names are valid only in the current drawing session.
std::vector<std::array<std::int64_t, 2>> zero_lines;
std::int16_t zero_lines_enabled = 1;

bool Is(const wchar_t* part, const wchar_t* code) { return std::wcscmp(part, code) == 0; }

bool SameInPlan(const ads_point a, const ads_point b) { return JDistance(a, b, 0) < kTolerance; }

void Copy(const ads_point from, ads_point to) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
}

// The segment's arc flag outranks the caller's code, so the group pair of an arc segment carries
// the arc type whatever was passed in.
const wchar_t* GroupType(const seg_data* s, const wchar_t* type_code) {
    return s->flags & SEG_ARC ? ArcTypeCode() : type_code;
}

long refused_makes = 0;

// Makes the entity of the list (which it frees) and names it; false when the host refused it.
bool Make(resbuf* list, ads_name ent) {
    // A list that could not be built counts as a refusal, just like an entity the host turned
    // down. After false, ent must not be used.
    const int made = list ? acdbEntMake(list) : RTERROR;
    acutRelRb(list);
    if (made == RTNORM && acdbEntLast(ent) == RTNORM) return true;
    ++refused_makes;
    return false;
}

// Group 5 is the entity's handle. wcsncpy does not terminate a text that fills the buffer, hence
// the explicit zero.
void KeepHandle(const ads_name ent, wchar_t (&buffer)[kHandleSize]) {
    std::wcsncpy(buffer, JGetEntString(ent, nullptr, 5), kHandleSize - 1);
    buffer[kHandleSize - 1] = L'\0';
}

void PlanLayer(const seg_data* s, const wchar_t* layer, wchar_t (&name)[kWallLayerSize]) {
    std::wcsncpy(name, layer ? layer : kCurrentBase, kWallLayerSize - 1);
    name[kWallLayerSize - 1] = L'\0';
    MakeWallLayer(s, -3, name);
}

// The first plan entity starts the group: the group name is formed from its handle, the base from its layer.
void StartGroup(seg_data* s, const ads_name ent, const wchar_t* handle) {
    // A first line with handle 2F gives the group name $2F. The name is copied into the record, so
    // later reuse of the handle buffer does not touch it.
    std::swprintf(s->group_app, kGroupAppSize, L"$%ls", handle);
    std::wcsncpy(s->layer, JGetEntLayer(ent, 0), 7);
    s->layer[7] = L'\0';
}

// Appends the segment's group pair after the entity's last xdata.
void AppendGroupPair(const seg_data* s, const wchar_t* type_code, const ads_name ent) {
    // The application name "*" asks for the xdata of all applications. Without this request the
    // list would come back without xdata, and the test for the -3 group below would fail.
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<wchar_t*>(L"*");
    resbuf* data = acdbEntGetX(ent, &all);
    if (!data) {
        ERR_AT(ERR_NORMAL, L"Unable read init entity data!");
        return;
    }
    resbuf* tail = data;
    bool has_xdata = false;
    for (resbuf* rb = data; rb; rb = rb->rbnext) {
        has_xdata = has_xdata || rb->restype == -3;
        tail = rb;
    }
    // Only one -3 group may stand in an entity list, so a new one is opened just when none was
    // found. The added pairs become part of the chain and are freed with it.
    tail->rbnext = has_xdata ? acutBuildList(1001, s->group_app, 1000, type_code, 0)
                             : acutBuildList(-3, 1001, s->group_app, 1000, type_code, 0);
    acdbEntMod(data);
    acutRelRb(data);
}

// The plan entity of mode 3 (QX_WW only) or mode 5 (group and QX_WW) is collected, and mode 3 starts the group.
void AfterPlanMake(seg_data* s, const ads_name ent, std::int16_t mode, wchar_t (&handle)[kHandleSize]) {
    // The handle has to be stored first, since StartGroup forms the group name from this buffer.
    KeepHandle(ent, handle);
    acedSSAdd(ent, s->sel_set, s->sel_set);
    if (mode == 3) StartGroup(s, ent, handle);
}

// In mode 3 the group name does not exist yet, so the pair is left out there and added later by
// mode 4.
resbuf* Xdata(const seg_data* s, const wchar_t* type_code, const wchar_t* part, std::int16_t mode) {
    return mode == 3 ? acutBuildList(-3, 1001, L"QX_WW", 1000, part, 0)
                     : acutBuildList(-3, 1001, s->group_app, 1000, type_code, 1001, L"QX_WW", 1000, part, 0);
}

// Takes over both lists. When the head is null the tail is freed and null is answered, which Make
// then counts as a refusal.
resbuf* Append(resbuf* head, resbuf* tail) {
    if (!head) {
        acutRelRb(tail);
        return nullptr;
    }
    resbuf* rb = head;
    while (rb->rbnext) rb = rb->rbnext;
    rb->rbnext = tail;
    return head;
}

void WireLayer(const seg_data* s, const wchar_t* layer, wchar_t (&name)[kWallLayerSize]) {
    // One place less than usual is copied, so that the suffix M and the closing zero still fit. A
    // name that already ends in M is used as it is, without another MakeWallLayer.
    std::wcsncpy(name, layer ? layer : L"", kWallLayerSize - 2);
    name[kWallLayerSize - 2] = L'\0';
    const std::size_t n = std::wcslen(name);
    if (n > 0 && name[n - 1] == L'M') return;
    if (layer) std::wcscat(name, L"M");
    MakeWallLayer(s, -1, name);
}

// The POLYLINE header of a wire outline; the vertices and the SEQEND follow.
bool StartWire(const seg_data* s, const wchar_t* type_code, const wchar_t* part, const wchar_t* code,
               const wchar_t* element, const wchar_t* layer) {
    wchar_t descriptor[80];
    std::swprintf(descriptor, 80, L"_/_/%ls/%ls/M3/_/", code, element);
    ads_name ent;
    // Flag 8 makes this a 3D polyline, which is why its vertices carry flag 32. The outline joins
    // the selection set only when EndWire has closed it.
    return Make(acutBuildList(RTDXF0, L"POLYLINE", 8, layer, 70, 8, -3, 1001, s->group_app, 1000, type_code, 1001,
                              L"QX_WW", 1000, part, 1001, L"QX_BT", 1000, descriptor, 0),
                ent);
}

void WireVertexUcs(const wchar_t* layer, const ads_point p) {
    ads_point w;
    UcsToWcs(p, w);
    MakeWireVertex(layer, w, 32);
}

const wchar_t* EndWire(seg_data* s, const wchar_t* layer) {
    ads_name ent;
    last_wire_handle[0] = L'\0';
    if (!Make(acutBuildList(RTDXF0, L"SEQEND", 8, layer, 0), ent)) return last_wire_handle;
    KeepHandle(ent, last_wire_handle);
    acedSSAdd(ent, s->sel_set, s->sel_set);
    return last_wire_handle;
}

}  // namespace

long RefusedWallMakes() { return refused_makes; }

const wchar_t* ArcTypeCode() { return std::wcscmp(wall_params.type_code, L"01") == 0 ? L"02N" : L"02"; }

// The answer points into a shared buffer that the next call overwrites or empties, in mode 4 too,
// so a caller must test or copy it at once.
const wchar_t* MakeWallLine(seg_data* s, const wchar_t* type_code, const wchar_t* part, const wchar_t* layer,
                            std::int16_t colour, ads_name ent, std::int16_t mode) {
    const wchar_t* type = GroupType(s, type_code);
    last_line_handle[0] = L'\0';
    if (mode == 4) {
        AppendGroupPair(s, type, ent);
        return last_line_handle;
    }
    // Corners 0 and 1 are the left side from start to end, 2 and 3 the right side, and 4 to 7 lie
    // above them in the same order. The preset 1-3 is the end cap CLK1.
    int a = 1, b = 3;
    if (Is(part, L"LL1")) a = 0, b = 1;
    if (Is(part, L"PL1")) a = 2, b = 3;
    if (Is(part, L"CLZ1")) a = 0, b = 2;
    ads_point p, q;
    Copy(s->corner[a], p);
    Copy(s->corner[b], q);
    p[2] = q[2] = 0;  // plan lines lie at the UCS's zero level
    // A plan line of no length is made 0.001 units long along the wall, so that it can be found and grown later.
    const bool zero = (Is(part, L"LL1") || Is(part, L"PL1")) && SameInPlan(p, q);
    if (zero) {
        const double step = 0.001 * GetUnitsFactor();
        q[0] = p[0] + step * std::cos(s->direction);
        q[1] = p[1] + step * std::sin(s->direction);
    }
    // The corners are UCS values up to here, so the levelling and the stretch have to be finished
    // before the conversion.
    UcsToWcs(p, p);
    UcsToWcs(q, q);
    wchar_t name[kWallLayerSize];
    PlanLayer(s, layer, name);
    resbuf* list = Append(acutBuildList(RTDXF0, L"LINE", 8, name, 10, p, 11, q, 62, static_cast<int>(colour), 0),
                          Xdata(s, type, part, mode));
    if (!Make(list, ent)) return last_line_handle;
    AfterPlanMake(s, ent, mode, last_line_handle);
    if (zero) ZeroLineList(ent, 0);
    return last_line_handle;
}

const wchar_t* MakeWallArc(seg_data* s, const wchar_t* part, const wchar_t* layer, std::int16_t colour, ads_name ent,
                           std::int16_t mode) {
    const wchar_t* type = ArcTypeCode();
    last_arc_handle[0] = L'\0';
    if (mode == 4) {
        AppendGroupPair(s, type, ent);
        return last_arc_handle;
    }
    // Any part other than LL1 is drawn as the right arc, from corner 2 to corner 3 with the right
    // radius.
    const bool left = Is(part, L"LL1");
    ads_point centre, a, b;
    Copy(s->centre, centre);
    centre[2] = 0;
    UcsToWcs(centre, centre);
    UcsToWcs(s->corner[left ? 0 : 2], a);
    UcsToWcs(s->corner[left ? 1 : 3], b);
    double start = JAngleOf(centre, a);
    double end = JAngleOf(centre, b);
    // The host's ARC runs counter-clockwise from its start to its end angle.
    JUnwrapAngle(s->arc_dir, start, &end);
    // For arc_dir 1 the wall runs clockwise. One going from 90 to 0 degrees is stored as 0 to 90;
    // without the swap the host would draw the remaining 270 degrees.
    if (s->arc_dir == 1) std::swap(start, end);
    JNormAngle(&start);
    JNormAngle(&end);
    const double radius = left ? s->left_radius : s->right_radius;
    wchar_t name[kWallLayerSize];
    PlanLayer(s, layer, name);
    resbuf* list = Append(acutBuildList(RTDXF0, L"ARC", 8, name, 10, centre, 40, radius, 50, start, 51, end, 62,
                                        static_cast<int>(colour), 0),
                          Xdata(s, type, part, mode));
    if (!Make(list, ent)) return last_arc_handle;
    AfterPlanMake(s, ent, mode, last_arc_handle);
    return last_arc_handle;
}

const wchar_t* MakeWallFace(seg_data* s, const wchar_t* type_code, const wchar_t* part, const wchar_t* layer,
                            std::int16_t colour, std::int16_t edges, std::int16_t facet, std::int16_t convert) {
    // The buffer is emptied first, so each early return answers an empty text. Faces skipped this
    // way do not raise the refusal count, as nothing was asked of the host.
    last_face_handle[0] = L'\0';
    if (Is(part, L"LP1") && SameInPlan(s->corner[0], s->corner[1])) return last_face_handle;
    if (Is(part, L"PP1") && SameInPlan(s->corner[2], s->corner[3])) return last_face_handle;
    // The corners go round the face, not in index order: LP1 runs 0, 1 along the bottom and 5, 4
    // back along the top. In the order 0, 1, 4, 5 the face would cross itself.
    static const struct {
        const wchar_t* part;
        int corners[4];
    } kFaces[] = {{L"LP1", {0, 1, 5, 4}}, {L"PP1", {2, 3, 7, 6}},  {L"HP1", {4, 5, 7, 6}},
                  {L"SP1", {0, 1, 3, 2}}, {L"CPZ1", {0, 2, 6, 4}}, {L"CPK1", {1, 3, 7, 5}}};
    const int* corners = nullptr;
    for (const auto& f : kFaces) {
        if (Is(part, f.part)) corners = f.corners;
    }
    if (!corners) return last_face_handle;
    const bool end_face = Is(part, L"CPZ1") || Is(part, L"CPK1");
    // Comparing two characters covers both "02" and "02N". End faces of an arc wall are flat and
    // span the whole thickness, so they come from the segment's corners and ignore the facet
    // number.
    const bool facet_block = std::wcsncmp(type_code, L"02", 2) == 0 && !end_face;
    if (facet_block && (facet < 0 || facet >= kMaxFacets)) return last_face_handle;
    const ads_point* block = facet_block ? s->facets[facet] : s->corner;
    if (!block) return last_face_handle;
    ads_point p[4];
    for (int k = 0; k < 4; ++k) {
        Copy(block[corners[k]], p[k]);
        // Pass convert as 0 when the points are already in WCS, as DrawSegment does for facets; a
        // second conversion would displace the face.
        if (convert) UcsToWcs(p[k], p[k]);
    }
    wchar_t name[kWallLayerSize];
    std::wcsncpy(name, layer ? layer : L"", kWallLayerSize - 1);
    name[kWallLayerSize - 1] = L'\0';
    MakeWallLayer(s, -2, name);
    ads_name ent;
    if (!Make(acutBuildList(RTDXF0, L"3DFACE", 8, name, 10, p[0], 11, p[1], 12, p[2], 13, p[3], 70,
                            static_cast<int>(edges), 62, static_cast<int>(colour), -3, 1001, s->group_app, 1000,
                            GroupType(s, type_code), 1001, L"QX_WW", 1000, part, 0),
              ent)) {
        return last_face_handle;
    }
    KeepHandle(ent, last_face_handle);
    acedSSAdd(ent, s->sel_set, s->sel_set);
    return last_face_handle;
}

// The point is written as given, so the caller converts it to WCS. The vertex belongs to the
// polyline begun before it, and a refused one shows only in the refusal count.
void MakeWireVertex(const wchar_t* layer, const ads_point p, std::int16_t flags) {
    ads_name ent;
    Make(acutBuildList(RTDXF0, L"VERTEX", 8, layer, 70, static_cast<int>(flags), 10, p, 0), ent);
}

const wchar_t* MakeWireOutline(seg_data* s, const wchar_t* type_code, const wchar_t* part, const wchar_t* layer,
                               const std::int16_t corners[10]) {
    wchar_t name[kWallLayerSize];
    WireLayer(s, layer, name);
    last_wire_handle[0] = L'\0';
    if (!StartWire(s, type_code, part, type_code, wall_params.element_name, name)) return last_wire_handle;
    // With kWallWireCorners the path 2-3-7-6-2 closes the right face, 2-5 crosses over, and
    // 5-4-0-1-5 closes the left face, in one unbroken polyline.
    for (int k = 0; k < 10; ++k) WireVertexUcs(name, s->corner[corners[k]]);
    return EndWire(s, name);
}

const wchar_t* MakeArcWireOutline(seg_data* s, const wchar_t* layer) {
    wchar_t name[kWallLayerSize];
    WireLayer(s, layer, name);
    last_wire_handle[0] = L'\0';
    const int n = std::min<int>(s->facet_count, kMaxFacets);
    // The facet blocks are checked before the header is made, because a polyline begun and then
    // abandoned would lack its SEQEND.
    for (int i = 0; i < n; ++i) {
        if (!s->facets[i]) return last_wire_handle;
    }
    if (n < 1 || !StartWire(s, ArcTypeCode(), L"M1", L"02", wall_params.axis_element_name, name)) {
        return last_wire_handle;
    }
    // The bottom outline and then the top one: along the left face, back along the right face, closed.
    for (const int level : {0, 4}) {
        WireVertexUcs(name, s->facets[0][level + 0]);
        for (int i = 0; i < n; ++i) WireVertexUcs(name, s->facets[i][level + 1]);
        WireVertexUcs(name, s->facets[n - 1][level + 3]);
        for (int i = n - 1; i >= 0; --i) WireVertexUcs(name, s->facets[i][level + 2]);
        WireVertexUcs(name, s->facets[0][level + 0]);
    }
    return EndWire(s, name);
}

// The refusal count is left running, since callers compare it before and after their work.
void ResetSegmentDrawing() {
    for (wchar_t* handle : {last_line_handle, last_arc_handle, last_face_handle, last_wire_handle}) handle[0] = L'\0';
    zero_lines.clear();
    zero_lines_enabled = 1;
}

std::int16_t ZeroLineList(const ads_name ent, std::int16_t mode) {
    if (mode == 0 && zero_lines_enabled == 1 && ent) {
        zero_lines.push_back({ent[0], ent[1]});
    } else if (mode == 2 && !zero_lines.empty()) {
        // An entity erased meanwhile (an undone segment) stays erased: deleting it again would bring it back.
        for (auto& name : zero_lines) {
            const ads_name e{name[0], name[1]};
            resbuf* data = acdbEntGet(e);
            if (data) acdbEntDel(e);
            acutRelRb(data);
        }
        zero_lines.clear();
        zero_lines_enabled = 1;
    } else if (mode == 3 && ent) {
        // Once taken off the list, ent is no longer deleted by a later mode 2.
        std::erase_if(zero_lines, [&](const auto& name) { return name[0] == ent[0] && name[1] == ent[1]; });
    }
    return zero_lines_enabled;
}

namespace {

// One side of a step joint: the end face and cap line made on the copy c, in s's selection set, recorded with the
// previous segment p's part when s's corner lies on p's end edge, else with s's part.
void StepSide(seg_data* s, const seg_data* p, seg_data* c, bool at_end, int s_corner) {
    ads_name marker_set{0, 0}, marker;
    MakeEntForDragg(marker_set, s->start);
    if (!marker_set[0] && !marker_set[1]) return;
    if (acedSSName(marker_set, 0, marker) != RTNORM) {
        acedSSFree(marker_set);
        return;
    }
    // The copy may stem from the previous segment and then holds that segment's set. The new
    // entities belong in the set of s, which is written back afterwards in case adding changed its
    // name.
    c->sel_set[0] = s->sel_set[0];
    c->sel_set[1] = s->sel_set[1];
    const wchar_t* type = c->flags & SEG_ARC ? ArcTypeCode() : wall_params.type_code;
    ads_name line;
    if (c->mode != -3) MakeWallFace(c, type, at_end ? L"CPK1" : L"CPZ1", nullptr, kByLayer, 0, 0, 1);
    MakeWallLine(c, type, at_end ? L"CLK1" : L"CLZ1", nullptr, kByLayer, line, 5);
    s->sel_set[0] = c->sel_set[0];
    s->sel_set[1] = c->sel_set[1];
    // If a wall 20 thick follows one 30 thick on the same axis, its corner lies on the older end
    // edge and the step goes to the older part. With 20 before 30 the corner lies outside, and the
    // step goes to s.
    const bool on_previous_end = JPointSegFlags(p->corner[1], p->corner[3], s->corner[s_corner], 0) & 1;
    AddNewEntsToPart(on_previous_end ? p->group_app : s->group_app, marker);
    EraseSelSet(marker_set);
}

// Leaves the height of the target alone, so a step face keeps the top level of the segment that
// was copied.
void SetPlan(ads_point to, const ads_point from) {
    to[0] = from[0];
    to[1] = from[1];
}

// Where the thickness changes against the previous segment of the run, end faces and cap lines close the step.
void StepJoint(seg_data* s) {
    // A step needs a predecessor, so the first slot has none to compare with.
    if (wall_params.linear_width != 0 || seg_table.current <= 0 || seg_table.current > kSegTableSize - 1) return;
    const seg_data* p = seg_table.slots[seg_table.current - 1];
    if (!p) return;
    seg_data c;
    // The previous segment is thicker, so its end is closed. With thicknesses 30 and 20 and flush
    // left sides, corners 1 and 0 coincide and the first case is skipped. In the second, corner 1
    // of the copy moves to the right start of s, and CPK1 covers the strip of 10 up to corner 3.
    if (p->thickness - s->thickness > kTolerance) {
        if (!SameInPlan(p->corner[1], s->corner[0])) {
            c = *p;
            Copy(s->corner[0], c.corner[3]);
            SetPlan(c.corner[7], s->corner[4]);
            StepSide(s, p, &c, true, 0);
        }
        if (!SameInPlan(p->corner[3], s->corner[2])) {
            // The copy is taken afresh, because the left side may already have moved corners 3 and
            // 7.
            c = *p;
            Copy(s->corner[2], c.corner[1]);
            SetPlan(c.corner[5], s->corner[6]);
            StepSide(s, p, &c, true, 2);
        }
    } else if (s->thickness - p->thickness > kTolerance) {
        if (!SameInPlan(s->corner[0], p->corner[1])) {
            c = *s;
            Copy(p->corner[1], c.corner[2]);
            SetPlan(c.corner[6], p->corner[5]);
            StepSide(s, p, &c, false, 0);
        }
        if (!SameInPlan(s->corner[2], p->corner[3])) {
            c = *s;
            Copy(p->corner[3], c.corner[0]);
            SetPlan(c.corner[4], p->corner[7]);
            StepSide(s, p, &c, false, 2);
        }
    }
}

}  // namespace

void DrawSegment(seg_data* s, std::int16_t index) {
    if (index == -1) return;
    if (InitSegmentSelSet(s->sel_set, 1) != RTNORM) {
        ERR_AT(ERR_FATAL, L"Unable init sel. set in DrawSegment!");
        return;
    }
    // An application name must be registered before an entity can carry xdata under it. The
    // group's own name can follow only at its first plan entity, and has to be registered before
    // the faces are made.
    acdbRegApp(L"QX_WW");
    acdbRegApp(L"QX_BT");
    ads_name marker_set{0, 0}, marker{0, 0};
    MakeEntForDragg(marker_set, s->start);
    if (!marker_set[0] && !marker_set[1]) return;  // reported by MakeEntForDragg
    if (acedSSName(marker_set, 0, marker) != RTNORM) {
        // Without the marker the segment's entities could not be told from older ones.
        acedSSFree(marker_set);
        ERR_AT(ERR_FATAL, L"Unable make marker in DrawSegment!");
        return;
    }

    const bool arc = s->flags & SEG_ARC;
    const wchar_t* type = arc ? ArcTypeCode() : wall_params.type_code;
    ads_name first, other;
    const wchar_t* handle = arc ? MakeWallArc(s, L"LL1", nullptr, kByLayer, first, 3)
                                : MakeWallLine(s, type, L"LL1", nullptr, kByLayer, first, 3);
    if (!*handle) {
        // Without its first line the segment has no group of its own; its entities would join another's part.
        ERR_AT(ERR_FATAL, L"Unable make wall line in DrawSegment!");
        EraseSelSet(marker_set);
        return;
    }
    acdbRegApp(s->group_app);
    if (!arc) {
        // Mode -1 draws the wire outline as well as the faces, and mode -3 leaves the plan
        // entities alone.
        if (s->mode == -1) MakeWireOutline(s, type, L"M1", nullptr, kWallWireCorners);
        if (s->mode != -3) {
            // The low four bits of side_edges hold the edge flags of the left face, the next four
            // those of the right. A value of 0x25 gives LP1 the flags 5 and PP1 the flags 2.
            MakeWallFace(s, type, L"LP1", nullptr, kByLayer, s->side_edges & 0xF, 0, 1);
            MakeWallFace(s, type, L"PP1", nullptr, kByLayer, (s->side_edges >> 4) & 0xF, 0, 1);
            if (s->flags & SEG_TOP_FACE) MakeWallFace(s, type, L"HP1", nullptr, kByLayer, kTopBottomEdges, 0, 1);
            if (s->flags & SEG_BOTTOM_FACE) MakeWallFace(s, type, L"SP1", nullptr, kByLayer, kTopBottomEdges, 0, 1);
        }
        MakeWallLine(s, type, L"LL1", nullptr, kByLayer, first, 4);
        MakeWallLine(s, type, L"PL1", nullptr, kByLayer, other, 5);
    } else {
        // The outline converts its points from UCS itself, so it has to be made before
        // TransSegmentPoints changes the facets.
        if (s->mode == -1) MakeArcWireOutline(s, nullptr);
        if (s->mode != -3) {
            // The two calls enclose the loop: the facets are converted once for all faces, hence
            // convert 0 inside, and turned back afterwards so that the record is in UCS again.
            TransSegmentPoints(s, 0);
            for (std::int16_t i = 0; i < s->facet_count && i < kMaxFacets; ++i) {
                MakeWallFace(s, type, L"LP1", nullptr, kByLayer, s->facet_edges, i, 0);
                MakeWallFace(s, type, L"PP1", nullptr, kByLayer, s->facet_edges, i, 0);
                if (s->flags & SEG_TOP_FACE) MakeWallFace(s, type, L"HP1", nullptr, kByLayer, kTopBottomEdges, i, 0);
                if (s->flags & SEG_BOTTOM_FACE) MakeWallFace(s, type, L"SP1", nullptr, kByLayer, kTopBottomEdges, i, 0);
            }
            TransSegmentPoints(s, 1);
        }
        MakeWallArc(s, L"LL1", nullptr, kByLayer, first, 4);
        MakeWallArc(s, L"PL1", nullptr, kByLayer, other, 5);
    }
    // The marker may be erased only after the part is recorded, since it marks where the new
    // entities begin.
    MakePartFromNewEnts(s->group_app, marker);
    EraseSelSet(marker_set);
    // The step comes after the recording and uses a marker of its own, because its entities may
    // belong to the previous segment's part.
    StepJoint(s);
}
