// Foundation segment geometry: section nodes from the profile, their offsets along straight and arc segments, the
// plan entities, corner joins and joint lines.
#include "foundations/basement_segment.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <numbers>
#include <string>
#include <vector>

#include "ads.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/result_buffers.h"
#include "toolkit/layer_manager_client.h"
#include "walls/segment_input.h"
#include "walls/segment_record.h"
#include "walls/wall_layers.h"
#include "walls/wall_params.h"
#include "walls/wall_points.h"

// Turns the foundation profile into plan geometry for each segment of a run. A segment gets a list
// of section nodes, one per distinct offset across the profile; JoinBasementSegment and
// SetArcSegmentEnd build the list, shift it to the justified position and, outside preview, join
// it to the segment before, whose drawn entities are then corrected. DrawBasement afterwards turns
// the nodes into entities and adds the joint lines at the shared corner. The corner step leaves
// its findings as flags on the segments, which the joint step reads, so joining must come before
// drawing. Mode 2 is the preview throughout: it draws temporary vectors and no entities. Node
// geometry is kept in the UCS and converted when entities are written.
basement_params PreviousBasementParams{};

namespace {

constexpr double kTolerance = 0.0001;
constexpr double kPi = std::numbers::pi;
constexpr std::int16_t kByLayer = 256;
const wchar_t* const kBaseApp = L"QX_BASE";

// Remembers the suffixes whose layers were already prepared, so InvokeQC008E runs once for each of
// the four known ones. It records the suffix, not the layer base, and is cleared by a null suffix
// or by ResetBasementSegment.
int layer_mask = 0;

// The temporary vectors of the rubber band on screen, taken away before the next picture.
struct drawn_vector {
    double a[3], b[3];
};
// Every vector drawn is kept here because wiping it needs the same two end points again.
std::vector<drawn_vector> rubber_band;

section_node* Nodes(const seg_data* s) { return static_cast<section_node*>(s->section_nodes); }
bool IsArc(const seg_data* s) { return s->flags & SEG_ARC; }

// A second point on the node's line (for lines: its end; the line is start to end).
bool Cross(const ads_point a1, const ads_point a2, const ads_point b1, const ads_point b2, ads_point out) {
    return JIntersSegments(a1, a2, b1, b2, nullptr, nullptr, out) == RTNORM;
}

double Perp(const ads_point p, const ads_point a, const ads_point b) {
    // Cross product over length: p (0,3) against the line (0,0)-(4,0) gives |0*0 - 3*4| / 4 = 3. A
    // line shrunk to a point would divide by zero, so the distance to that point is used.
    const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::hypot(dx, dy);
    if (len < 1e-12) return PlanDistance(p, a);
    return std::fabs((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) / len;
}

// Whether p lies on the plan span a-b (ends included).
bool OnSpan(const ads_point p, const ads_point a, const ads_point b) { return JPointSegFlags(a, b, p, 0) & 1; }

void Vector(const ads_point a, const ads_point b) {
    drawn_vector v{};
    CopyPoint(a, v.a);
    CopyPoint(b, v.b);
    acedGrDraw(v.a, v.b, drag_color, 0);
    rubber_band.push_back(v);
}

// The node's angle on an arc of the segment through the point.
double AngleAt(const seg_data* s, const ads_point p) { return JAngleOf(s->centre, p); }

// The point of the arc of radius r about the centre that the line a-b crosses nearest to near.
bool CutArc(const ads_point centre, double r, const ads_point a, const ads_point b, const ads_point near,
            ads_point out) {
    ads_point p1, p2;
    const int n = CircleLineInters(centre, r, a, b, p1, p2);
    // No crossing leaves out unchanged, so callers must test the result before using the point.
    if (n < 1) return false;
    CopyPoint(n == 1 || PlanDistance(p1, near) <= PlanDistance(p2, near) ? p1 : p2, out);
    return true;
}

// Hides the two meanings of a node once it is offset. On a straight segment start and end are plan
// points; on an arc start[0] and end[0] are the angles at the two ends and start[2] is the radius.
void NodePoint(const seg_data* s, const section_node* n, bool at_start, ads_point out) {
    if (!IsArc(s)) {
        CopyPoint(at_start ? n->start : n->end, out);
        return;
    }
    PolarPoint(s->centre, at_start ? n->start[0] : n->end[0], n->start[2], out);
    out[2] = 0;
}

}  // namespace

void ResetBasementSegment() {
    layer_mask = 0;
    rubber_band.clear();
    // The list must be freed before the next line overwrites the only pointer to it.
    FreeBasementParams(&PreviousBasementParams.profile);
    PreviousBasementParams = basement_params{};
}

void FreeSectionNodes(seg_data* s) {
    section_node* n = Nodes(s);
    while (n) {
        // The successor is read before the node is freed. Nodes come from calloc, hence std::free,
        // and each owns its extended data list; drawn entities are not touched.
        section_node* next = n->next;
        acutRelRb(n->xdata);
        std::free(n);
        n = next;
    }
    s->section_nodes = nullptr;
}

const wchar_t* BasementTypeCode(const seg_data* s) {
    // One shared buffer: the next call overwrites the text, so use or copy it before calling
    // again. A type code "171" on an arc gives "171_A".
    static wchar_t code[kTypeCodeSize + 3];
    std::swprintf(code, std::size(code), L"%ls%ls", wall_params.type_code, IsArc(s) ? L"_A" : L"");
    return code;
}

// A null suffix just clears the record of made layers and leaves name alone. Otherwise name
// receives the current layer base plus the suffix, and the result is 0, or -1 after the report.
int MakeBasementLayer(const wchar_t* suffix, wchar_t* name) {
    if (!suffix) {
        layer_mask = 0;
        return 0;
    }
    wchar_t base[kLayerBaseSize] = L"";
    if (InvokeQC_GETVAR_CLAYER(base) != 0) {
        ERR_AT(ERR_FATAL, L"Unable read layer!");
        return -1;
    }
    std::swprintf(name, kSegLayerSize, L"%ls%ls", base, suffix);
    static const struct {
        const wchar_t* suffix;
        int bit;
    } kMade[] = {{L"2S", 4}, {L"2U", 8}, {L"24", 16}, {L"2I", 32}};
    int bit = 0;
    for (const auto& m : kMade) {
        if (std::wcscmp(m.suffix, suffix) == 0) bit = m.bit;
    }
    // A suffix outside the table has bit 0 and is prepared on each call.
    if (bit == 0 || !(layer_mask & bit)) InvokeQC008E(name, 0, L"", 47);
    layer_mask |= bit;
    return 0;
}

// Until the offset step runs, start[0] holds the position across the profile and start[2] the
// height. Nodes are sorted by height to classify them, then by position to merge those that
// coincide in plan. Example: top corners at x 30 and 70, base corners at 0 and 100 give, after the
// shift, the order 70, 40, 0, -30 on layers 2S, 2U, 2U, 2S.
void BuildBasementSectionNodes(seg_data* s, std::int16_t mode) {
    // Any earlier list goes first, so rebuilding a segment neither leaks nor mixes nodes.
    FreeSectionNodes(s);
    s->mode = -3;
    std::vector<section_node*> nodes;
    int index = 0;
    for (const profile_node* p = BasementParams.profile; p; p = p->next, ++index) {
        auto* n = static_cast<section_node*>(std::calloc(1, sizeof(section_node)));
        if (!n) break;
        n->start[0] = std::fabs(p->x) < kTolerance ? 0 : p->x;
        n->start[2] = std::fabs(p->y) < kTolerance ? 0 : p->y;
        // The profile index is kept because the sorting below loses the order, while the stored
        // triples and the profile comparison still need it.
        n->vertex = static_cast<std::int16_t>(index);
        nodes.push_back(n);
    }
    const int last = index - 1;
    // Highest first. The strict comparison keeps profile order among equal heights.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        for (std::size_t j = i; j > 0 && nodes[j]->start[2] > nodes[j - 1]->start[2]; --j)
            std::swap(nodes[j], nodes[j - 1]);
    }
    // Fewer than two nodes cannot describe a section, and the steps below index the first two and
    // the last two. The segment is left with an empty list.
    if (nodes.size() < 2) {
        for (section_node* n : nodes) std::free(n);
        return;
    }
    // The smaller x of the two highest nodes becomes 0, the zero that Justification measures the
    // upper width from.
    const double origin = std::fmin(nodes[0]->start[0], nodes[1]->start[0]);
    for (section_node* n : nodes) n->start[0] -= origin;
    double lo = std::fmin(nodes[0]->start[0], nodes[1]->start[0]),
           hi = std::fmax(nodes[0]->start[0], nodes[1]->start[0]);
    std::wcscpy(nodes[0]->suffix, L"3");
    std::wcscpy(nodes[1]->suffix, L"3");
    // Walking downwards, lo and hi hold the width covered so far. A node within it lies under
    // something higher and gets class 4; one beyond it gets 3 and widens the range. With 0 to 40
    // covered, x = 20 is class 4 and x = 70 is class 3.
    for (std::size_t i = 2; i < nodes.size(); ++i) {
        const double x = nodes[i]->start[0];
        if (x >= lo - kTolerance && x <= hi + kTolerance) {
            std::wcscpy(nodes[i]->suffix, L"4");
        } else {
            std::wcscpy(nodes[i]->suffix, L"3");
            lo = std::fmin(lo, x);
            hi = std::fmax(hi, x);
        }
    }
    // The two lowest nodes are classed again: 2 when strictly inside the full width, 1 when on its
    // edge. The check above for two nodes keeps size() - 2 from wrapping.
    for (std::size_t i = nodes.size() - 2; i < nodes.size(); ++i) {
        const double x = nodes[i]->start[0];
        std::wcscpy(nodes[i]->suffix, x > lo + kTolerance && x < hi - kTolerance ? L"2" : L"1");
    }
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        for (std::size_t j = i; j > 0; --j) {
            const section_node *a = nodes[j - 1], *b = nodes[j];
            const double d = b->start[0] - a->start[0];
            // The larger x goes first, and at equal x the lower class. The merge below keeps the
            // first node of a group, so class 1 wins over 3 where a base edge lies under an upper
            // edge.
            const bool before = d >= kTolerance || (std::fabs(d) < kTolerance && std::wcscmp(b->suffix, a->suffix) < 0);
            if (!before) break;
            std::swap(nodes[j], nodes[j - 1]);
        }
    }
    section_node* head = nullptr;
    section_node** next = &head;
    for (std::size_t i = 0; i < nodes.size();) {
        section_node* n = nodes[i];
        n->xdata = acutBuildList(1001, kBaseApp, 0);
        resbuf* tail = n->xdata;
        AppendBasementTriple(&tail, BasementParams, n->vertex, last);
        std::size_t j = i + 1;
        // Nodes at the same position would draw one line twice. Their triples are added to the
        // kept node, so the drawn line still records every profile vertex it stands for, and the
        // spare nodes are freed.
        for (; j < nodes.size() && std::fabs(nodes[j]->start[0] - n->start[0]) < kTolerance; ++j) {
            AppendBasementTriple(&tail, BasementParams, nodes[j]->vertex, last);
            std::free(nodes[j]);
        }
        // Class digits become layer suffixes (1 to 2S, 2 to 24, 3 to 2U, 4 to 2I) and the height
        // is dropped for plan drawing. The preview uses no layers and keeps both.
        if (mode != 2) {
            static const wchar_t* const kSuffix[] = {L"2S", L"24", L"2U", L"2I"};
            const int cls = n->suffix[0] - L'1';
            std::wcscpy(n->suffix, cls >= 0 && cls < 4 ? kSuffix[cls] : L"2S");
            n->start[2] = 0;
        }
        *next = n;
        next = &n->next;
        i = j;
    }
    s->section_nodes = head;
}

