// Insulation and packing bands along a picked or drawn border.
#include "sandwich/bands.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "ads.h"
#include "sandwich/application_frame.h"
#include "sandwich/detail_dialogs.h"
#include "sandwich/outline_cleanup.h"
#include "sandwich/sandwich_messages.h"
#include "sandwich/strata_drawing.h"
#include "sandwich/strata_xdata.h"
#include "support/coordinates.h"
#include "support/err.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/parts.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/value_helpers.h"
#include "text_conversion.h"
#include "toolkit/boundary_input.h"
#include "toolkit/default_sets.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/linetypes.h"
#include "toolkit/picked_contour.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"

namespace {

// Serves both as a length in drawing units and as a margin on line parameters.
constexpr double kTol = 0.0001;

// The answer to the erase question, kept for the next: initially keep.
int erase_answer = 0;

contour_vertex* V(const contour& c) { return ContourVertices(c); }

// The index of the next vertex after i that is not an arc middle (the border's vertices end on its last).
int NextVertex(const contour* border, int i) {
    // For vertex, middle, vertex the step from 0 gives 2. From the last vertex it gives count,
    // which callers test for as the end.
    int j = i + 1;
    if (j < border->count && V(*border)[j].type == kContourArcMiddle) ++j;
    return j;
}

// Projects p on d and divides by the squared length, so 1 means one whole d: base (0,0), d (2,0),
// p (3,5) gives 6 / 4 = 1.5. A zero-length d gives 0 instead of a division by zero.
double ParamAlong(const double* p, const double* base, const double* d) {
    const double dd = d[0] * d[0] + d[1] * d[1];
    return dd > 0 ? ((p[0] - base[0]) * d[0] + (p[1] - base[1]) * d[1]) / dd : 0;
}

// The point on the direction line base + t d at the parallel of the segment at offset o: the first side's when it
// lies ahead, else the other side's.
int OffsetOnLine(const double* base, const double* d, const double* start, const double* u, double o, double* out) {
    double found[2][3];
    double param[2];
    for (int side = 0; side < 2; ++side) {
        const double s = side ? -o : o;
        // The first side is to the right of the unit vector u: for u (1,0) and o = 2 the parallel
        // runs 2 below start, and the second pass takes the one 2 above.
        const ads_point q{start[0] + s * u[1], start[1] - s * u[0], 0}, q2{q[0] + u[0], q[1] + u[1], 0};
        const ads_point a{base[0], base[1], 0}, b{base[0] + d[0], base[1] + d[1], 0};
        double t = 0, v = 0;
        // Any status but 3 counts as no crossing, for instance a direction that runs along the
        // segment.
        if (LineInters2D(a, b, q, q2, found[side], t, v) != 3) return -1;
        param[side] = t;
    }
    // From (0,0) with u (1,0) and o = 2, a direction (0,-1) meets the lower parallel at t = 2 and
    // takes it; (0,1) meets it at -2 and takes the upper one. The margin lets offset 0 through,
    // where t may come out slightly below zero.
    const int take = param[0] > -kTol ? 0 : 1;
    out[0] = found[take][0];
    out[1] = found[take][1];
    out[2] = 0;
    return 0;
}

// The ends of the strip across the circle of radius r about c at offset o: the crossing nearer to the end along its
// direction, on r + o when ahead, else on r - o.
int OffsetOnCircle(const double* p, const double* d, const double* c, double r, double o, double* out) {
    double found[2][3];
    double param[2];
    const ads_point a{p[0], p[1], 0}, b{p[0] + d[0], p[1] + d[1], 0}, centre{c[0], c[1], 0};
    for (int k = 0; k < 2; ++k) {
        ads_point x1, x2;
        // Both circles must be met, even though just one of the two points is used.
        if (CircleLineInters(centre, k ? r - o : r + o, a, b, x1, x2) < 0) return -1;
        const double t1 = ParamAlong(x1, p, d), t2 = ParamAlong(x2, p, d);
        // A line usually cuts the circle twice; the smaller parameter is the crossing on p's own
        // side, the other lies across the circle.
        const double* near = std::fabs(t1) <= std::fabs(t2) ? x1 : x2;
        found[k][0] = near[0];
        found[k][1] = near[1];
        param[k] = std::fabs(t1) <= std::fabs(t2) ? t1 : t2;
    }
    // With r = 10 about (0,0), p (10,0) and o = 2, direction (1,0) finds t = 2 on radius 12 and
    // takes (12,0). Direction (-1,0) finds -2 there, so (8,0) on radius 8 is taken.
    const int take = param[0] > -kTol ? 0 : 1;
    out[0] = found[take][0];
    out[1] = found[take][1];
    out[2] = 0;
    return 0;
}

// A strip whose two ends cross each other is twisted.
bool Twisted(const double* a0, const double* aw, const double* b0, const double* bw) {
    ads_point x;
    double t = 0, u = 0;
    const ads_point p1{a0[0], a0[1], 0}, p2{aw[0], aw[1], 0}, p3{b0[0], b0[1], 0}, p4{bw[0], bw[1], 0};
    // Ends that merely meet at a corner are allowed, hence the margins at 0 and 1. Ends
    // (0,0)-(3,1) and (1,0)-(0,1) cross at t = 0.25 and are twisted.
    return LineInters2D(p1, p2, p3, p4, x, t, u) == 3 && t > kTol && t < 1 - kTol;
}

// Side lines of one piece as LINEs or ARCs in colour 3, made one part of a new group; the group's name into app.
int DrawBandSides(const wchar_t* layer, double elevation, const contour* piece, int flags, wchar_t* app) {
    const contour_vertex* v = V(*piece);
    const bool arc = piece->count == 6;
    struct side {
        const contour_vertex *a, *m, *b;
        int bit;
    };
    // Bit 2 draws the side on the border, bit 1 the side at the band's width.
    const side sides[2] = {{&v[0], arc ? &v[1] : nullptr, arc ? &v[2] : &v[1], 2},
                           {arc ? &v[3] : &v[2], arc ? &v[4] : nullptr, arc ? &v[5] : &v[3], 1}};
    ads_name made{0, 0};
    bool any = false;
    for (const side& s : sides) {
        if (!(flags & s.bit)) continue;
        resbuf* data = nullptr;
        if (!s.m) {
            const ads_point a{s.a->x, s.a->y, elevation}, b{s.b->x, s.b->y, elevation};
            data = acutBuildList(RTDXF0, L"LINE", 8, layer, 62, 3, 10, a, 11, b, 0);
        } else {
            const ads_point a{s.a->x, s.a->y, 0}, m{s.m->x, s.m->y, 0}, b{s.b->x, s.b->y, 0};
            ads_point c;
            double r, a1, a2, a3;
            int turning;
            if (CircleFrom3Points(a, m, b, c, r, a1, a2, a3, turning) != 0) continue;
            double start = a1, end = a3;
            // An ARC runs counterclockwise from start to end, so the ends are swapped when the
            // middle point is not on that run: 90 to 0 with middle 45 becomes 0 to 90.
            if (!IsAngleInRange(a2, start, end, -1)) std::swap(start, end);
            const ads_point centre{c[0], c[1], elevation};
            data = acutBuildList(RTDXF0, L"ARC", 8, layer, 62, 3, 10, centre, 40, r, 50, start, 51, end, 0);
        }
        const int status = acdbEntMake(data);
        acutRelRb(data);
        if (status != RTNORM) continue;
        ads_name last;
        // The entity just made is the last in the drawing, which is how its name is obtained.
        acdbEntLast(last);
        // The first side creates the selection set, a later one is added to it.
        acedSSAdd(last, any ? made : nullptr, made);
        any = true;
    }
    if (!any) return -1;
    ads_name first;
    acedSSName(made, 0, first);
    resbuf* handle = acdbEntGet(first);
    // The group is named after the first side's handle (group code 5), which is unique within the
    // drawing.
    std::wstring name = L"$";
    for (resbuf* rb = handle; rb; rb = rb->rbnext)
        if (rb->restype == 5) name += rb->resval.rstring;
    acutRelRb(handle);
    // wcsncpy writes no terminator when the name fills all 20 places, so one is set explicitly.
    std::wcsncpy(app, name.c_str(), 20);
    app[20] = L'\0';
    // An application name must be registered before extended data under it can be attached to an
    // entity, so this comes ahead of the loop below.
    acdbRegApp(app);
    RegisterWallApps();
    MakePartFromSet(app, made);
    ads_name ent;
    for (long i = 0; acedSSName(made, i, ent) == RTNORM; ++i) {
        resbuf* xdata = acutBuildList(-3, 1001, L"QX_WS1", 1070, 1, 1001, app, 1000, L"00", 0);
        resbuf* data = acdbEntGet(ent);
        resbuf* tail = data;
        while (tail->rbnext) tail = tail->rbnext;
        // Extended data goes at the end of the entity's list. Once linked, it is released together
        // with data and must not be released separately.
        tail->rbnext = xdata;
        acdbEntMod(data);
        acutRelRb(data);
    }
    acedSSFree(made);
    return 0;
}

// The default set of a band: border flags, insulation name, width.
struct band_defaults {
    const wchar_t* borders;
    const wchar_t* name;
    const wchar_t* width;
};
// The row is chosen by InsulationBand's packing argument: the first for 0, the second otherwise.
// Starting values are read from these symbols and the new ones written back to them.
const band_defaults kDefaults[2] = {{L"QX_ISOL_BORDERS", L"QX_ISOL_DESC", L"QX_ISOL_WIDTH"},
                                    {L"QX_PACK_BORDERS", L"QX_PACK_DESC", L"QX_PACK_WIDTH"}};

// When the search finds no path, the bare file name is handed over and the host looks for it. The
// caller has to unload the returned id.
int LoadModuleDialogFile(int* id) {
    wchar_t path[165];
    const wchar_t* file = FindEnvFile(L"QX058.DCL", L"QXK", path) == 1 ? path : L"QX058.DCL";
    return ads_load_dialog(file, id) == RTNORM ? 0 : -1;
}

}  // namespace

