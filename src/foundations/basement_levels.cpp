// Foundation level marks.
#include "foundations/basement_levels.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <numbers>
#include <string>
#include <vector>

#include "ads.h"
#include "foundations/basement_read.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/help_files.h"
#include "support/messages.h"
#include "support/part_recording.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/result_buffers.h"
#include "support/tile_sets.h"
#include "support/value_helpers.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/layer_manager_client.h"
#include "toolkit/shared_services.h"
#include "walls/segment_record.h"
#include "walls/wall_params.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"

namespace {

constexpr double kTolerance = 0.0001;
constexpr double kPi = std::numbers::pi;

// Shared by the whole command. ReadSymbols fills the sizes and flags, PrepareBasementDim adds the
// levels, edges, layer, group and code of the picked wall, and MarkLine and MarkText then read it.
// No mark may be drawn before both have run.
basement_dim dim{};
// The pick in world coordinates. DragDimMark measures the cursor's displacement from it.
ads_point picked_point{0, 0, 0};
// The point the mark refers to, set by each DrawBasementDimMark and read by DragDimMark as the
// fixed end of the rubber band.
ads_point anchor{0, 0, 0};
// Outer corners of the whole mark in the order lower left, upper left, upper right, lower right.
// For a double mark they enclose both boxes.
ads_point corners[4];
// The free end of the band now on the screen. It has to be kept, because the band is erased by
// drawing exactly the same line again.
ads_point band_end{0, 0, 0};
bool band_shown = false;

// The QX_BASE vertices of an entity; false when it has none.
bool ReadTriples(const ads_name ent, std::vector<base_vertex>* out) {
    resbuf app{nullptr, RTSTR, {}};
    app.resval.rstring = const_cast<wchar_t*>(L"QX_BASE");
    resbuf* data = acdbEntGetX(ent, &app);
    // The size is compared with the one on entry, so vertices the caller already had in the vector
    // do not count as found.
    const std::size_t before = out->size();
    ReadBaseVertices(data, out, nullptr);
    acutRelRb(data);
    return out->size() > before;
}

// True when the first application starting with QX_ is QX_BASE and the code does not have _D or _C
// from index 3 on. The code is the last string stored under an application whose name starts with
// a dollar sign, so a code such as 17A passes and 17A_D does not.
bool IsPlanLine(const ads_name e) {
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<wchar_t*>(L"*");
    resbuf* data = acdbEntGetX(e, &all);
    std::wstring first_qx, code, app;
    for (const resbuf* rb = data; rb; rb = rb->rbnext) {
        // Group 1001 opens the data of one application and the 1000 strings after it belong to
        // that application, so the name is remembered while the list is walked.
        if (rb->restype == 1001) {
            app = rb->resval.rstring;
            if (first_qx.empty() && app.starts_with(L"QX_")) first_qx = app;
        }
        if (rb->restype == 1000 && !app.empty() && app[0] == L'$') code = rb->resval.rstring;
    }
    acutRelRb(data);
    const bool marked = code.size() > 3 && (code.compare(3, 2, L"_D") == 0 || code.compare(3, 2, L"_C") == 0);
    return first_qx == L"QX_BASE" && !marked;
}

// Finds the two outermost parallel lines in two steps: the line farthest from an arbitrary first
// one must lie on an outer side, and the line farthest from that is the opposite side. With lines
// at offsets 10, 0, 30 and 40, the start at 10 finds 40, and 40 then finds 0.
void FindOuterBaseLines(const ads_name plan, basement_dim* r) {
    long n = 0;
    acedSSLength(plan, &n);
    std::vector<std::vector<double>> lines;
    for (long i = 0; i < n; ++i) {
        ads_name e;
        ads_point a, b;
        if (acedSSName(plan, i, e) != RTNORM || !IsPlanLine(e)) continue;
        if (JGetEntPoint(e, nullptr, 10, a) != RTNORM || JGetEntPoint(e, nullptr, 11, b) != RTNORM) continue;
        // The picks and the geometry of the mark are in user coordinates, so the line ends are
        // brought there before anything is compared.
        WcsToUcs(a, a);
        WcsToUcs(b, b);
        lines.push_back({a[0], a[1], a[2], b[0], b[1], b[2]});
    }
    if (lines.empty()) return;
    auto mid = [](const std::vector<double>& l, ads_point m) { SetPoint(m, (l[0] + l[3]) / 2, (l[1] + l[4]) / 2, 0); };
    auto dir = [](const std::vector<double>& l) { return std::atan2(l[4] - l[1], l[3] - l[0]); };
    auto farthest = [&](const std::vector<double>& from) {
        ads_point m0;
        mid(from, m0);
        std::size_t best = 0;
        // Starting below zero lets a line at distance 0 win, so a single line is returned as both
        // edges. Of equally distant lines the first is kept.
        double d = -1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Directions are compared with the first line, also after half a turn, because a
            // parallel line may have been drawn from its other end. Lines across the foundation
            // are left out, however far away their middles are.
            if (!SameAngle(dir(lines[i]), dir(lines[0])) && !SameAngle(dir(lines[i]) + kPi, dir(lines[0]))) continue;
            ads_point m;
            mid(lines[i], m);
            if (PlanDistance(m0, m) > d) d = PlanDistance(m0, m), best = i;
        }
        return lines[best];
    };
    const std::vector<double> a = farthest(lines[0]);
    const std::vector<double> b = farthest(a);
    SetPoint(r->edge_a[0], a[0], a[1], 0);
    SetPoint(r->edge_a[1], a[3], a[4], 0);
    SetPoint(r->edge_b[0], b[0], b[1], 0);
    SetPoint(r->edge_b[1], b[3], b[4], 0);
}