namespace {

// Where the drawn axis sits across the upper width. With width 40, nodes at 0 and 40 and no extra
// distance, the offsets to the left are 40 and 0 for side 0, 0 and -40 for side 2, and 20 and -20
// otherwise.
double Justification() {
    if (wall_params.side == 0) return BasementParams.upper_width;
    if (wall_params.side == 2) return 0;
    return BasementParams.upper_width / 2;
}

// A node's line replaces the nearer outer edge when its start lies outside the span of the two outer starts.
void TakeOuterEdge(seg_data* s, const ads_point start, const ads_point end) {
    // Corners 0 and 1 are the start and end of one outer edge, 2 and 3 those of the other. With
    // edges at 0 and 40, a node at 70 replaces the one at 40, while a node at 20 changes nothing.
    if (OnSpan(start, s->corner[0], s->corner[2])) return;
    const int k = PlanDistance(start, s->corner[2]) < PlanDistance(start, s->corner[0]) ? 2 : 0;
    CopyPoint(start, s->corner[k]);
    CopyPoint(end, s->corner[k + 1]);
}

}  // namespace

// Needs freshly built nodes: it replaces the across position in start[0] by plan coordinates, so a
// second call without a rebuild would offset from wrong numbers.
void OffsetBasementEdges(seg_data* s, seg_data* previous, std::int16_t mode) {
    s->thickness = BasementParams.base_width;
    const double c = Justification();
    const double a = s->direction + kPi / 2;
    bool first = true;
    for (section_node* n = Nodes(s); n; n = n->next) {
        // The offset and height are taken before PolarPoint writes over n->start. Positive offsets
        // lie to the left of the segment's direction.
        const double d = c - n->start[0] + BasementParams.distance;
        const double z = n->start[2];
        PolarPoint(s->start, a, d, n->start);
        PolarPoint(s->end, a, d, n->end);
        n->start[2] = n->end[2] = z;
        // The first node sets both edges, and later nodes can then only widen the span.
        if (first) {
            for (int k : {0, 2}) {
                CopyPoint(n->start, s->corner[k]);
                CopyPoint(n->end, s->corner[k + 1]);
            }
            first = false;
        } else {
            TakeOuterEdge(s, n->start, n->end);
        }
    }
    // The preview stops here because a corner join would also move the previous segment's nodes.
    if (mode == 2) return;
    if (s->index > 0 && previous) {
        // The join changes the nodes of both segments. The previous one is already drawn, so its
        // entities are brought up to date straight after.
        JoinBasementCorner(s, previous);
        UpdateBasementEdges(s, previous, mode);
    } else if (s->flags & SEG_ATTACHED_START) {
        JoinBasementCorner(s, &attach_start);
    }
}

