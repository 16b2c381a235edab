// Erasing walls by a polygon: the selection, the polygon input and the cuts at its edges.
#include "walls/erase_by_polygon.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <string>
#include <utility>

#include "ads.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/layer_states.h"
#include "support/messages.h"
#include "support/parts.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "support/tile_sets.h"
#include "support/vector_math.h"
#include "toolkit/shared_services.h"
#include "walls/close_wall_end.h"
#include "walls/cut_engine.h"
#include "walls/segment_record.h"
#include "walls/user_ucs.h"
#include "walls/wall_picking.h"
#include "walls/wall_points.h"
#include "walls/wall_selection.h"

namespace {

bool Starts(const wchar_t* text, const wchar_t* prefix) { return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0; }

// A selected wall read back, with the tile sets of its part held.
struct poly_wall {
    seg_data rec{};
    tile_sets sets{};
};

// Straight walls, by any member but a top or bottom face.
bool StraightWallMember(const std::wstring& type, const wchar_t* code) {
    return (type == L"00" || type == L"01") && !Starts(code, L"SP") && !Starts(code, L"HP");
}

bool AnyLocked(const tile_sets& sets) {
    wchar_t plan[kMemberLayerSize] = L"", face[kMemberLayerSize] = L"", axis[kMemberLayerSize] = L"";
    LayerBasesOfSets(sets.set[TILE_PLAN], sets.set[TILE_FACE], sets.set[TILE_AXIS], plan, face, axis);
    for (const wchar_t* layer : {plan, face, axis}) {
        if (layer[0] && (JGetLayerState(layer) & LAYER_LOCKED)) return true;
    }
    return false;
}

// The polygon: its points and the temporary vectors of its edges.
struct polygon {
    std::vector<std::array<double, 3>> points;
    void Edge(std::size_t i, std::size_t j, int colour) const {
        acedGrDraw(points[i].data(), points[j].data(), colour, 0);
    }
    void DrawAll(int colour) const {
        for (std::size_t i = 1; i < points.size(); ++i) Edge(i - 1, i, colour);
    }
};

// Reads the polygon: RTNORM when closed with Enter, RTCAN when cancelled.
int ReadPolygon(polygon* poly) {
    ads_point p;
    std::wstring first = HGetMessage(2, 2826);
    first += L":";
    PromptLine(nullptr, nullptr, first.c_str(), 0);
    int status = acedGetPoint(nullptr, L"", p);
    if (status != RTNORM) return status == RTNONE ? RTNONE : RTCAN;
    poly->points.push_back({p[0], p[1], p[2]});
    const std::wstring undo = HGetMessage(2, 2519);
    for (;;) {
        PromptLine(nullptr, undo.c_str(), HGetMessage(2, 1335), 0);
        acedInitGet(0, undo.c_str());
        status = acedGetPoint(poly->points.back().data(), L"", p);
        if (status == RTNORM) {
            poly->points.push_back({p[0], p[1], p[2]});
            poly->Edge(poly->points.size() - 2, poly->points.size() - 1, 1);
        } else if (status == RTKWORD) {
            short count = 1;
            if (GetIntDef(HGetMessage(2, 2827), 1, &count) == RTCAN) continue;
            for (short k = 0; k < count && poly->points.size() > 1; ++k) {
                poly->Edge(poly->points.size() - 2, poly->points.size() - 1, 0);
                poly->points.pop_back();
            }
        } else if (status == RTNONE) {
            poly->points.push_back(poly->points.front());
            poly->Edge(poly->points.size() - 2, poly->points.size() - 1, 1);
            return RTNORM;
        } else {
            poly->DrawAll(0);
            return RTCAN;
        }
    }
}

// The crossings of the polygon's edges with both side lines of the wall, each lying on its edge.
std::vector<inters> CrossingsOf(const seg_data& s, const polygon& poly) {
    seg_data flat = s;
    for (int k = 0; k < 4; ++k) flat.corner[k][2] = 0;
    std::vector<inters> found;
    for (std::size_t i = 1; i < poly.points.size(); ++i) {
        const double* a = poly.points[i - 1].data();
        const double* b = poly.points[i].data();
        inters x{};
        if (JIntersSegments(flat.corner[0], flat.corner[1], a, b, nullptr, nullptr, x.left) != RTNORM ||
            JIntersSegments(flat.corner[2], flat.corner[3], a, b, nullptr, nullptr, x.right) != RTNORM)
            continue;
        if (LocatePointOnSegment(a, b, x.left) != 0 || LocatePointOnSegment(a, b, x.right) != 0) continue;
        x.left[2] = x.right[2] = s.corner[0][2];
        found.push_back(x);
    }
    return found;
}

bool Between(const ads_point a, const ads_point b, const ads_point p) { return LocatePointOnSegment(a, b, p) == 0; }

// A crossing on the piece's side line away from its ends: one on an end cuts the piece to that end, as one past it.
bool WithinPiece(const seg_data& piece, const ads_point p) {
    return Between(piece.corner[0], piece.corner[1], p) && !PointsNear(p, piece.corner[0], system_tolerance) &&
           !PointsNear(p, piece.corner[1], system_tolerance);
}

void ErasePart(const seg_data& s) {
    ads_name parts{0, 0}, lone{0, 0};
    SplitSetByParts(s.sel_set, parts, lone);
    EraseSelSet(parts);
    EraseSelSet(lone);
}

// Applies the pairs of crossings (entry and exit) to the wall, the pair nearest its end first: RTNORM when a part of
// the wall was erased, RTNONE when the polygon left it as it was, RTERROR when the wall could not be remade (the
// engine has reported why), and the command is to be taken back.
int ApplyCrossings(poly_wall* w, std::vector<inters>& list) {
    seg_data& s = w->rec;
    SortCrossings(list, s.corner[1]);
    const double* first = list.front().left;
    const double* last = list.back().left;
    const int at_start = LocatePointOnSegment(first, last, s.corner[0]);
    if (at_start != 0 && at_start == LocatePointOnSegment(first, last, s.corner[1])) return RTNONE;
    cutt_data pair{s, s};
    int result = RTNONE;
    std::int16_t caps = s.cap_flags;
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        const inters& entry = list[i];
        const inters& exit = list[i + 1];
        seg_data& piece = pair.start;
        const bool start_inside = Between(entry.left, exit.left, piece.corner[0]);
        const bool end_inside = Between(entry.left, exit.left, piece.corner[1]);
        if (start_inside && end_inside) {
            ErasePart(piece);
            return RTNORM;
        }
        const bool entry_on = WithinPiece(piece, entry.left);
        const bool exit_on = WithinPiece(piece, exit.left);
        if (entry_on && exit_on) {
            erase_data cut{};
            cut.gap_direction = piece.direction;
            pair.end = piece;
            if (SplitWall(&pair, &cut, exit.left, exit.right, entry.left, entry.right) == RTNORM) {
                const bool rebuilt = RebuildSplitWall(&pair, caps) == RTNORM;
                if (pair.end.sel_set[0] || pair.end.sel_set[1]) acedSSFree(pair.end.sel_set);
                if (!rebuilt) return RTERROR;
                result = RTNORM;
            }
            caps = static_cast<std::int16_t>(caps & ~CUT_END_CAP);
        } else if (entry_on || exit_on) {
            // The record follows the wall's new end, so that a later pair cuts the wall as it now is.
            const inters& on = entry_on ? entry : exit;
            if (end_inside) {
                if (MoveWallEnd(&piece, on.left, on.right, 0, 0) != RTNORM) return RTERROR;
                MoveSegmentEnd(&piece, on.left, on.right);
                result = RTNORM;
            } else if (start_inside) {
                seg_data reversed = piece;
                std::int16_t toggle = 0;
                SwapSegmentSides(&reversed, &toggle);
                if (MoveWallEnd(&reversed, on.left, on.right, 0, 1) != RTNORM) return RTERROR;
                MoveSegmentEnd(&reversed, on.left, on.right);
                SwapSegmentSides(&reversed, &toggle);
                piece = reversed;
                result = RTNORM;
            }
        }
    }
    return result;
}

}  // namespace