void ShowDimMessage(ads_hdlg h, const wchar_t* text) {
    wchar_t cut[51];
    std::wcsncpy(cut, text, 50);
    // wcsncpy writes no terminator when the text has 50 characters or more, so it is set here.
    cut[50] = L'\0';
    if (h) {
        ads_set_tile(h, L"error", cut);
    } else {
        acutPrintf(L"\n%s\n", cut);
    }
}

// Collects what the mark needs from the picked wall. RTREJ means the pick was refused with a
// message and DrawBasementDim asks again; any other status except RTNORM ends the command. The
// second point is written only for a double mark.
int PrepareBasementDim(const ads_name ent, const ads_point pick, ads_point second, basement_dim* r) {
    wchar_t group[kGroupAppSize] = L"$*";
    const std::wstring code = JGetEntString(ent, group, 1000);
    if (group[0] != L'$' || !code.starts_with(L"17") ||
        (code.size() > 3 && (code.compare(3, 2, L"_D") == 0 || code.compare(3, 2, L"_C") == 0))) {
        ShowDimMessage(nullptr, HGetMessage(2, 85));
        return RTREJ;
    }
    std::vector<base_vertex> own;
    if (!ReadTriples(ent, &own)) {
        ShowDimMessage(nullptr, HGetMessage(2, 67));
        return RTREJ;
    }
    // One element less than the array is copied, so the last one keeps the zero from the
    // initialisation of the record and the text stays terminated. The layer is copied in the same
    // way.
    std::wcsncpy(r->group, group, std::size(r->group) - 1);
    std::swprintf(r->code, std::size(r->code), L"%ls_D", code.c_str());
    resbuf* data = acdbEntGet(ent);
    std::wstring layer;
    for (const resbuf* rb = data; rb; rb = rb->rbnext) {
        if (rb->restype == 8) layer = rb->resval.rstring;
    }
    acutRelRb(data);
    // Characters 7 and 8, counted from 0, become 2W: ABCDEFGHIJ turns into ABCDEFG2WJ. A name with
    // fewer than nine characters is kept as it is, since it has no such pair to replace.
    if (layer.size() >= 9) layer.replace(7, 2, L"2W");
    std::wcsncpy(r->layer, layer.c_str(), std::size(r->layer) - 1);
    InvokeQC008E(r->layer, 0, L"", 47);
    ads_point a, b;
    JGetEntPoint(ent, nullptr, 10, a);
    JGetEntPoint(ent, nullptr, 11, b);
    WcsToUcs(a, a);
    WcsToUcs(b, b);
    // The angle used for drawing is kept apart from the setting, so a mark turned along its wall
    // does not change the angle that WriteSymbols stores.
    r->angle = r->angle_setting;
    if (r->flags & DIM_ALONG_ELEMENT) {
        double angle = JAngleOf(a, pick);
        JNormAngle(&angle);
        // Keeps the text readable: directions above 90 and up to 270 degrees are turned by half a
        // turn. 135 degrees becomes 315, 270 becomes 450, which is the same as 90, and 90 itself
        // stays.
        if (angle > kPi / 2 + kTolerance && angle < 3 * kPi / 2 + kTolerance) angle += kPi;
        r->angle = angle;
    }
    tile_sets sets{};
    if (JGetEntTileSets(ent, &sets) != RTNORM) return RTERROR;
    FindOuterBaseLines(sets.set[TILE_PLAN], r);
    // The level: the first vertex 0 or 1 met in the plan lines (none: the pick is refused).
    bool found = false;
    long n = 0;
    acedSSLength(sets.set[TILE_PLAN], &n);
    for (long i = 0; i < n && !found; ++i) {
        ads_name e;
        std::vector<base_vertex> t;
        if (acedSSName(sets.set[TILE_PLAN], i, e) != RTNORM || !ReadTriples(e, &t)) continue;
        for (const base_vertex& v : t) {
            if (v.index == 0 || v.index == 1) {
                r->level = v.height;
                found = true;
                break;
            }
        }
    }
    // The sets are released before the result of the search is tested, so the refusal below does
    // not leave them allocated.
    JFreeTileSets(&sets);
    if (!found) {
        ShowDimMessage(nullptr, HGetMessage(2, 67));
        return RTREJ;
    }
    // A single mark is complete here; only a double one needs the neighbouring wall and its level.
    if (!(r->flags & DIM_DOUBLE)) return RTNORM;
    wchar_t types[kTypeListSize] = L"17";
    ads_name other;
    std::int16_t kind = -3;
    const int status =
        PickWall(types, nullptr, nullptr, HGetMessage(2, 68), nullptr, other, second, &kind, nullptr, nullptr);
    // A status other than RTNORM goes up unchanged. DrawBasementDim then leaves its loop and does
    // not store the settings.
    if (status != RTNORM) return status;
    std::vector<base_vertex> theirs;
    ReadTriples(other, &theirs);
    bool paired = false;
    double best = 0;
    for (const base_vertex& x : own) {
        for (const base_vertex& y : theirs) {
            // The walls meet where a vertex of one and a vertex of the other have indices above 1
            // that differ by one and lie at the same height. The highest such height wins: pairs
            // at -500 and -300 give -300. The paired flag is needed because levels can be
            // negative, and a bare comparison with the starting 0 would reject them.
            if (x.index > 1 && y.index > 1 && std::abs(x.index - y.index) == 1 &&
                std::fabs(x.height - y.height) < kTolerance && (!paired || x.height > best)) {
                best = x.height;
                paired = true;
            }
        }
    }
    if (!paired) {
        ShowDimMessage(nullptr, HGetMessage(2, 69));
        return RTREJ;
    }
    r->second_level = best;
    return RTNORM;
}