void OffsetBasementArcEdges(seg_data* s) {
    s->thickness = BasementParams.base_width;
    const double a0 = JAngleOf(s->centre, s->start), a1 = JAngleOf(s->centre, s->end);
    // Keeps positive offsets to the left of travel, as on straight segments. With arc_dir 1 the
    // run is clockwise and left points away from the centre, so an offset of 40 on radius 1000
    // gives 1040; the other way round it gives 960.
    const double toward = s->arc_dir == 1 ? a0 : JAngleOf(s->start, s->centre);
    const double c = Justification();
    // The span starts from the segment's own end points, so it covers these as well as the node
    // arcs.
    for (int k : {0, 2}) {
        CopyPoint(s->start, s->corner[k]);
        CopyPoint(s->end, s->corner[k + 1]);
    }
    for (section_node* n = Nodes(s); n; n = n->next) {
        const double d = c - n->start[0] + BasementParams.distance;
        // Saved because SetPoint overwrites the node: afterwards start holds start angle, this
        // value and radius, and end[0] the end angle. As with straight segments, the nodes must be
        // rebuilt before another offset.
        const double y = n->start[1];
        ads_point p, q, e;
        PolarPoint(s->start, toward, d, p);
        const double r = PlanDistance(s->centre, p);
        PolarPoint(s->centre, a0, r, q);
        PolarPoint(s->centre, a1, r, e);
        TakeOuterEdge(s, q, e);
        SetPoint(n->start, a0, y, r);
        n->end[0] = a1;
    }
    if (s->index > 0) {
        if (seg_data* p = seg_table.slots[s->index - 1]) {
            JoinBasementCorner(s, p);
            UpdateBasementEdges(s, p, 5);
        }
    }
}

