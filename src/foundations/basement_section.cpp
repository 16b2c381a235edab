// The foundation cross-section command.
#include "foundations/basement_section.h"

#include <array>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>
#include <vector>

#include "ads.h"
#include "foundations/basement_params.h"
#include "foundations/basement_read.h"
#include "foundations/basement_segment.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/result_buffers.h"
#include "support/value_helpers.h"
#include "toolkit/layer_manager_client.h"
#include "toolkit/shared_services.h"
#include "walls/segment_input.h"
#include "walls/segment_record.h"
#include "walls/wall_points.h"

namespace {

// Draws the cross-section of a picked foundation, or places and turns a copy of a cross-section
// that is already drawn. DrawBasementCut reads the pick and goes one of two ways: NewSection drags
// a plain preview and then draws the final lines through DrawBasementSection, while CopySection
// has the parts copied, drags the copies and rewrites their points. The profile travels in
// cut_params. The drag callbacks take their reference points from base_point and placed_point, so
// these must be set before acedDragGen starts. DrawBasementSection works in the UCS, and
// WriteSectionLine converts to WCS.
constexpr double kPi = std::numbers::pi;
const wchar_t* const kAngleApp = L"QX_ANGLE";

// Owns the profile list: DrawBasementCut frees the old list before each read, and NewSection frees
// it once the final section is drawn.
basement_params cut_params{};
// WCS points kept here because the drag callbacks receive just the cursor and the matrix.
ads_point base_point{0, 0, 0};
ads_point placed_point{0, 0, 0};

// Makes a section line from a to b (UCS): kind 3 plain, naming the group after it; 4 the section data added to the
// entity; 5 with the section data; other kinds plain.
void WriteSectionLine(wchar_t* group, const ads_point a, const ads_point b, const wchar_t* code, ads_name ent,
                      int kind) {
    ads_point wa, wb;
    UcsToWcs(a, wa);
    UcsToWcs(b, wb);
    acdbRegApp(kAngleApp);
    // Measured after the conversion, so QX_ANGLE holds the WCS direction from a to b, the value
    // TransformLines later recomputes from the stored end points.
    const double angle = JAngleOf(wa, wb);
    wchar_t layer[kSegLayerSize] = L"";
    if (MakeBasementLayer(L"2U", layer) != 0) return;
    if (kind == 4) {
        // The line made by kind 3 carries no extended data yet, so the list needs its own -3 mark
        // before the group and the angle are appended.
        resbuf* data = acdbEntGet(ent);
        resbuf* tail = data;
        while (tail && tail->rbnext) tail = tail->rbnext;
        if (tail && adsx_buildlist(&tail, -3, 1001, group, 1000, code, 1001, kAngleApp, 1040, angle, kBuildListEnd))
            acdbEntMod(data);
        acutRelRb(data);
        return;
    }
    resbuf* list = kind == 5 ? acutBuildList(RTDXF0, L"LINE", 8, layer, 10, wa, 11, wb, -3, 1001, group, 1000, code,
                                             1001, kAngleApp, 1040, angle, 0)
                             : acutBuildList(RTDXF0, L"LINE", 8, layer, 10, wa, 11, wb, 0);
    // The line is made for kind 3, 5 and plain kinds alike, but just kind 3 hands back the entity
    // and the group name: a handle 1A3 gives "$1A3". The name cannot exist earlier because the
    // handle comes with the entity.
    if (list && acdbEntMake(list) == RTNORM && kind == 3) {
        acdbEntLast(ent);
        wchar_t handle[kHandleTextSize] = L"";
        adsx_enthandle(ent, handle);
        std::swprintf(group, kGroupAppSize, L"$%ls", handle);
        // Extended data can be stored only under a registered application name, so this must
        // precede the kind 4 and 5 calls that use the group.
        acdbRegApp(group);
    }
    acutRelRb(list);
}

// The matrix of a translation.
void Translation(ads_matrix m, double dx, double dy) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1 : 0;
    }
    m[0][3] = dx;
    m[1][3] = dy;
}

int DragMoveSection(ads_point cursor, ads_matrix m) {
    if (!m) return RTNONE;
    ads_point at;
    UcsToWcs(cursor, at);
    // Snapped in WCS against base_point. The preview stands at base_point, so the difference of
    // the two points is the whole movement.
    SnapOrtho(base_point, at);
    Translation(m, at[0] - base_point[0], at[1] - base_point[1]);
    return RTNORM;
}