// Takes user coordinates and converts them, as a LINE stores world points. Each line carries the
// group and the _D code as extended data, which is how it is later told from the lines of the
// wall.
void MarkLine(const ads_point a, const ads_point b) {
    ads_point wa, wb;
    UcsToWcs(a, wa);
    UcsToWcs(b, wb);
    resbuf* list = acutBuildList(RTDXF0, L"LINE", 8, dim.layer, 10, wa, 11, wb, -3, 1001, dim.group, 1000, dim.code, 0);
    if (list) acdbEntMake(list);
    acutRelRb(list);
}

// A TEXT of the level at the point (UCS): left-justified, or right-justified to the second point.
void MarkText(const wchar_t* text, const ads_point at, const ads_point right) {
    ads_point w, wr;
    UcsToWcs(at, w);
    double angle = dim.angle;
    JTransAngle(angle, 0, &angle);
    resbuf style{};
    std::wstring style_name = L"STANDARD";
    if (acedGetVar(L"TEXTSTYLE", &style) == RTNORM && style.restype == RTSTR) {
        style_name = style.resval.rstring;
        // acedGetVar allocates the string of a text variable and leaves it to the caller to free.
        std::free(style.resval.rstring);
    }
    resbuf* list = nullptr;
    if (right) {
        UcsToWcs(right, wr);
        // Group 72 with 2 justifies to the right, and the text is then placed by the point in
        // group 11. Group 62 with 256 takes the colour of the layer.
        list = acutBuildList(RTDXF0, L"TEXT", 8, dim.layer, 10, w, 11, wr, 40, dim.text_height, 1, text, 50, angle, 7,
                             style_name.c_str(), 72, 2, 62, 256, -3, 1001, dim.group, 1000, dim.code, 0);
    } else {
        list = acutBuildList(RTDXF0, L"TEXT", 8, dim.layer, 10, w, 40, dim.text_height, 1, text, 50, angle, 7,
                             style_name.c_str(), 62, 256, -3, 1001, dim.group, 1000, dim.code, 0);
    }
    if (list) acdbEntMake(list);
    acutRelRb(list);
}

// Whether the segment p-q crosses the segment a-b.
bool Crosses(const ads_point p, const ads_point q, const ads_point a, const ads_point b) {
    // Non-zero flags limit the intersection to the segments themselves, unlike the null flags used
    // for the anchor in DrawBasementDimMark, where the lines are extended.
    const short on = 1;
    ads_point x;
    return JIntersSegments(p, q, a, b, &on, &on, x) == RTNORM;
}