seg_data* SetArcSegmentEnd(seg_data* s, const ads_point end) {
    CopyPoint(end, s->end);
    BuildBasementSectionNodes(s, 5);
    OffsetBasementArcEdges(s);
    // Set last, so the corner join inside the offset step still compares the earlier direction. It
    // becomes the tangent at the end, which the next segment meets: centre to end at 0 degrees
    // with arc_dir 1 gives -90.
    s->direction = JAngleOf(s->centre, s->end) - s->arc_dir * kPi / 2;
    return s;
}

void JoinBasementSegment(seg_data* s, seg_data* previous, std::int16_t mode) {
    // Rebuilt on each call because the offset step consumes the across positions.
    BuildBasementSectionNodes(s, mode);
    OffsetBasementEdges(s, previous, mode);
}

namespace {

// The node's entity: mode 3 with the QX_BASE data only (the segment's group named after it), 4 the group data added
// to that first entity, 5 with the group data and the QX_BASE data.
void DrawNode(seg_data* s, section_node* n, std::int16_t mode) {
    const bool arc = IsArc(s);
    // Arc nodes leave no vectors in the preview.
    if (mode == 2) {
        if (!arc) Vector(n->start, n->end);
        return;
    }
    if (mode == 4) {
        // The "*" asks for the data of all applications. The first entity already has its QX_BASE
        // data, so the list ends inside the extended data and another 1001 group can follow
        // without a new -3.
        resbuf all{nullptr, RTSTR, {}};
        all.resval.rstring = const_cast<wchar_t*>(L"*");
        resbuf* data = acdbEntGetX(n->ent, &all);
        resbuf* tail = data;
        while (tail && tail->rbnext) tail = tail->rbnext;
        if (data && adsx_buildlist(&tail, 1001, s->group_app, 1000, BasementTypeCode(s), kBuildListEnd))
            acdbEntMod(data);
        acutRelRb(data);
        return;
    }
    wchar_t layer[kSegLayerSize] = L"";
    if (MakeBasementLayer(n->suffix, layer) != 0) return;
    resbuf* list = nullptr;
    if (arc) {
        ads_point centre;
        CopyPoint(s->centre, centre);
        centre[2] = 0;
        UcsToWcs(centre, centre);
        double from = n->start[0], to = n->end[0];
        JTransAngle(from, 0, &from);
        JTransAngle(to, 0, &to);
        JUnwrapAngle(s->arc_dir, from, &to);
        // A DXF arc runs counterclockwise from group 50 to 51, so the angles of a clockwise
        // segment are exchanged.
        if (s->arc_dir == 1) std::swap(from, to);
        list = acutBuildList(RTDXF0, L"ARC", 8, layer, 10, centre, 40, n->start[2], 50, from, 51, to, 62, kByLayer, 0);
    } else {
        ads_point a, b;
        CopyPoint(n->start, a);
        CopyPoint(n->end, b);
        a[2] = b[2] = 0;
        UcsToWcs(a, a);
        UcsToWcs(b, b);
        list = acutBuildList(RTDXF0, L"LINE", 8, layer, 10, a, 11, b, 62, kByLayer, 0);
    }
    resbuf* tail = list;
    while (tail && tail->rbnext) tail = tail->rbnext;
    bool ok = tail && adsx_buildlist(&tail, -3, kBuildListEnd);
    if (ok && mode == 5) ok = adsx_buildlist(&tail, 1001, s->group_app, 1000, BasementTypeCode(s), kBuildListEnd);
    if (ok) {
        // Copied item by item, because the node keeps its own list for the profile comparison and
        // for FreeSectionNodes.
        for (const resbuf* rb = n->xdata; rb && ok; rb = rb->rbnext) {
            tail = adsx_newrb(tail, rb->restype, &rb->resval);
            ok = tail != nullptr;
        }
    }
    if (ok && acdbEntMake(list) == RTNORM) {
        acdbEntLast(n->ent);
        if (mode == 5) {
            acedSSAdd(n->ent, s->sel_set, s->sel_set);
        } else {
            // The group is named after this first entity's handle, for example "$2F", and
            // registered at once, since the data of mode 4 and 5 is stored under that name.
            wchar_t handle[kHandleTextSize] = L"";
            adsx_enthandle(n->ent, handle);
            std::swprintf(s->group_app, kGroupAppSize, L"$%ls", handle);
            acdbRegApp(s->group_app);
            acedSSAdd(n->ent, s->sel_set, s->sel_set);
        }
    }
    acutRelRb(list);
}

}  // namespace

// Returns -1 without a segment or a current table entry, or when the selection set fails, and 0
// otherwise, also when a single node could not be drawn.
int DrawBasement(seg_data* s, std::int16_t mode) {
    if (seg_table.current < 0 || !s) return -1;
    if (mode == 2) {
        for (section_node* n = Nodes(s); n; n = n->next) DrawNode(s, n, 2);
    } else if (Nodes(s)) {
        if (InitSegmentSelSet(s->sel_set, 1) != RTNORM) {
            ERR_AT(ERR_FATAL, L"Unable init sel. set in DrawBasement!");
            return -1;
        }
        acdbRegApp(kBaseApp);
        const new_entities_marker marker(s->start);
        section_node* first = Nodes(s);
        // Order matters: the first pass creates the entity and with it the group name, the second
        // adds the group data to it, and just then can the remaining nodes carry the group from
        // the start.
        DrawNode(s, first, 3);
        DrawNode(s, first, 4);
        for (section_node* n = first->next; n; n = n->next) DrawNode(s, n, 5);
        marker.MakePart(s->group_app);
    }
    if (s->index > 0) {
        // Joints come after the nodes because a joint line may belong to this segment and then
        // needs its group name and selection set.
        if (seg_data* p = seg_table.slots[s->index - 1]) DrawBasementJoints(p, s, mode);
    }
    return 0;
}