// Asks until a usable border is given. On 0 the caller owns b->path and must free it; on -1 it has
// already been freed. layer may be null, and then no layer is asked for or read.
int PickBorder(int simple, int min_vertices, picked_border* b, wchar_t* layer, int layer_length) {
    ContourInit(&b->path);
    for (;;) {
        ads_name ent;
        ads_point at;
        bool drawn = false;
        const int status = acedEntSel(HGetMessage(2, 3564), ent, at);
        if (status == RTCAN) {
            ContourFree(&b->path);
            return -1;
        }
        // Anything but a pick or a cancel, such as Enter or a click on empty space, starts drawing
        // a border instead.
        if (status != RTNORM) {
            const int d = DrawContour(ent);
            if (d == -2) {
                ContourFree(&b->path);
                return -1;
            }
            if (d == -1) continue;
            drawn = true;
        }
        // Drops the vertices of a border refused in an earlier round, which would otherwise be
        // joined to the new ones.
        b->path.count = 0;
        double elevation = 0;
        int closed = 0;
        const bool read = ContourFromEntity(ent, &b->path, &elevation, &closed, nullptr, 0) == 0;
        if (!read || b->path.count < min_vertices) {
            acutPrintf(L"\n%s", HGetMessage(2, 3565));
            // A refused border is erased if it was drawn here; a picked entity belongs to the
            // drawing and stays.
            if (drawn) acdbEntDel(ent);
            continue;
        }
        if (simple && !ContourIsSimple(&b->path)) {
            acutPrintf(L"\n%s", HGetMessage(2, 3566));
            if (drawn) acdbEntDel(ent);
            continue;
        }
        b->closed = closed;
        b->entity[0] = ent[0];
        b->entity[1] = ent[1];
        if (drawn) {
            if (layer && AskBorderLayer(layer, layer_length) != 0) {
                acdbEntDel(ent);
                ContourFree(&b->path);
                return -1;
            }
            resbuf org{};
            acedGetVar(L"UCSORG", &org);
            // A drawn border takes its height from the origin of the current UCS, a picked one
            // from the entity.
            b->elevation = org.resval.rpoint[2];
            // A border drawn for this command is marked for erasing without a question.
            b->erase = 1;
        } else {
            if (layer) {
                resbuf* data = acdbEntGet(ent);
                EntLayer(data, layer, layer_length);
                acutRelRb(data);
            }
            b->elevation = elevation;
            const int erase = AskEraseBorder();
            if (erase < 0) {
                ContourFree(&b->path);
                return -1;
            }
            b->erase = erase;
        }
        if (b->closed) {
            // Repeats the first vertex at the end, so that walking from vertex to vertex also
            // covers the closing segment; BandSideDirections counts on this. The vertex is copied
            // first because growing the array may move its storage. The minimum count was tested
            // before this addition.
            const contour_vertex first = V(b->path)[0];
            ArrayAdd(&b->path, sizeof first, &first);
        }
        return 0;
    }
}