// Draws the mark with its text starting at place. Mode 9 is the preview for dragging; mode 6 is
// the final mark, which also gets its leader, is added to the part and is grouped. Both modes set
// anchor and corners, so the preview must be drawn before DragDimMark runs.
int DrawBasementDimMark(const ads_point pick, const ads_point second, const ads_point place, int mode) {
    ads_point p{place[0], place[1], 0};
    wchar_t text[40];
    FormatLevelText(dim.level, text);
    const double c = std::cos(dim.angle), s = std::sin(dim.angle);
    // acedTextBox measures the text as if it stood unrotated at the origin, so its corners are
    // offsets that still have to be turned and moved to the insertion point.
    resbuf* box_text = acutBuildList(RTDXF0, L"TEXT", 1, text, 40, dim.text_height, 0);
    ads_point lo{0, 0, 0}, hi{0, 0, 0};
    acedTextBox(box_text, lo, hi);
    acutRelRb(box_text);
    const double width = hi[0] - lo[0], height = hi[1] - lo[1];
    // The margin above and below the text. A text height of 2.5 with the rate 1.4 gives 2.5 * 0.4
    // / 2 = 0.5; a fixed box height of 3 gives (3 - 2.5) / 2 = 0.25.
    const double mv = dim.flags & DIM_HEIGHT_BY_TEXT ? dim.text_height * (dim.box_rate - 1) / 2
                                                     : (dim.box_height - dim.text_height) / 2;
    // The margin at each side: a tenth of the text width, or half of what a fixed box leaves over.
    // A text 10 wide in a box of 18 gets 4 on each side.
    const double mh = dim.flags & DIM_WIDTH_BY_TEXT ? width * 0.2 / 2 : (dim.box_width - width) / 2;
    // The corners of the text box along the angle: lower left, upper left, upper right, lower right.
    auto at = [&](double x, double y, ads_point out) { SetPoint(out, p[0] + x * c - y * s, p[1] + x * s + y * c, 0); };
    ads_point ll, ul, ur, lr;
    at(lo[0] - mh, lo[1] - mv, ll);
    at(lo[0] - mh, lo[1] + height + mv, ul);
    at(lo[0] + width + mh, lo[1] + height + mv, ur);
    at(lo[0] + width + mh, lo[1] - mv, lr);
    // The full height of one box, and so the step from the lower box to the upper one of a double
    // mark.
    const double frame = height + 2 * mv;
    ads_point x1, x2;
    if (dim.flags & DIM_DOUBLE) {
        CopyPoint(pick, x1);
        CopyPoint(second, x2);
    } else {
        ads_point across;
        // One unit square to the edge. Only its direction matters, because the intersections below
        // extend both lines.
        PolarPoint(pick, JAngleOf(dim.edge_a[0], dim.edge_a[1]) + kPi / 2, 1, across);
        if (JIntersSegments(pick, across, dim.edge_a[0], dim.edge_a[1], nullptr, nullptr, x2) != RTNORM)
            CopyPoint(pick, x2);
        if (JIntersSegments(pick, across, dim.edge_b[0], dim.edge_b[1], nullptr, nullptr, x1) != RTNORM)
            CopyPoint(pick, x1);
    }
    // For a double mark this is the middle between the two picks. For a single one it is the
    // middle of the foundation at the pick: with edges at y = 0 and y = 400, a pick at (50, 100)
    // meets them at (50, 0) and (50, 400) and gives (50, 200). An edge that is not met is replaced
    // by the pick.
    MidPointOf(x1, x2, anchor);
    anchor[2] = 0;
    ads_point top_left, top_right;
    CopyPoint(ul, top_left);
    CopyPoint(ur, top_right);
    if (dim.flags & DIM_DOUBLE) {
        PolarPoint(ul, dim.angle + kPi / 2, frame, top_left);
        PolarPoint(ur, dim.angle + kPi / 2, frame, top_right);
    }
    CopyPoint(ll, corners[0]);
    CopyPoint(top_left, corners[1]);
    CopyPoint(top_right, corners[2]);
    CopyPoint(lr, corners[3]);
    const ads_point origin{0, 0, 0};
    // Has to be created before the first entity of the mark, since everything made after it is
    // taken as belonging to the mark.
    const new_entities_marker marker(origin);
    MarkText(text, p, nullptr);
    if (dim.flags & DIM_DOUBLE) {
        wchar_t upper[40];
        FormatLevelText(dim.second_level, upper);
        ads_point p2, q;
        PolarPoint(p, dim.angle + kPi / 2, frame, p2);
        PolarPoint(ur, dim.angle + kPi / 2, frame - mv, q);
        PolarPoint(q, dim.angle + kPi, mh, q);
        MarkText(upper, p2, q);
        // Only three sides are drawn for the upper box; its lower side is the top of the lower
        // box, drawn below in both cases.
        MarkLine(ul, top_left);
        MarkLine(ur, top_right);
        MarkLine(top_left, top_right);
    }
    MarkLine(ll, ul);
    MarkLine(ul, ur);
    MarkLine(ur, lr);
    MarkLine(lr, ll);
    if (mode == 6) {
        int nearest = 0;
        for (int k = 1; k < 4; ++k) {
            if (PlanDistance(corners[k], anchor) < PlanDistance(corners[nearest], anchor)) nearest = k;
        }
        bool outside = false;
        for (const auto& corner : corners) {
            // The outline is made of the two outer edges and the two lines joining their ends. The
            // anchor lies between the edges, so a line from it to a corner that crosses the
            // outline shows that the box reaches outside. Only then are the leader and its dot
            // drawn.
            outside = outside || Crosses(anchor, corner, dim.edge_a[0], dim.edge_a[1]) ||
                      Crosses(anchor, corner, dim.edge_b[0], dim.edge_b[1]) ||
                      Crosses(anchor, corner, dim.edge_a[0], dim.edge_b[0]) ||
                      Crosses(anchor, corner, dim.edge_a[1], dim.edge_b[1]);
        }
        if (outside) {
            MarkLine(anchor, corners[nearest]);
            const double size = dim.scale * GetUnitsFactor() / 1000;
            ads_point centre;
            CopyPoint(anchor, centre);
            // An inner diameter of 0 makes a filled dot. Its outer diameter is one millimetre on
            // paper at the drawing scale.
            acedCommand(RTSTR, L"_.DONUT", RTREAL, 0.0, RTREAL, size, RTPOINT, centre, RTSTR, L"", 0);
            ads_name dot;
            // The command draws on the current layer, so the new entity is fetched and its layer
            // replaced by that of the mark. The old string is freed and a new one allocated
            // because acutRelRb will free whatever the list holds.
            if (acdbEntLast(dot) == RTNORM) {
                resbuf* data = acdbEntGet(dot);
                for (resbuf* rb = data; rb; rb = rb->rbnext) {
                    if (rb->restype == 8) {
                        std::free(rb->resval.rstring);
                        rb->resval.rstring = ::wcsdup(dim.layer);
                    }
                }
                acdbEntMod(data);
                acutRelRb(data);
            }
        }
        marker.AddToPart(dim.group);
        ads_name made;
        if (acedSSAdd(nullptr, nullptr, made) != RTNORM) {
            ERR_AT(ERR_FATAL, L"Unable init sel. set!");
            return RTERROR;
        }
        // Steps from the entity noted by the marker to the end of the drawing, which collects the
        // texts, lines and dot just made.
        ads_name e{marker.ent[0], marker.ent[1]};
        while (acdbEntNext(e, e) == RTNORM) acedSSAdd(e, made, made);
        // The asterisk as a name creates an unnamed group, so marks never collide over group
        // names.
        acedCommand(RTSTR, L"_.-GROUP", RTSTR, L"_CREATE", RTSTR, L"*", RTSTR, L"", RTPICKS, made, RTSTR, L"", 0);
        acedSSFree(made);
    }
    return RTNORM;
}