// Result 0 means equal, 1 a different value at vertex 0 or 1, 2 a difference at later vertices
// alone, and 4 a different shape. The type check reads the two global parameter sets, not the
// nodes, so PreviousBasementParams must describe the earlier segment.
int CompareBasementProfiles(const section_node* a, const section_node* b, std::int16_t flags_a, std::int16_t flags_b) {
    if (BasementParams.type_index != PreviousBasementParams.type_index) return 4;
    int result = 0;
    const section_node *fa = a, *fb = b;
    for (; a && b; a = a->next, b = b->next) {
        if (BasementParams.type_index != 0) {
            // Distance from the first node: a radius difference on arcs, a perpendicular distance
            // on lines. Signs are dropped, so radii 1000 and 960 (-40) match a straight offset of
            // 40.
            const double da = (flags_a & SEG_ARC) ? a->start[2] - fa->start[2] : Perp(fa->start, a->start, a->end);
            const double db = (flags_b & SEG_ARC) ? b->start[2] - fb->start[2] : Perp(fb->start, b->start, b->end);
            if (std::fabs(std::fabs(da) - std::fabs(db)) > kTolerance) return 4;
        }
        if (a->vertex != b->vertex) return 4;
        int vertex = 0;
        const resbuf *x = a->xdata, *y = b->xdata;
        for (; x && y; x = x->rbnext, y = y->rbnext) {
            // A 1070 item sets the vertex that the following reals are counted for.
            if (x->restype == 1070) vertex = x->resval.rint;
            if ((x->restype == 1040) != (y->restype == 1040)) return 4;
            if (x->restype == 1040 && std::fabs(x->resval.rreal - y->resval.rreal) > kTolerance)
                result = vertex < 2 ? 1 : (result == 1 ? 1 : 2);
        }
        if (x || y) return 4;
    }
    // Nodes left over on one side mean a different shape.
    return a || b ? 4 : result;
}