void ResetBands() { erase_answer = 0; }

// Repeats until a layer is accepted. A pick that hits nothing asks again, while Enter or cancel
// gives -1; layer may by then hold a name that was refused.
int AskBorderLayer(wchar_t* layer, int length) {
    for (;;) {
        ads_name ent;
        ads_point at;
        const int status = acedEntSel(HGetMessage(2, 3609), ent, at);
        if (status == RTERROR) continue;
        if (status != RTNORM) return -1;
        resbuf* data = acdbEntGet(ent);
        EntLayer(data, layer, length);
        acutRelRb(data);
        // The layer proposed in the question dialog of the common dialog file; without it the layer is taken.
        wchar_t path[165];
        const wchar_t* file = FindEnvFile(L"QUAVEX.DCL", L"QXC", path) == 1 ? path : L"QUAVEX.DCL";
        int dcl = -1;
        if (ads_load_dialog(file, &dcl) != RTNORM) return 0;
        // Starts as accepted, so a dialog that cannot be opened lets the layer through; only the
        // ne button sends the user back to pick another.
        int answer = 1;
        ads_hdlg dialog = nullptr;
        if (ads_new_dialog(L"qc_yes_no60", dcl, nullptr, &dialog) == RTNORM && dialog) {
            const std::wstring question = MessageWithText(3613, layer);
            // Right-aligning to half the length plus 30 puts the middle of the text at column 30:
            // 40 characters get width 50, so 10 spaces and then 20 characters to the middle. From
            // 60 characters on there is no padding.
            const int width = static_cast<int>(question.size() / 2 + 30);
            wchar_t centred[256];
            std::swprintf(centred, 256, L"%*ls", width, question.c_str());
            ads_set_tile(dialog, L"header", HGetMessage(2, 3612));
            ads_set_tile(dialog, L"prmpt", centred);
            ads_action_tile(dialog, L"ano", [](ads_callback_packet* p) { ads_done_dialog(p->dialog, 1); });
            ads_action_tile(dialog, L"ne", [](ads_callback_packet* p) { ads_done_dialog(p->dialog, 0); });
            ads_start_dialog(dialog, &answer);
        }
        ads_unload_dialog(dcl);
        if (answer != 0) return 0;
    }
}