// Called by acedDragGen for each cursor position. It fills the matrix with a pure shift from the
// pick to the cursor and keeps a band from the anchor to the nearest corner of the shifted box.
int DragDimMark(ads_point cursor, ads_matrix m) {
    if (!m) return RTNONE;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1 : 0;
    }
    m[0][3] = cursor[0] - picked_point[0];
    m[1][3] = cursor[1] - picked_point[1];
    // Colour -1 draws by inverting the screen, so drawing the old band once more removes it. This
    // must happen before band_end changes.
    if (band_shown) acedGrDraw(band_end, anchor, -1, 0);
    ads_point moved[4];
    int nearest = 0;
    for (int k = 0; k < 4; ++k) {
        SetPoint(moved[k], corners[k][0] + m[0][3], corners[k][1] + m[1][3], 0);
        // The nearest corner is searched again at each position, so the band changes corners as
        // the box is moved around the anchor.
        if (PlanDistance(moved[k], anchor) < PlanDistance(moved[nearest], anchor)) nearest = k;
    }
    CopyPoint(moved[nearest], band_end);
    acedGrDraw(band_end, anchor, -1, 0);
    band_shown = true;
    return RTNORM;
}

// The symbols kept between runs: scaled lengths, the rate, the angle and the flags.
struct dim_symbol {
    const wchar_t* name;
    double* value;
    double fallback;
};

// Drawing units for one millimetre on paper. At scale 50 with 1000 units to the metre it is 50 *
// 1000 / 1000 = 50, so a text height of 2.5 becomes 125.
double Scale() { return dim.scale * GetUnitsFactor() / 1000; }

// Loads the settings into dim. The scale must come first, because the lengths below are multiplied
// by Scale(). A symbol that is unset or of another type gives its default.
void ReadSymbols() {
    auto get = [](const wchar_t* name, resbuf** out) { return acedGetSym(name, out) == RTNORM && *out; };
    resbuf* rb = nullptr;
    dim.scale = 1;
    if (get(L"QXMER", &rb) && rb->restype == RTSHORT && rb->resval.rint > 0) dim.scale = rb->resval.rint;
    acutRelRb(rb);
    // Cleared after each release, so a failed read of the next symbol cannot hand the same list to
    // acutRelRb again.
    rb = nullptr;
    dim.flags = 450;
    if (get(L"qx_text_flag", &rb) && rb->restype == RTSHORT) dim.flags = rb->resval.rint;
    acutRelRb(rb);
    rb = nullptr;
    // Without the symbol the flags keep what they say.
    if (get(L"qx_text_by_scale", &rb) && rb->restype == RTSHORT) {
        // The symbol is inverted: 1 means not by scale and any other number means by scale. When
        // present it overrides the bit read from qx_text_flag; WriteSymbols writes both to agree.
        const bool by_scale = rb->resval.rint != 1;
        dim.flags = static_cast<std::int16_t>(by_scale ? dim.flags | DIM_BY_SCALE : dim.flags & ~DIM_BY_SCALE);
    }
    acutRelRb(rb);
    auto real = [&](const wchar_t* name, double fallback) {
        resbuf* v = nullptr;
        double x = fallback;
        if (acedGetSym(name, &v) == RTNORM && v && v->restype == RTREAL) x = v->resval.rreal;
        acutRelRb(v);
        return x;
    };
    dim.text_height = Scale() * real(L"qx_text_high_scale", 2.5);
    dim.box_height = Scale() * real(L"acad_var_dim_box_height", 3);
    dim.box_width = Scale() * real(L"acad_var_dim_box_width", 18);
    dim.box_rate = real(L"acad_var_dim_box_rate", 1.4);
    dim.angle_setting = real(L"acad_var_dim_angle", 0);
}