namespace {

// Moves the node's start (at_start) or end onto the cut line a-b.
void CutNode(seg_data* s, section_node* n, bool at_start, const ads_point a, const ads_point b) {
    ads_point x;
    if (IsArc(s)) {
        // An arc can be crossed twice, so the crossing nearer to the present end is taken. Only
        // the angle changes; without a crossing the node stays as it is.
        ads_point near;
        NodePoint(s, n, at_start, near);
        if (CutArc(s->centre, n->start[2], a, b, near, x)) (at_start ? n->start : n->end)[0] = AngleAt(s, x);
        return;
    }
    if (Cross(n->start, n->end, a, b, x)) SetPlan(at_start ? n->start : n->end, x);
}

// The corner of two straight segments with different profiles, solved by the user's answer.
void SolveDifferentCorner(seg_data* s, seg_data* o, const wchar_t* answer) {
    // The first digit is the edge of o, the second that of s (1 for corners 0-1, 2 for corners
    // 2-3). All four crossings must exist, otherwise neither segment is changed.
    ads_point p11, p22, p12, p21;
    const bool ok = Cross(o->corner[0], o->corner[1], s->corner[0], s->corner[1], p11) &&
                    Cross(o->corner[2], o->corner[3], s->corner[2], s->corner[3], p22) &&
                    Cross(o->corner[0], o->corner[1], s->corner[2], s->corner[3], p12) &&
                    Cross(o->corner[2], o->corner[3], s->corner[0], s->corner[1], p21);
    if (!ok) return;
    auto set = [](ads_point a, ads_point b, const ads_point from_a, const ads_point from_b) {
        SetPlan(a, from_a);
        SetPlan(b, from_b);
    };
    if (std::wcscmp(answer, HGetMessage(2, 82)) == 0) {
        // Here o runs through and s butts against it. Take o along x with edges y = 20 and -20,
        // and s going up with edges x = 90 and 110: p12 is farther from o's start than p11, so o
        // ends at x = 110 and s starts at y = 20.
        if (PlanDistance(o->corner[0], p12) >= PlanDistance(o->corner[0], p11)) {
            set(o->corner[1], o->corner[3], p12, p22);
            set(s->corner[0], s->corner[2], p11, p12);
        } else {
            set(o->corner[1], o->corner[3], p11, p21);
            set(s->corner[0], s->corner[2], p21, p22);
        }
        o->flags |= SEG_BASE_KEEPS_END;
    } else if (std::wcscmp(answer, HGetMessage(2, 83)) == 0) {
        // The reverse case, s running through. In the same layout p21 is farther from s's end than
        // p11, so s starts at y = -20 and o stops at x = 90.
        if (PlanDistance(s->corner[1], p21) >= PlanDistance(s->corner[1], p11)) {
            set(o->corner[1], o->corner[3], p11, p21);
            set(s->corner[0], s->corner[2], p21, p22);
        } else {
            set(o->corner[1], o->corner[3], p12, p22);
            set(s->corner[0], s->corner[2], p11, p12);
        }
        s->flags |= SEG_BASE_KEEPS_START;
    } else {
        set(o->corner[1], o->corner[3], p11, p22);
        set(s->corner[0], s->corner[2], p11, p22);
        o->flags |= SEG_BASE_KEEPS_END;
        s->flags |= SEG_BASE_KEEPS_START;
    }
    // The corners now hold the cut lines; each node's line is shortened or extended to them.
    for (section_node* n = Nodes(s); n; n = n->next) CutNode(s, n, true, s->corner[0], s->corner[2]);
    for (section_node* n = Nodes(o); n; n = n->next) CutNode(o, n, false, o->corner[1], o->corner[3]);
}

// The corner of two segments with different profiles where one is an arc: a corner line through the crossing of
// their first nodes (towards the segment's centre, or from the other's), and every node cut by it.
void SolveArcCorner(seg_data* s, seg_data* o) {
    section_node* sn = Nodes(s);
    section_node* on = Nodes(o);
    if (!sn || !on) return;
    ads_point x, toward;
    if (IsArc(s) && IsArc(o)) {
        ads_point p1, p2, near;
        NodePoint(o, on, false, near);
        const int n = CircleCircleInters(o->centre, on->start[2], s->centre, sn->start[2], p1, p2);
        if (n < 1) return;
        CopyPoint(n == 1 || PlanDistance(p1, near) <= PlanDistance(p2, near) ? p1 : p2, x);
        // Between two arcs the corner line runs parallel to the line joining the centres; with one
        // arc it is the radius through the crossing.
        PolarPoint(x, JAngleOf(o->centre, s->centre), 1, toward);
    } else if (!IsArc(o)) {
        if (!CutArc(s->centre, sn->start[2], on->start, on->end, on->end, x)) return;
        CopyPoint(s->centre, toward);
    } else {
        if (!CutArc(o->centre, on->start[2], sn->start, sn->end, sn->start, x)) return;
        CopyPoint(o->centre, toward);
    }
    x[2] = 0;
    for (section_node* n = sn; n; n = n->next) CutNode(s, n, true, x, toward);
    for (section_node* n = on; n; n = n->next) CutNode(o, n, false, x, toward);
    ads_point c;
    // Outer corners are trimmed on a straight segment only; those of an arc stay as the offset
    // step left them.
    if (!IsArc(s)) {
        for (int k : {0, 2}) {
            if (Cross(s->corner[k], s->corner[k + 1], x, toward, c)) SetPlan(s->corner[k], c);
        }
    }
    if (!IsArc(o)) {
        for (int k : {1, 3}) {
            if (Cross(o->corner[k - 1], o->corner[k], x, toward, c)) SetPlan(o->corner[k], c);
        }
    }
}

// The element a run starts or ends on cuts every node of the segment.
void CutByElement(seg_data* s, bool at_start, const seg_data* element) {
    for (section_node* n = Nodes(s); n; n = n->next) {
        ads_point a, b;
        NodePoint(s, n, true, a);
        NodePoint(s, n, false, b);
        ads_point x, near;
        CopyPoint(at_start ? a : b, near);
        bool cut = false;
        if (IsArc(element)) {
            // Two arcs are not cut against each other here, so such a node keeps its angle. A
            // curved element cuts with its left radius, a straight one with its edge from corner 0
            // to 1.
            if (!IsArc(s)) cut = CutArc(element->centre, element->left_radius, a, b, near, x);
        } else {
            cut = IsArc(s) ? CutArc(s->centre, n->start[2], element->corner[0], element->corner[1], near, x)
                           : Cross(a, b, element->corner[0], element->corner[1], x);
        }
        if (!cut) continue;
        if (IsArc(s)) {
            (at_start ? n->start : n->end)[0] = AngleAt(s, x);
        } else {
            SetPlan(at_start ? n->start : n->end, x);
        }
    }
    for (int k : {0, 2}) {
        ads_point x;
        const int i = at_start ? k : k + 1;
        if (!IsArc(s) && !IsArc(element) &&
            Cross(s->corner[k], s->corner[k + 1], element->corner[0], element->corner[1], x))
            SetPlan(s->corner[i], x);
    }
}

// Corresponding nodes mitred: lines meet at their crossing, a line and an arc at the cut, two arcs at their crossing.
void MitreNodes(seg_data* s, seg_data* o) {
    section_node* a = Nodes(o);
    section_node* b = Nodes(s);
    // Pairs nodes by list position. JoinBasementCorner comes here only when the comparison gave 0,
    // so both lists have equal length and matching vertices.
    for (; a && b; a = a->next, b = b->next) {
        ads_point oa, ob, sa, sb, x;
        NodePoint(o, a, true, oa);
        NodePoint(o, a, false, ob);
        NodePoint(s, b, true, sa);
        NodePoint(s, b, false, sb);
        if (!IsArc(o) && !IsArc(s)) {
            // Lines without a crossing, such as parallel ones in a straight run, keep their ends.
            if (Cross(a->start, a->end, b->start, b->end, x)) {
                SetPlan(a->end, x);
                SetPlan(b->start, x);
            }
        } else if (!IsArc(o)) {
            if (CutArc(s->centre, b->start[2], a->start, a->end, ob, x)) {
                SetPlan(a->end, x);
                b->start[0] = AngleAt(s, x);
            }
        } else if (!IsArc(s)) {
            if (CutArc(o->centre, a->start[2], b->start, b->end, sa, x)) {
                SetPlan(b->start, x);
                a->end[0] = AngleAt(o, x);
            }
        } else {
            ads_point p1, p2;
            const int n = CircleCircleInters(o->centre, a->start[2], s->centre, b->start[2], p1, p2);
            if (n >= 1) {
                // Two circles may cross twice; the crossing nearer to the end of the earlier
                // segment is used for both nodes.
                CopyPoint(n == 1 || PlanDistance(p1, ob) <= PlanDistance(p2, ob) ? p1 : p2, x);
                a->end[0] = AngleAt(o, x);
                b->start[0] = AngleAt(s, x);
            }
        }
    }
    if (!IsArc(o) && !IsArc(s)) {
        for (int k : {0, 2}) {
            ads_point x;
            if (Cross(o->corner[k], o->corner[k + 1], s->corner[k], s->corner[k + 1], x)) {
                SetPlan(o->corner[k + 1], x);
                SetPlan(s->corner[k], x);
            }
        }
    }
}

}  // namespace