int DragTurnSection(ads_point cursor, ads_matrix m) {
    if (!m) return RTNONE;
    ads_point at;
    UcsToWcs(cursor, at);
    SnapOrtho(placed_point, at);
    const double a = JAngleOf(placed_point, at), c = std::cos(a), s = std::sin(a);
    // (to the placed point) x (turn by a) x (by minus the base point)
    Translation(m, 0, 0);
    // The last column is chosen so that the base point lands on the placed point. With base (2,0),
    // placed (5,5) and a turn of 90 degrees it becomes (5,3), and the base maps to (0+5, 2+3) =
    // (5,5).
    m[0][0] = c;
    m[0][1] = -s;
    m[1][0] = s;
    m[1][1] = c;
    m[0][3] = placed_point[0] - (c * base_point[0] - s * base_point[1]);
    m[1][3] = placed_point[1] - (s * base_point[0] + c * base_point[1]);
    return RTNORM;
}

// The set's LINEs turned about the centre by the angle and moved by the offset (WCS).
void TransformLines(const ads_name ss, const ads_point centre, double angle, double dx, double dy) {
    // Two passes: the first rewrites the end points, the second reads them back to renew the
    // stored direction. The formula matches DragTurnSection, so with the offset placed minus base
    // the result equals the dragged picture.
    long n = 0;
    acedSSLength(ss, &n);
    const double c = std::cos(angle), s = std::sin(angle);
    for (long i = 0; i < n; ++i) {
        ads_name e;
        if (acedSSName(ss, i, e) != RTNORM) continue;
        resbuf* data = acdbEntGet(e);
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype != 10 && rb->restype != 11) continue;
            double* p = rb->resval.rpoint;
            const double x = p[0] - centre[0], y = p[1] - centre[1];
            p[0] = centre[0] + c * x - s * y + dx;
            p[1] = centre[1] + s * x + c * y + dy;
        }
        acdbEntMod(data);
        acutRelRb(data);
    }
    // The direction kept in QX_ANGLE turns with the line.
    for (long i = 0; i < n; ++i) {
        ads_name e;
        if (acedSSName(ss, i, e) != RTNORM) continue;
        ads_point a, b;
        if (JGetEntPoint(e, nullptr, 10, a) != RTNORM || JGetEntPoint(e, nullptr, 11, b) != RTNORM) continue;
        resbuf all{nullptr, RTSTR, {}};
        all.resval.rstring = const_cast<wchar_t*>(kAngleApp);
        resbuf* data = acdbEntGetX(e, &all);
        bool in_angle = false, changed = false;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            // Each 1001 group starts another application's data, so a real number counts as the
            // direction only while the latest 1001 names QX_ANGLE.
            if (rb->restype == 1001) in_angle = std::wcscmp(rb->resval.rstring, kAngleApp) == 0;
            if (in_angle && rb->restype == 1040) {
                rb->resval.rreal = JAngleOf(a, b);
                changed = true;
            }
        }
        if (changed) acdbEntMod(data);
        acutRelRb(data);
    }
}

short GetOsmode() {
    resbuf rb{};
    return acedGetVar(L"OSMODE", &rb) == RTNORM && rb.restype == RTSHORT ? rb.resval.rint : 0;
}
void SetOsmode(short value) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    acedSetVar(L"OSMODE", &rb);
}

void SetLastPoint(const ads_point p) {
    resbuf rb{};
    rb.restype = RT3DPOINT;
    CopyPoint(p, rb.resval.rpoint);
    acedSetVar(L"LASTPOINT", &rb);
}

// Takes the pick in the UCS and the read angle. The section is drawn twice: as plain lines to
// drag, then with its group and data at the final point.
int NewSection(ads_point pick, double angle) {
    UcsToWcs(pick, base_point);
    // The user's snap setting is replaced during the drag and put back on the error exit as well
    // as the normal one.
    const short osmode = GetOsmode();
    if (!(osmode & 512)) acutPrintf(L"\n%s", HGetMessage(2, 48));
    SetOsmode(512);
    ads_name preview;
    if (acedSSAdd(nullptr, nullptr, preview) != RTNORM) {
        ERR_AT(ERR_NORMAL, L"Unable init sel. set - trans!");
        SetOsmode(osmode);
        return RTERROR;
    }
    ads_name last{0, 0};
    acdbEntLast(last);
    int status = DrawBasementSection(pick, angle - kPi / 2, 9);
    ads_name e{last[0], last[1]};
    // With no entity before the preview there is nothing to step on from, so the walk starts at
    // the first entity of the drawing; otherwise it starts just after the last old one.
    const bool none_before = !last[0] && !last[1];
    if (none_before ? acdbEntNext(nullptr, e) == RTNORM : acdbEntNext(e, e) == RTNORM) {
        do {
            acedSSAdd(e, preview, preview);
        } while (acdbEntNext(e, e) == RTNORM);
    }
    ads_point answer;
    if (status == RTNORM) {
        SetLastPoint(pick);
        status = acedDragGen(preview, (std::wstring(HGetMessage(2, 1404)) + L": ").c_str(), 0, DragMoveSection, answer);
        // The callback snapped its own copy of the cursor, so the returned point needs the same
        // snap to match the picture.
        if (status == RTNORM) SnapOrtho(pick, answer);
    } else {
        acutPrintf(L"\n%s", L"Unable read parameters from basement!");
    }
    EraseSelSet(preview);
    SetOsmode(osmode);
    // The profile's x axis ends up pointing at the passed angle plus 180 degrees, so subtracting
    // 90 here lays it at the read angle plus 90, square to that direction.
    if (status == RTNORM) status = DrawBasementSection(answer, angle - kPi / 2, 6);
    FreeBasementParams(&cut_params.profile);
    return status;
}