// Lengths are divided by the scale again, so the symbols hold paper sizes: 125 at scale 50 is
// stored as 2.5. A later run at another scale then gets the same size on paper.
void WriteSymbols() {
    auto put_real = [](const wchar_t* name, double x) {
        resbuf rb{nullptr, RTREAL, {}};
        rb.resval.rreal = x;
        acedPutSym(name, &rb);
    };
    auto put_short = [](const wchar_t* name, int x) {
        resbuf rb{nullptr, RTSHORT, {}};
        rb.resval.rint = static_cast<short>(x);
        acedPutSym(name, &rb);
    };
    put_short(L"qx_text_flag", dim.flags);
    put_short(L"qx_text_by_scale", dim.flags & DIM_BY_SCALE ? 0 : 1);
    put_real(L"qx_text_high_scale", dim.text_height / Scale());
    put_real(L"acad_var_dim_box_height", dim.box_height / Scale());
    put_real(L"acad_var_dim_box_width", dim.box_width / Scale());
    put_real(L"acad_var_dim_box_rate", dim.box_rate);
    put_real(L"acad_var_dim_angle", dim.angle_setting);
}

// The settings dialog basement_dim_dlg.
basement_dim work{};
help_ref dim_help{};

void DimSetReal(ads_hdlg h, const wchar_t* key, double v, short decimals) {
    ads_set_tile(h, key, JRealToStr(v, decimals));
}

// Fills the tiles from work and enables just the edits that the flags leave in use. The flag and
// type callbacks call it after each change, so the enabled fields follow the switches. The angle
// is kept in radians and shown in degrees.
void DimTiles(ads_hdlg h) {
    ads_set_tile(h, L"header", HGetMessage(2, 72));
    DimSetReal(h, L"dimension_height", work.text_height, GetLinPrec());
    DimSetReal(h, L"base_dim_height_edit", work.box_height, GetLinPrec());
    DimSetReal(h, L"base_dim_width_edit", work.box_width, GetLinPrec());
    DimSetReal(h, L"base_dim_height_by_text_edit", work.box_rate, 1);
    DimSetReal(h, L"dim_rot_edit", work.angle_setting * 180 / kPi, 1);
    ads_set_tile(h, L"type_dim_double", work.flags & DIM_DOUBLE ? L"1" : L"0");
    ads_set_tile(h, L"type_dim_simple", work.flags & DIM_DOUBLE ? L"0" : L"1");
    ads_set_tile(h, L"dim_rot_by_base", work.flags & DIM_ALONG_ELEMENT ? L"1" : L"0");
    ads_set_tile(h, L"base_dim_height_by_text_togg", work.flags & DIM_HEIGHT_BY_TEXT ? L"1" : L"0");
    ads_set_tile(h, L"base_dim_width_by_text_togg", work.flags & DIM_WIDTH_BY_TEXT ? L"1" : L"0");
    ads_mode_tile(h, L"dim_rot_edit", work.flags & DIM_ALONG_ELEMENT ? MODE_DISABLE : MODE_ENABLE);
    ads_mode_tile(h, L"base_dim_height_edit", work.flags & DIM_HEIGHT_BY_TEXT ? MODE_DISABLE : MODE_ENABLE);
    ads_mode_tile(h, L"base_dim_width_edit", work.flags & DIM_WIDTH_BY_TEXT ? MODE_DISABLE : MODE_ENABLE);
    ads_mode_tile(h, L"base_dim_height_by_text_edit", work.flags & DIM_HEIGHT_BY_TEXT ? MODE_ENABLE : MODE_DISABLE);
}

// The bit is a template argument because the action table holds plain functions without data of
// their own.
template <std::int16_t Bit>
void OnFlag(ads_callback_packet* p) {
    work.flags ^= Bit;
    DimTiles(p->dialog);
}
template <bool Double>
void OnType(ads_callback_packet* p) {
    // Sets or clears the bit instead of flipping it, so choosing the active type again changes
    // nothing.
    work.flags = static_cast<std::int16_t>(Double ? work.flags | DIM_DOUBLE : work.flags & ~DIM_DOUBLE);
    DimTiles(p->dialog);
}