// Returns 1 to erase, 0 to keep and -1 on cancel, which leaves the remembered answer as it was.
int AskEraseBorder() {
    const std::wstring yes = JGetMessage(1, 1, 4), no = JGetMessage(1, 1, 5);
    const std::wstring keywords = yes + L" " + no;
    const wchar_t def = (erase_answer ? yes : no)[0];
    wchar_t prompt[256];
    std::swprintf(prompt, 256, L"\n%ls", HGetMessage(2, 3571));
    std::wstring text = prompt;
    // The message carries a %c for the default's letter. It is replaced by hand, and a message
    // without it is shown unchanged.
    const std::size_t at = text.find(L"%c");
    if (at != std::wstring::npos) text.replace(at, 2, std::wstring(1, def));
    acedInitGet(0, keywords.c_str());
    wchar_t answer[64] = L"";
    const int status = acedGetKword(text.c_str(), answer);
    // Enter repeats the previous answer; flag 0 above is what lets it through.
    if (status == RTNONE) return erase_answer;
    if (status != RTNORM) return -1;
    erase_answer = yes == answer ? 1 : 0;
    return erase_answer;
}

// Enter takes the default, and a typed value becomes the new default as well, which InsulationBand
// then stores. Negative values are asked for again; zero is accepted.
int AskBandWidth(double* width, double* default_width) {
    for (;;) {
        int status = 0;
        const double value = JGetNumber(NumberInput::Dist, HGetMessage(2, 3567), nullptr, *default_width,
                                        static_cast<short>(GetLinPrec() + 1), &status);
        if (status == RTNONE) {
            *width = *default_width;
            return 0;
        }
        if (status != RTNORM) return -1;
        if (value < 0) {
            acutPrintf(L"\n%s", HGetMessage(2, 3568));
            continue;
        }
        *width = *default_width = value;
        return 0;
    }
}