void SortCrossings(std::vector<inters>& list, const ads_point wall_end) {
    if (list.size() < 2) return;
    // Along the line through the crossings, from the one nearest the wall's end; a pairwise exchange rule could turn
    // in circles on crossings that coincide, so the order is taken from positions along the line.
    const double* far = list.front().left;
    for (const inters& x : list) {
        if (PlanDistance(x.left, wall_end) > PlanDistance(far, wall_end)) far = x.left;
    }
    const double dx = far[0] - wall_end[0], dy = far[1] - wall_end[1];
    auto along = [&](const inters& x) { return (x.left[0] - wall_end[0]) * dx + (x.left[1] - wall_end[1]) * dy; };
    std::stable_sort(list.begin(), list.end(), [&](const inters& a, const inters& b) { return along(a) < along(b); });
}

int EditErasePoly() {
    wchar_t current_floor[3], active_floor[3];
    CurrentFloorCode(current_floor);
    std::wcscpy(active_floor, current_floor);
    std::vector<std::pair<long, long>> selected;
    const int selection = SelectWallGroups(2825, StraightWallMember, &selected);
    if (selection != RTNORM) return selection;
    // The walls are worked on in the UCS of their floor; the user's UCS is made current again at the end.
    const std::wstring saved_ucs = CurrentUcsName();
    std::vector<poly_wall> walls;
    int result = RTNORM;
    for (const auto& [a, b] : selected) {
        const ads_name ent{a, b};
        poly_wall w;
        if (JGetEntTileSets(ent, &w.sets) != RTNORM) {
            result = RTERROR;
            break;
        }
        if (AnyLocked(w.sets)) {
            JFreeTileSets(&w.sets);
            continue;
        }
        wchar_t plan_layer[kMemberLayerSize] = L"";
        FirstMemberLayer(w.sets.set[TILE_PLAN], plan_layer);
        wchar_t floor[3];
        FloorCodeOf(plan_layer, floor);
        if (floor[0] && std::wcscmp(floor, active_floor) != 0) {
            JActivateUcs(floor);
            std::wcscpy(active_floor, floor);
        }
        if (floor[0]) acedCommand(RTSTR, L"_.UCS", RTSTR, L"_R", RTSTR, floor, RTNONE);
        const ads_point reference{0, 0, 0};
        ReadWallSegment(w.sets.set[TILE_PLAN], w.sets.set[TILE_FACE], w.sets.set[TILE_AXIS], &w.rec, reference,
                        nullptr);
        acedSSFree(w.rec.sel_set);
        w.rec.sel_set[0] = w.sets.set[TILE_ALL][0];
        w.rec.sel_set[1] = w.sets.set[TILE_ALL][1];
        walls.push_back(w);
    }
    if (result == RTNORM && walls.empty()) ShowError(HGetMessage(2, 3505), nullptr);
    if (result == RTNORM && !walls.empty()) {
        polygon poly;
        const int status = ReadPolygon(&poly);
        if (status == RTCAN) result = RTCAN;
        if (status == RTNORM) {
            bool erased = false;
            for (poly_wall& w : walls) {
                std::vector<inters> list = CrossingsOf(w.rec, poly);
                const int applied = list.empty() ? RTNONE : ApplyCrossings(&w, list);
                if (applied == RTERROR) {
                    result = RTERROR;
                    break;
                }
                erased = erased || applied == RTNORM;
            }
            poly.DrawAll(0);
            // A polygon that crosses no wall from side to side (one that stops short of a face) erases nothing.
            if (result == RTNORM && !erased) ShowError(HGetMessage(2, 3680), nullptr);
        }
    }
    for (poly_wall& w : walls) JFreeTileSets(&w.sets);
    if (std::wcscmp(active_floor, current_floor) != 0) JActivateUcs(current_floor);
    RestoreUcs(saved_ucs);
    return result;
}