// An edited value, confirmed with Enter or left: refused when it is not a number in range or fails the test
// (message), else stored.
void EditValue(ads_callback_packet* p, const wchar_t* key, double* value, double minimum, short message,
               double factor) {
    // Other reasons, such as single keystrokes, are ignored, so a half-typed number is not
    // refused.
    if (p->reason != CBR_SELECT && p->reason != CBR_LOST_FOCUS) return;
    double typed = 0;
    // A non-zero result is the number of the message to show. The stored value stays as it was and
    // the focus returns to the field.
    if (const short why = JReadTypedNumber(p->value, &typed)) {
        ads_mode_tile(p->dialog, key, MODE_SETFOCUS);
        ShowDimMessage(p->dialog, HGetMessage(2, why));
        return;
    }
    // The factor converts to the stored unit before the range test, so the minimum is given in
    // that unit. An angle typed as 45 is stored as about 0.785.
    const double x = typed * factor;
    if (x < minimum) {
        ads_mode_tile(p->dialog, key, MODE_SETFOCUS);
        ads_mode_tile(p->dialog, L"accept", MODE_DISABLE);
        ShowDimMessage(p->dialog, HGetMessage(2, message));
        return;
    }
    *value = x;
    ShowDimMessage(p->dialog, L"");
    ads_mode_tile(p->dialog, L"accept", MODE_ENABLE);
}
// The tolerance as minimum refuses a text height of zero, while the box sizes below accept zero.
void OnTextHeight(ads_callback_packet* p) { EditValue(p, L"dimension_height", &work.text_height, kTolerance, 2096, 1); }
void OnBoxHeight(ads_callback_packet* p) { EditValue(p, L"base_dim_height_edit", &work.box_height, 0, 65, 1); }
void OnBoxWidth(ads_callback_packet* p) { EditValue(p, L"base_dim_width_edit", &work.box_width, 0, 66, 1); }
void OnBoxRate(ads_callback_packet* p) {
    EditValue(p, L"base_dim_height_by_text_edit", &work.box_rate, kTolerance, 2096, 1);
}
// The huge negative minimum leaves the angle without a lower limit in practice.
void OnAngle(ads_callback_packet* p) { EditValue(p, L"dim_rot_edit", &work.angle_setting, -1e300, 2748, kPi / 180); }

// The status becomes the result of DlgRun. The pick buttons use 3 to 6 to close the dialog, so
// that RunBasementDimDialog can ask in the drawing and open it again.
template <int Status>
void Done(ads_callback_packet* p) {
    ads_done_dialog(p->dialog, Status);
}
void OnDimHelp(ads_callback_packet*) { ShowHelp(&dim_help); }

int InitBasementDimDialog(ads_hdlg h, void*) {
    DimTiles(h);
    static const struct {
        const wchar_t* key;
        CLIENTFUNC action;
    } kActions[] = {
        {L"accept", Done<1>},
        {L"cancel", Done<0>},
        {L"base_dim_end", Done<8>},
        {L"help", OnDimHelp},
        {L"type_dim_simple", OnType<false>},
        {L"type_dim_double", OnType<true>},
        {L"rate_toggle", OnFlag<DIM_BY_SCALE>},
        {L"base_dim_height_by_text_togg", OnFlag<DIM_HEIGHT_BY_TEXT>},
        {L"base_dim_width_by_text_togg", OnFlag<DIM_WIDTH_BY_TEXT>},
        {L"dim_rot_by_base", OnFlag<DIM_ALONG_ELEMENT>},
        {L"dimension_height", OnTextHeight},
        {L"base_dim_height_edit", OnBoxHeight},
        {L"base_dim_width_edit", OnBoxWidth},
        {L"base_dim_height_by_text_edit", OnBoxRate},
        {L"dim_rot_edit", OnAngle},
        {L"height_text_butt", Done<3>},
        {L"base_dim_height_butt", Done<4>},
        {L"base_dim_width_butt", Done<5>},
        {L"dim_rot_butt", Done<6>},
    };
    for (const auto& a : kActions) ads_action_tile(h, a.key, a.action);
    dim_help = help_ref{};
    std::swprintf(dim_help.topic, std::size(dim_help.topic), L"%lu", 100720ul);
    return 0;
}

// A length asked in the drawing until it is above the tolerance and in the range of typed numbers (message when not).
void AskLength(double* value, short prompt, short refusal) {
    for (;;) {
        // Starts from the current value, which is also the default offered. A cancelled question
        // leaves the value unchanged.
        double x = *value;
        const int status = GetDistDef(nullptr, HGetMessage(2, prompt), *value, &x);
        if (status != RTNORM && status != RTNONE) return;
        const short why = x > kTolerance ? JCheckTypedNumber(x) : refusal;
        if (!why) {
            *value = x;
            return;
        }
        RefuseAnswer(HGetMessage(2, why), nullptr);
    }
}

// Edits a copy, which survives the closing and reopening for picks and reaches dim only through
// statuses 1 and 8. Cancelling therefore also drops values picked on the way. The result -1 tells
// DrawBasementDim to end the command; 0 goes on with the next pick.
int RunBasementDimDialog() {
    work = dim;
    for (;;) {
        ads_hdlg handle = nullptr;
        DlgStackReset();
        const int status =
            DlgRun(wall_dcl_id, &handle, L"basement_dim_dlg", NULLCB, InitBasementDimDialog, nullptr, nullptr, nullptr);
        switch (status) {
            case 1:
                dim = work;
                return 0;
            case 8:
                dim = work;
                return -1;
            case 3:
                AskLength(&work.text_height, 73, 74);
                break;
            case 4:
                AskLength(&work.box_height, 75, 76);
                break;
            case 5:
                AskLength(&work.box_width, 77, 78);
                break;
            case 6: {
                double a = work.angle_setting;
                GetAngleDef(nullptr, HGetMessage(2, 1531), work.angle_setting, &a);
                while (a > 2 * kPi) a -= 2 * kPi;
                while (a < -kTolerance) a += 2 * kPi;
                // The loops above bring the angle into one full turn, so -90 degrees becomes 270.
                work.angle_setting = a;
                break;
            }
            default:
                return 0;
        }
    }
}

}  // namespace