// Fills directions with three doubles for each direction and answers 0, or -1 when the user
// cancels or no directions can be found. The border itself is not changed.
int BandSideDirections(double elevation, int closed, const contour* border, grow_array* directions) {
    for (;;) {
        resbuf ortho{};
        acedGetVar(L"ORTHOMODE", &ortho);
        resbuf zero{nullptr, RTSHORT, {}};
        zero.resval.rint = 0;
        // Ortho mode would force the pick onto an axis from the base point, so it is off for this
        // one question. It is restored before the status is looked at, so a cancel does not leave
        // it off.
        acedSetVar(L"ORTHOMODE", &zero);
        const contour_vertex* v = V(*border);
        const int j = NextVertex(border, 0);
        // The rubber band starts halfway along the first segment, or halfway along its chord when
        // that is an arc. The point prompt works in UCS coordinates, hence the conversion after
        // it.
        const ads_point mid_w{(v[0].x + v[j].x) / 2, (v[0].y + v[j].y) / 2, elevation};
        ads_point base, picked;
        WcsToUcs(mid_w, base);
        acedInitGet(1, nullptr);
        const int status = acedGetPoint(base, HGetMessage(2, 3575), picked);
        acedSetVar(L"ORTHOMODE", &ortho);
        if (status != RTNORM) return -1;
        ads_point world;
        UcsToWcs(picked, world);
        // A closed border repeats its first vertex at its end: the directions go round without it, and the repeated
        // vertex takes the first one's.
        contour open = *border;
        // open is a shallow copy sharing the border's vertices; just its own count is shortened,
        // and it must not be freed.
        if (closed && open.count > 2) --open.count;
        // The loop may come round again after a refused point, so earlier directions are
        // discarded.
        directions->count = 0;
        const int found = VertexDirections(&open, closed, world, directions);
        if (found == 0 && closed && open.count < border->count) {
            // Copied to a local array because adding to directions may move the storage being
            // read.
            const double first[3] = {static_cast<double*>(directions->data)[0],
                                     static_cast<double*>(directions->data)[1],
                                     static_cast<double*>(directions->data)[2]};
            ArrayAdd(directions, sizeof first, first);
        }
        if (found == -1) {
            acutPrintf(L"\n%s", HGetMessage(2, 3579));
            return -1;
        }
        // Here another point may help, so the question is repeated; -1 above ends the command.
        if (found == -2) {
            acutPrintf(L"\n%s", HGetMessage(2, 3572));
            continue;
        }
        return 0;
    }
}