int CopySection(ads_name parts) {
    // The temporary zero point lives until the end of this statement, which is enough because a
    // result buffer holds its point by value.
    resbuf* args = acutBuildList(RTSTR, L"qccopy_ss", RTPICKS, parts, RT3DPOINT, std::array<double, 3>{}.data(), 0);
    if (!args) {
        ERR_AT(ERR_FATAL, L"Out of memory!");
        return RTERROR;
    }
    resbuf* result = nullptr;
    const int invoked = acedInvoke(args, &result);
    acutRelRb(args);
    acedSSFree(parts);
    if (invoked != RTNORM || !result || result->restype != RTPICKS) {
        acutRelRb(result);
        ERR_AT(ERR_FATAL, L"Unable doing 'ads_invoke'!");
        return RTERROR;
    }
    ads_name copies{result->resval.rlname[0], result->resval.rlname[1]};
    acedRedraw(copies, 3);
    ads_point base;
    int status = RTNONE;
    // Asks again until a point is given; only a cancel ends the loop without one.
    while (status != RTNORM) {
        status = GetPointPrompt(nullptr, HGetMessage(2, 1542), base);
        if (status == RTCAN) break;
    }
    if (status == RTNORM) {
        UcsToWcs(base, base_point);
        SetLastPoint(base);
        const std::wstring prompt = std::wstring(HGetMessage(2, 1404)) + L": ";
        ads_point answer;
        status = acedDragGen(copies, prompt.c_str(), 0, DragMoveSection, answer);
        if (status == RTNORM) {
            SnapOrtho(base, answer);
            UcsToWcs(answer, placed_point);
        }
    }
    double turn = 0;
    while (status == RTNORM) {
        PromptLine(nullptr, HGetMessage(2, 4), HGetMessage(2, 1531), 0);
        // Bit 128 lets arbitrary typed text through, which the branch below needs to accept a
        // plain number as the turn.
        acedInitGet(128, KwordList(HGetMessage(2, 1541)));
        ads_point at;
        CopyPoint(placed_point, at);
        WcsToUcs(at, at);
        SetLastPoint(at);
        ads_point cursor;
        const int answer = acedDragGen(copies, L"", 0, DragTurnSection, cursor);
        if (answer == RTCAN) {
            status = RTCAN;
            break;
        }
        if (answer == RTKWORD || answer == RTSTR) {
            // Typed text: a number is the turn in degrees, the keyword asks for an angle, anything else asks again.
            wchar_t text[kInputTextMax] = L"";
            acedGetInput(text);
            wchar_t* end = nullptr;
            const double degrees = std::wcstod(text, &end);
            // The whole text must be a number: "90" gives a turn of pi/2, while "90x" leaves *end
            // set and goes to the keyword test.
            if (text[0] && end && !*end && JIsNotNumber(text) == 0) {
                turn = degrees * kPi / 180;
            } else {
                if (text[0] && IsInKeywordList(KwordList(HGetMessage(2, 1541)), text)) {
                    double typed = 0;
                    const int got = GetAngleDef(nullptr, HGetMessage(2, 1541), 0, &typed);
                    if (got == RTNORM || got == RTNONE) {
                        JTransAngle(typed, 0, &typed);
                        // The keyword angle turns the copies in place about the base point and
                        // asks again, so a later turn adds to it.
                        TransformLines(copies, base_point, -typed, 0, 0);
                    }
                }
                continue;
            }
        } else if (answer == RTNORM) {
            ads_point w;
            UcsToWcs(cursor, w);
            SnapOrtho(placed_point, w);
            turn = JAngleOf(placed_point, w);
        }
        // Reached with a typed number, a picked direction or an answer such as Enter, for which
        // turn is still 0 and the copies are just moved.
        TransformLines(copies, base_point, turn, placed_point[0] - base_point[0], placed_point[1] - base_point[1]);
        break;
    }
    acedRedraw(copies, 4);
    acutRelRb(result);
    acedSSFree(copies);
    return status;
}

}  // namespace