void JoinBasementCorner(seg_data* s, seg_data* other) {
    // Decides the roles of the arguments: with an attached start, other is the element and s is
    // cut; with an attached end, s is the element and other is cut. Profiles are compared only
    // between two segments of the run.
    const bool at_element = (other->flags & SEG_ATTACHED_END) || (s->flags & SEG_ATTACHED_START);
    int differs = 0;
    if (!at_element) {
        differs = CompareBasementProfiles(Nodes(other), Nodes(s), other->flags, s->flags);
        // The finding is stored on the earlier segment, where DrawBasementJoints looks for it when
        // it picks the joint's layer.
        if (differs == 1) other->flags |= SEG_BASE_LOWER_HEIGHTS;
        if (differs == 2) other->flags |= SEG_BASE_UPPER_HEIGHTS;
        if (differs == 4) other->flags |= SEG_STEP;
    }
    const bool turned = !SameAngle(s->direction, other->direction);
    // Different profiles in one direction need no corner, just the joint line drawn later.
    if (differs && !turned) return;
    if (differs && (IsArc(s) || IsArc(other))) {
        SolveArcCorner(s, other);
        return;
    }
    if (differs) {
        wchar_t answer[kInputTextMax] = L"";
        PromptLine(HGetMessage(2, 97), HGetMessage(2, 79), HGetMessage(2, 80), 1);
        acedInitGet(0, KwordList(HGetMessage(2, 81)));
        // Without a valid keyword the buffer is emptied, so no leftover text is compared as an
        // answer.
        if (acedGetKword(L"", answer) != RTNORM) answer[0] = L'\0';
        SolveDifferentCorner(s, other, answer);
        return;
    }
    if (s->flags & SEG_ATTACHED_START) {
        CutByElement(s, true, other);
    } else if (other->flags & SEG_ATTACHED_END) {
        CutByElement(other, false, s);
    } else {
        MitreNodes(s, other);
    }
}

void UpdateBasementEdges(const seg_data* neighbour, seg_data* s, std::int16_t mode) {
    // Two straight segments in one direction have no mitre, so the drawn ends are still right.
    if (neighbour && SameAngle(neighbour->direction, s->direction) && !IsArc(neighbour) && !IsArc(s)) return;
    for (section_node* n = Nodes(s); n; n = n->next) {
        if (IsArc(s)) {
            // A zero entity name means the node has not been drawn yet.
            if (mode == 2 || (!n->ent[0] && !n->ent[1])) continue;
            double from = n->start[0], to = n->end[0];
            JTransAngle(from, 0, &from);
            JTransAngle(to, 0, &to);
            JSetEntAngles(n->ent, &from, &to, s->arc_dir, nullptr);
        } else if (mode == 2) {
            Vector(n->start, n->end);
        } else if (n->ent[0] || n->ent[1]) {
            ads_point a, b;
            CopyPoint(n->start, a);
            CopyPoint(n->end, b);
            a[2] = b[2] = 0;
            UcsToWcs(a, a);
            UcsToWcs(b, b);
            // The entity is changed in place instead of being drawn anew, which keeps its handle;
            // the group is named after the handle of the first one.
            JSetEntPoints(n->ent, a, b);
        }
    }
}

void DrawBasementJoinLine(const ads_point a, const ads_point b, seg_data* owner, const wchar_t* suffix,
                          std::int16_t mode) {
    if (mode == 2) {
        Vector(a, b);
        return;
    }
    // Set up before the line is made, so that AddToPart can take the new line into the owner's
    // part.
    const new_entities_marker marker(a);
    ads_point wa, wb;
    CopyPoint(a, wa);
    CopyPoint(b, wb);
    wa[2] = wb[2] = 0;
    UcsToWcs(wa, wa);
    UcsToWcs(wb, wb);
    wchar_t layer[kSegLayerSize] = L"";
    if (MakeBasementLayer(suffix, layer) != 0) return;
    // The owner's type code without the arc mark: that of its plan lines (the type may have changed since).
    std::wstring code = wall_params.type_code;
    // Three characters are kept, so "171_A" on an arc's line yields "171".
    if (const section_node* first = Nodes(owner); first && (first->ent[0] || first->ent[1])) {
        wchar_t app[kGroupAppSize];
        std::wcscpy(app, owner->group_app);
        if (const wchar_t* drawn = JGetEntString(first->ent, app, 1000, kGroupAppSize); drawn && drawn[0])
            code = std::wstring(drawn).substr(0, 3);
    }
    resbuf* list =
        acutBuildList(RTDXF0, L"LINE", 8, layer, 10, wa, 11, wb, -3, 1001, owner->group_app, 1000, code.c_str(), 0);
    if (list && acdbEntMake(list) == RTNORM) {
        ads_name ent;
        acdbEntLast(ent);
        acedSSAdd(ent, owner->sel_set, owner->sel_set);
        marker.AddToPart(owner->group_app);
    }
    acutRelRb(list);
}