// Builds the strip for the segment starting at vertex i. a0 and b0 lie on the border, aw and bw at
// the band's width, reached along the direction at each end. Answers -1 for segments that are too
// short, ends that cannot be placed and twisted strips.
int BandPiece(const contour* border, int i, const double* d0, const double* d1, double width, contour* piece) {
    const contour_vertex* v = V(*border);
    const bool arc = i + 1 < border->count && v[i + 1].type == kContourArcMiddle;
    const int j = NextVertex(border, i);
    if (j >= border->count) return -1;
    const double p0[3] = {v[i].x, v[i].y, 0}, p1[3] = {v[j].x, v[j].y, 0};
    double a0[3], b0[3], aw[3], bw[3];
    ContourInit(piece);
    if (!arc) {
        const double len = std::hypot(p1[0] - p0[0], p1[1] - p0[1]);
        if (len < kTol) return -1;
        const double u[3] = {(p1[0] - p0[0]) / len, (p1[1] - p0[1]) / len, 0};
        // Width is measured square to the segment, not along the direction, so mitred corners keep
        // the band even: from (0,0) along (1,0) with width 1, direction (1,-1) puts aw at (1,-1),
        // still 1 away from the border.
        if (OffsetOnLine(p0, d0, p0, u, 0, a0) || OffsetOnLine(p1, d1, p0, u, 0, b0) ||
            OffsetOnLine(p0, d0, p0, u, width, aw) || OffsetOnLine(p1, d1, p0, u, width, bw))
            return -1;
        if (Twisted(a0, aw, b0, bw)) return -1;
        // The far side is walked backwards so the four points go round the strip. Edge 0 is then
        // the border side and edge 2 the far side, the two that are marked.
        for (const double* p : {a0, b0, bw, aw}) ContourAddVertex(piece, p[0], p[1], 0, kContourVertex);
        ContourMarkEdges(piece, 0, 2);
        return 0;
    }
    const ads_point q0{p0[0], p0[1], 0}, qm{v[i + 1].x, v[i + 1].y, 0}, q1{p1[0], p1[1], 0};
    ads_point c;
    double r, a1, a2, a3;
    int turning;
    // The width must be smaller than the radius whichever way the band goes, because
    // OffsetOnCircle cuts the inner circle too: radius 3 with width 3 leaves 0 and is refused.
    if (CircleFrom3Points(q0, qm, q1, c, r, a1, a2, a3, turning) != 0 || r < kTol || r - width < kTol) return -1;
    if (OffsetOnCircle(p0, d0, c, r, 0, a0) || OffsetOnCircle(p1, d1, c, r, 0, b0) ||
        OffsetOnCircle(p0, d0, c, r, width, aw) || OffsetOnCircle(p1, d1, c, r, width, bw))
        return -1;
    if (Twisted(a0, aw, b0, bw)) return -1;
    ads_point ma, mb;
    PointOnArc(a0, b0, c, 0.5, turning, ma);
    // The far arc is walked from bw back to aw, against the border's arc, so its turning is
    // reversed.
    PointOnArc(bw, aw, c, 0.5, turning ? 0 : 1, mb);
    ContourAddVertex(piece, a0[0], a0[1], 0, kContourVertex);
    ContourAddVertex(piece, ma[0], ma[1], 0, kContourArcMiddle);
    ContourAddVertex(piece, b0[0], b0[1], 0, kContourVertex);
    ContourAddVertex(piece, bw[0], bw[1], 0, kContourVertex);
    ContourAddVertex(piece, mb[0], mb[1], 0, kContourArcMiddle);
    ContourAddVertex(piece, aw[0], aw[1], 0, kContourVertex);
    // With the arc middles counted, the far side starts at vertex 3 instead of 2.
    ContourMarkEdges(piece, 0, 3);
    return 0;
}

// Draws one piece per segment on the current layer. A failure answers -1 at once, and pieces
// already drawn stay in the drawing.
int DrawBands(composition_layer* layer, const contour* border, const grow_array* directions, int border_flags) {
    // The current colour: BYLAYER, BYBLOCK or its number (a true colour reads as 0).
    wchar_t colour[64] = L"";
    GetSysVar(L"CECOLOR", RTSTR, colour, 64);
    layer->fill_colour = lstrcmpiW(colour, L"BYLAYER") == 0   ? 256
                         : lstrcmpiW(colour, L"BYBLOCK") == 0 ? 0
                                                              : static_cast<int>(std::wcstol(colour, nullptr, 10));
    wchar_t layer_name[kStrataLayerSize] = L"";
    GetSysVar(L"CLAYER", RTSTR, layer_name, kStrataLayerSize);
    resbuf org{};
    acedGetVar(L"UCSORG", &org);
    const double elevation = org.resval.rpoint[2];
    const double* d = static_cast<const double*>(directions->data);
    int k = 0;
    // i jumps over arc middles while k counts segments: vertex, middle, vertex, vertex is visited
    // at i = 0 and 2 with k = 0 and 1, and needs three directions.
    for (int i = 0; NextVertex(border, i) < border->count; i = NextVertex(border, i), ++k) {
        // A piece needs a direction at both its ends, k and k + 1.
        if (k + 1 >= directions->count) return -1;
        contour piece;
        if (BandPiece(border, i, d + 3 * k, d + 3 * (k + 1), layer->width, &piece) != 0) {
            ContourFree(&piece);
            return -1;
        }
        wchar_t group[21] = L"";
        // The sides come before the fill because the group name is made from a side's handle, and
        // the fill is given that name.
        if (border_flags > 0) DrawBandSides(layer_name, elevation, &piece, border_flags, group);
        const int filled = FillContourStratum(layer, -1, 0, &piece, group, layer_name, elevation);
        ContourFree(&piece);
        if (filled != 0) return -1;
    }
    return 0;
}