int DrawBasementSection(const ads_point point, double angle, int mode) {
    std::vector<std::vector<double>> p;
    for (const profile_node* n = cut_params.profile; n; n = n->next) p.push_back({n->x, n->y});
    // Checked before anything is drawn, since the lower-layer step reads q[2] as well.
    if (p.size() < 3) return RTERROR;
    wchar_t code[8];
    // Type index 2 gives "172_C"; the buffer holds an index of up to three digits.
    std::swprintf(code, std::size(code), L"17%d_C", cut_params.type_index);
    const ads_point p0 = {p[0][0], p[0][1], 0};
    const double d = PlanDistance(p0, point), e = JAngleOf(p0, point);
    const ads_point origin = {0, 0, 0};
    const new_entities_marker marker(origin);
    while (angle > 2 * kPi) angle -= 2 * kPi;
    while (angle < 0) angle += 2 * kPi;
    std::vector<std::vector<double>> q;
    for (const auto& v : p) {
        ads_point at = {v[0] + d * std::cos(e), v[1] + d * std::sin(e), 0};
        const double t = JAngleOf(point, at), r = PlanDistance(point, at);
        // Both forms send the profile's x axis to angle + 180 degrees; the first also mirrors it
        // to keep it upright. At angle 0 a point above (t = 90) goes to 180 - 90 = 90, and at
        // angle 180 to 180 + 90 + 180 = 450, again straight up.
        const double direction = angle > 3 * kPi / 2 || angle < kPi / 2 + 0.0001 ? angle + kPi - t : angle + t + kPi;
        ads_point moved;
        PolarPoint(point, direction, r, moved);
        q.push_back({moved[0], moved[1], 0});
    }
    wchar_t group[kGroupAppSize] = L"";
    ads_name first{0, 0};
    const std::size_t n = q.size();
    for (std::size_t i = 1; i <= n; ++i) {
        const double* a = q[i % n].data();
        const double* b = q[i - 1].data();
        if (i == n) std::swap(a, b);  // the closing line from the last point to the first
        // The first line names the group and is then given its data; the others can carry the
        // group from the start.
        if (mode == 6 && i == 1) {
            WriteSectionLine(group, a, b, code, first, 3);
            WriteSectionLine(group, a, b, code, first, 4);
        } else {
            ads_name ent{0, 0};
            WriteSectionLine(group, a, b, code, ent, mode == 6 ? 5 : 2);
        }
    }
    if (cut_params.lower_layer_width > 0.0001) {
        ads_point across, x;
        const double* q0 = q[0].data();
        const double* q1 = q[1].data();
        PolarPoint(q0, JAngleOf(q0, q1) + kPi / 2, 1, across);
        // The crossing only tells on which side of the first edge the rest of the profile lies.
        // The layer line is that edge moved by the layer width to this side.
        if (JIntersSegments(q0, across, q[2].data(), q[n - 1].data(), nullptr, nullptr, x) == RTNORM) {
            const double toward = JAngleOf(q0, x);
            ads_point a, b;
            PolarPoint(q0, toward, cut_params.lower_layer_width, a);
            PolarPoint(q1, toward, cut_params.lower_layer_width, b);
            ads_name ent{0, 0};
            WriteSectionLine(group, a, b, code, ent, mode == 6 ? 5 : 2);
        }
    }
    // Has to come last: group is empty until the first line is made, and the part takes in the
    // lines drawn since the marker was set up.
    if (mode == 6) marker.MakePart(group);
    return RTNORM;
}

int DrawBasementCut() {
    wchar_t start_base[kLayerBaseSize] = L"";
    InvokeQC_GETVAR_CLAYER(start_base);
    // Forgets which layers were made, so that this command prepares its own again.
    MakeBasementLayer(nullptr, nullptr);
    ads_point pick{0, 0, 0};
    double angle = 0;
    ads_name parts{0, 0};
    wchar_t floor[4] = L"";
    // The floor code is characters 5 and 6 of a layer base of at least seven: "ABCDE01" gives
    // "01". A shorter base yields its first two characters.
    std::wcsncpy(floor, start_base + (std::wcslen(start_base) >= 7 ? 5 : 0), 2);
    FreeBasementParams(&cut_params.profile);
    const int read = ReadBasementFromDrawing(&cut_params, pick, &angle, parts, floor);
    int status = read;
    if (read == RTNORM) {
        status = NewSection(pick, angle);
    } else if (read == RTKWORD) {
        status = CopySection(parts);
    }
    wchar_t now[kLayerBaseSize] = L"";
    InvokeQC_GETVAR_CLAYER(now);
    // Reading the pick may have made another floor current, so the starting floor is activated
    // again when the code differs.
    if (std::wcslen(start_base) >= 7 && std::wcsncmp(now + 5, start_base + 5, 2) != 0)
        JActivateUcs(std::wstring(start_base + 5, 2).c_str());
    return status;
}