void DrawBasementJoints(seg_data* e, seg_data* l, std::int16_t mode) {
    const wchar_t* suffix = nullptr;
    // Lower heights take precedence over upper ones, and both over a step or a kept end.
    if (e->flags & SEG_BASE_LOWER_HEIGHTS) {
        suffix = L"24";
    } else if (e->flags & SEG_BASE_UPPER_HEIGHTS) {
        suffix = L"2U";
    } else if ((e->flags & (SEG_STEP | SEG_BASE_KEEPS_END)) || (l->flags & SEG_BASE_KEEPS_START)) {
        suffix = L"2S";
    }
    if (suffix) {
        // After a solved corner one line closes the joint and the rest is skipped. A mitre flags
        // both segments, and this order draws its line once, for the later one.
        if ((l->flags & SEG_BASE_KEEPS_START) && mode != 2) {
            DrawBasementJoinLine(l->corner[0], l->corner[2], l, suffix, mode);
            return;
        }
        if (e->flags & SEG_BASE_KEEPS_END) {
            DrawBasementJoinLine(e->corner[1], e->corner[3], e, suffix, mode);
            return;
        }
        // Without a kept end the shorter of the two end lines is drawn, and the projecting pieces
        // are added below.
        if (PlanDistance(l->corner[0], l->corner[2]) <= PlanDistance(e->corner[1], e->corner[3])) {
            DrawBasementJoinLine(l->corner[0], l->corner[2], l, suffix, mode);
        } else {
            DrawBasementJoinLine(e->corner[1], e->corner[3], e, suffix, mode);
        }
        // The rubber band leaves the marks of the drawn joint alone.
        if (mode != 2) e->flags = static_cast<std::int16_t>(e->flags & ~(SEG_BASE_UPPER_HEIGHTS | SEG_STEP));
    } else {
        // With no flag set, a joint is still needed when width or axis offset changes along a
        // straight run.
        const bool same = std::fabs(e->thickness - l->thickness) < kTolerance &&
                          std::fabs(e->axis_offset - l->axis_offset) < kTolerance;
        if (same || !SameAngle(e->direction, l->direction)) return;
    }
    // Opposite corners farther apart than both widths together mean the ends do not meet, so each
    // is closed by itself. With widths 40 and 60 the limit is about 100.
    const double widths = e->thickness + l->thickness + kTolerance;
    if (PlanDistance(e->corner[1], l->corner[2]) > widths || PlanDistance(e->corner[3], l->corner[0]) > widths) {
        DrawBasementJoinLine(e->corner[1], e->corner[3], e, L"2S", mode);
        DrawBasementJoinLine(l->corner[0], l->corner[2], l, L"2S", mode);
        return;
    }
    for (int k : {0, 2}) {
        // A corner projecting beyond the other end is tied to that end's nearer corner. If e spans
        // -20 to 20 and l spans -30 to 30, lines run from 30 to 20 and from -30 to -20.
        if (!OnSpan(l->corner[k], e->corner[1], e->corner[3])) {
            const double* to = PlanDistance(l->corner[k], e->corner[1]) <= PlanDistance(l->corner[k], e->corner[3])
                                   ? e->corner[1]
                                   : e->corner[3];
            DrawBasementJoinLine(l->corner[k], to, l, L"2S", mode);
        }
    }
    const bool same =
        std::fabs(e->thickness - l->thickness) < kTolerance && std::fabs(e->axis_offset - l->axis_offset) < kTolerance;
    if (same) return;
    // The same from the other side, needed when the axes are shifted: with e from -20 to 20 and l
    // from 0 to 40, the corner at -20 is tied to 0.
    for (int k : {1, 3}) {
        if (!OnSpan(e->corner[k], l->corner[0], l->corner[2])) {
            const double* to = PlanDistance(e->corner[k], l->corner[0]) <= PlanDistance(e->corner[k], l->corner[2])
                                   ? l->corner[0]
                                   : l->corner[2];
            DrawBasementJoinLine(e->corner[k], to, e, L"2S", mode);
        }
    }
}

void DragBasementSegment(seg_data* s, seg_data* previous, const ads_point cursor, bool polar, bool closing) {
    // The old picture is wiped before any exit, so closing, or a cursor on the start point, leaves
    // nothing on screen.
    for (drawn_vector& v : rubber_band) acedGrDraw(v.a, v.b, 0, 0);
    rubber_band.clear();
    if (closing) return;
    ads_point end;
    CopyPoint(cursor, end);
    // In polar mode the direction is fixed and the cursor supplies only the length.
    if (polar) {
        PolarPoint(s->start, s->direction, PlanDistance(s->start, cursor), end);
    } else {
        SnapOrtho(s->start, end);
    }
    // A segment without length has no direction to offset from.
    if (SameInPlan(end, s->start)) return;
    // A copy keeps the record as the input left it; the picture needs only its nodes and edges.
    seg_data copy = *s;
    // The copied pointer still refers to the real segment's nodes, and the rebuild begins by
    // freeing the list it finds, so it must be cleared first.
    copy.section_nodes = nullptr;
    CopyPoint(end, copy.end);
    copy.direction = JAngleOf(copy.start, copy.end);
    // Mode 2 returns before the corner join, so the previous segment's geometry stays untouched
    // while dragging.
    JoinBasementSegment(&copy, previous, 2);
    DrawBasement(&copy, 2);
    // The copy's nodes belong to nobody else and would be lost when the copy goes out of scope.
    FreeSectionNodes(&copy);
}