int InsulationBand(int packing, const wchar_t* list_file) {
    // Sets up the drawing's defaults, so it has to run before they are read below.
    qx058_init();
    const band_defaults& names = kDefaults[packing ? 1 : 0];
    short flags = 0;
    wchar_t name[kInsulationNameSize] = L"";
    const double factor = GetUnitsFactor();
    double width = 0.1;
    DefaultsGetSym(names.borders, RTSHORT, &flags);
    resbuf* desc = nullptr;
    if (acedGetSym(names.name, &desc) == RTNORM && desc && desc->restype == RTSTR)
        std::wcsncpy(name, desc->resval.rstring, 499);
    acutRelRb(desc);
    DefaultsGetSym(names.width, RTREAL, &width);
    // The stored width is free of the drawing's unit factor: 0.1 with factor 1000 is offered as
    // 100. Writing it back with 1 / factor is the counterpart.
    width *= factor;
    RegisterWallApps();
    picked_border border{};
    // Accepts a border that crosses itself, from two vertices up, and asks for no layer, since
    // DrawBands uses the current one. On failure the path is already freed.
    if (PickBorder(0, 2, &border, nullptr, 0) != 0) return -1;
    composition_layer layer;
    DefaultLayer(&layer);
    layer.fill_kind = FILL_INSULATION;
    layer.width_fixed = 1;
    int id = -1;
    int border_flags = flags;
    if (LoadModuleDialogFile(&id) != 0) {
        ContourFree(&border.path);
        return -1;
    }
    DlgStackReset();
    const int chosen = RunInsulationDialog(id, list_file, name, &border_flags);
    // Unloaded before the result is tested, so a cancelled dialog releases the file as well.
    ads_unload_dialog(id);
    if (chosen != 0) {
        ContourFree(&border.path);
        return -1;
    }
    std::wcscpy(layer.insulation, name);
    int answer = -1;
    grow_array directions{0, 0, 10, nullptr};
    // The width is asked first, then the side. Cancelling either leaves the border in place and
    // the stored defaults unchanged.
    if (AskBandWidth(&layer.width, &width) == 0 &&
        BandSideDirections(border.elevation, border.closed, &border.path, &directions) == 0) {
        // Erased only once all questions are answered. The pieces are built from the vertices in
        // border.path, so the entity is no longer needed.
        if (border.erase) acdbEntDel(border.entity);
        acedPrompt(HGetMessage(2, 3603));
        answer = DrawBands(&layer, &border.path, &directions, border_flags);
        if (answer != 0) acutPrintf(L"\n%s", HGetMessage(2, 3579));
        // The defaults are stored even when drawing failed, so the next call offers the same
        // values again.
        flags = static_cast<short>(border_flags);
        resbuf* text = acutBuildList(RTSTR, name, 0);
        acedPutSym(names.name, text);
        acutRelRb(text);
        DefaultsPutSym(names.borders, RTSHORT, &flags, 1);
        // width is the default as AskBandWidth left it, so a newly typed value is what gets
        // stored.
        DefaultsPutSym(names.width, RTREAL, &width, 1 / factor);
    }
    ArrayFree(&directions);
    ContourFree(&border.path);
    return answer;
}