void ResetBasementLevels() {
    dim = basement_dim{};
    band_shown = false;
}

void FormatLevelText(double level, wchar_t (&text)[40]) {
    // The level is in drawing units and is printed in metres: -1200 at 1000 units to the metre is
    // -1.2.
    const double metres = level / GetUnitsFactor();
    // A level that rounds to zero prints as plus-minus zero, never as "-0.000".
    const double shown = std::fabs(metres) < 0.0005 ? 0.0 : metres;
    // The %%p is passed as an argument and not written in the format, so both percent signs reach
    // the text, where AutoCAD shows them as a plus-minus sign.
    std::swprintf(text, std::size(text), L"%ls%ls", std::fabs(level) < kTolerance ? L"%%p" : L"", JRealToStr(shown, 3));
}

// Each round picks a wall, measures it, draws a preview, lets it be dragged, erases it and draws
// the final mark at the chosen place. A keyword or a cancelled pick ends the loop normally.
int DrawBasementDim() {
    wchar_t start_base[kLayerBaseSize] = L"";
    InvokeQC_GETVAR_CLAYER(start_base);
    ReadSymbols();
    int result = RTNORM;
    for (;;) {
        const std::wstring keywords = HGetMessage(2, 2518);
        PromptLine(HGetMessage(1, 1), keywords.c_str(), HGetMessage(2, 70), 1);
        wchar_t types[kTypeListSize] = L"17";
        ads_name ent;
        ads_point pick;
        std::int16_t kind = -3;
        wchar_t floor[4] = L"";
        if (std::wcslen(start_base) >= 7) std::wcsncpy(floor, start_base + 5, 2);
        const int status =
            PickWall(types, nullptr, nullptr, L"", nullptr, ent, pick, &kind, nullptr, KwordList(keywords.c_str()));
        if (status == RTKWORD || status == RTCAN) break;
        // This status of the pick opens the settings. The next round uses the new values at once,
        // as they are already in dim.
        if (status == RTERROR) {
            if (RunBasementDimDialog() == -1) break;
            continue;
        }
        if (status != RTNORM) continue;
        if (std::wcslen(types) > 3) continue;
        UcsToWcs(pick, picked_point);
        ads_point second{0, 0, 0};
        const int prepared = PrepareBasementDim(ent, pick, second, &dim);
        if (prepared == RTREJ) continue;
        if (prepared != RTNORM) {
            result = prepared;
            break;
        }
        ads_name preview;
        if (acedSSAdd(nullptr, nullptr, preview) != RTNORM) {
            ERR_AT(ERR_NORMAL, L"Unable init sel. set - trans!");
            continue;
        }
        ads_name last{0, 0};
        // Notes the last entity before the preview is drawn, so that all entities after it can be
        // collected for dragging and erasing.
        acdbEntLast(last);
        // The preview stands at the pick itself, so the shift computed by DragDimMark is also the
        // way from the preview to the final place.
        DrawBasementDimMark(pick, second, pick, 9);
        ads_name e{last[0], last[1]};
        while (acdbEntNext(e, e) == RTNORM) acedSSAdd(e, preview, preview);
        acutPrintf(L"\n");
        // A band left from the previous mark must not be drawn again, as inverting a line that is
        // no longer there would make it appear.
        band_shown = false;
        resbuf lp{};
        lp.restype = RT3DPOINT;
        CopyPoint(pick, lp.resval.rpoint);
        // Makes the pick the base for relative input while the place is asked.
        acedSetVar(L"LASTPOINT", &lp);
        ads_point place;
        const int dragged = acedDragGen(preview, HGetMessage(2, 71), 0, DragDimMark, place);
        // Erased before the status is looked at, so a cancelled drag leaves no preview in the
        // drawing.
        EraseSelSet(preview);
        // The result stays RTNORM here, so changed settings are still stored when the drag is
        // cancelled.
        if (dragged != RTNORM) break;
        DrawBasementDimMark(pick, second, place, 6);
    }
    if (result == RTNORM) WriteSymbols();
    wchar_t now[kLayerBaseSize] = L"";
    InvokeQC_GETVAR_CLAYER(now);
    // When the two characters at index 5 of the current layer base differ from those at the start,
    // the starting pair is activated again. A starting base shorter than seven characters has no
    // such pair and is skipped.
    if (std::wcslen(start_base) >= 7 && std::wcsncmp(now + 5, start_base + 5, 2) != 0)
        JActivateUcs(std::wstring(start_base + 5, 2).c_str());
    return result;
}
