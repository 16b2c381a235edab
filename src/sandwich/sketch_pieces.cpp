// The wall pieces of the sketch design and their canonical form.
#include "sandwich/sketch_pieces.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sandwich/sketch_corners.h"
#include "sandwich/sketch_model.h"
#include "sandwich/wall_model.h"
#include "support/err.h"
#include "support/plan_geometry.h"
#include "toolkit/plane_math.h"

namespace {

constexpr double kTol = 0.0001;
constexpr double kPi = 3.14159265358979323846;

std::vector<design_piece> pieces;

const sketch_entity& WallOf(const design_piece& p) { return SketchEntities()[PieceWall(p)]; }

bool Near(const double* a, const double* b) { return std::fabs(a[0] - b[0]) < kTol && std::fabs(a[1] - b[1]) < kTol; }

void Copy(double* to, const double* from) { std::memcpy(to, from, 3 * sizeof(double)); }

double Normalised(double a) {
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

// The point half way along the arc from a to b about the wall's centre in the wall's direction.
void ArcMiddle(const sketch_entity& wall, const double* a, const double* b, double* out) {
    ads_point s, e, c, m;
    Copy(s, a);
    Copy(e, b);
    Copy(c, PoolPoint(wall.centre));
    PointOnArc(s, e, c, 0.5, wall.direction, m);
    m[2] = 0.0;
    Copy(out, m);
}

bool IsFace(const design_piece& p) { return PieceSide(p) <= FACE_LEFT; }

double SortKey(const design_piece& p) {
    const sketch_entity& wall = WallOf(p);
    if (p.flags & PIECE_ARC) {
        const double* c = PoolPoint(wall.centre);
        const double a =
            std::atan2(p.p2[1] - c[1], p.p2[0] - c[0]) - std::atan2(wall.direction_vector[1], wall.direction_vector[0]);
        const double k = Normalised(a);
        return wall.direction ? k : Normalised(-k);
    }
    const double mid[3] = {(p.p1[0] + p.p2[0]) / 2, (p.p1[1] + p.p2[1]) / 2, 0.0};
    return PlaneDot(wall.direction_vector, mid);
}

}  // namespace

std::vector<design_piece>& DesignPieces() { return pieces; }

int DesignPiecesInit() {
    pieces.clear();
    return 0;
}

int DesignPiecesFree() {
    std::vector<design_piece>().swap(pieces);
    return 0;
}

int PieceWall(const design_piece& piece) { return SketchEdges()[piece.edge].entity; }
int PieceSide(const design_piece& piece) { return static_cast<int>(piece.flags & PIECE_SIDE); }
const double* PieceEnd(const design_piece& piece) { return piece.flags & PIECE_ARC ? piece.p3 : piece.p2; }

int AddPieceFromContour(const contour_vertex* k, const contour_vertex* k1, const contour_vertex* k2) {
    if (k->type == kContourArcMiddle) return 0;
    design_piece p{};
    p.flags = static_cast<std::uint64_t>(k->flags & 3);
    const bool arc = k1->type == kContourArcMiddle;
    if (arc) p.flags |= PIECE_ARC;
    p.edge = k->flags / 4;
    const double a[3] = {k->x, k->y, 0.0}, b[3] = {k1->x, k1->y, 0.0}, c[3] = {k2->x, k2->y, 0.0};
    Copy(p.p1, a);
    Copy(p.p2, b);
    if (arc) Copy(p.p3, c);
    // Arc walls keep only their arc face segments and their straight caps.
    if (SketchEdges()[p.edge].middle >= 0 && !arc && IsFace(p)) return 0;
    p.colour = 256;
    pieces.push_back(p);
    return 0;
}

void OrientPieces() {
    for (design_piece& p : pieces) {
        if (!IsFace(p)) continue;
        const sketch_entity& wall = WallOf(p);
        if (p.flags & PIECE_ARC) {
            ads_point a, b, c, centre;
            Copy(a, p.p1);
            Copy(b, p.p2);
            Copy(c, p.p3);
            double r = 0, a1 = 0, a2 = 0, a3 = 0;
            int turning = 0;
            if (CircleFrom3Points(a, b, c, centre, r, a1, a2, a3, turning) != 0) {
                ERR_AT(ERR_FATAL, L"Bad arc!");
                continue;
            }
            if (turning != wall.direction) {
                std::swap(p.p1, p.p3);
            }
        } else if (PlaneDot(p.p2, wall.direction_vector) < PlaneDot(p.p1, wall.direction_vector)) {
            std::swap(p.p1, p.p2);
        }
    }
}

bool ComparePieces(const design_piece& a, const design_piece& b) {
    if (PieceWall(a) != PieceWall(b)) return PieceWall(a) < PieceWall(b);
    if (PieceSide(a) != PieceSide(b)) return PieceSide(a) < PieceSide(b);
    if (!IsFace(a)) return false;
    return SortKey(a) < SortKey(b);
}

void SortPieces() {
    if (pieces.size() > 1) std::stable_sort(pieces.begin(), pieces.end(), ComparePieces);
}

void JoinTouchingPieces() {
    for (std::size_t a = 1; a < pieces.size();) {
        design_piece& before = pieces[a - 1];
        design_piece& p = pieces[a];
        bool joined = false;
        if (PieceWall(before) == PieceWall(p) && before.flags == p.flags && before.colour == p.colour) {
            if (!IsFace(p)) {
                // Caps: the shared end of a takes b's other end.
                double* ends_a[2] = {p.p1, p.p2};
                double* ends_b[2] = {before.p1, before.p2};
                const int order[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
                for (const auto& o : order) {
                    if (Near(ends_b[o[0]], ends_a[o[1]])) {
                        Copy(ends_a[o[1]], ends_b[1 - o[0]]);
                        joined = true;
                        break;
                    }
                }
            } else if (p.flags & PIECE_ARC) {
                if (Near(before.p3, p.p1)) {
                    Copy(p.p1, before.p1);
                    ArcMiddle(WallOf(p), p.p1, p.p3, p.p2);
                    joined = true;
                }
            } else if (Near(before.p2, p.p1)) {
                Copy(p.p1, before.p1);
                joined = true;
            }
        }
        if (joined)
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(a - 1));
        else
            ++a;
    }
}

void AnalyseFaces() {
    for (std::size_t first = 0; first < pieces.size();) {
        const int wall = PieceWall(pieces[first]);
        std::size_t past = first;
        while (past < pieces.size() && PieceWall(pieces[past]) == wall) ++past;
        int first_of[2] = {-1, -1}, last_of[2] = {-1, -1}, count[2] = {0, 0};
        for (std::size_t i = first; i < past; ++i) {
            const int side = PieceSide(pieces[i]);
            if (side > FACE_LEFT) continue;
            if (first_of[side] < 0) first_of[side] = static_cast<int>(i);
            last_of[side] = static_cast<int>(i);
            ++count[side];
        }
        for (int s = 0; s < 2; ++s)
            if (count[s] == 1) pieces[first_of[s]].flags |= PIECE_ONLY;
        if ((count[0] == 0) != (count[1] == 0)) {
            for (std::size_t i = first; i < past; ++i)
                if (PieceSide(pieces[i]) <= FACE_LEFT) pieces[i].flags |= PIECE_SINGLE;
        } else if (count[0] && !SketchEntities()[wall].close_ends) {
            const double* starts[2] = {pieces[first_of[0]].p1, pieces[first_of[1]].p1};
            const double* ends[2] = {PieceEnd(pieces[last_of[0]]), PieceEnd(pieces[last_of[1]])};
            auto spans = [](const design_piece& cap, const double* const* points) {
                return (Near(cap.p1, points[0]) && Near(cap.p2, points[1])) ||
                       (Near(cap.p1, points[1]) && Near(cap.p2, points[0]));
            };
            for (std::size_t i = first; i < past; ++i)
                if (!IsFace(pieces[i]) && (spans(pieces[i], starts) || spans(pieces[i], ends)))
                    pieces[i].flags |= PIECE_HIDDEN;
        }
        first = past;
    }
}

void AddJointPieces(std::int16_t colour) {
    if (colour < 0) return;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const design_piece& before = pieces[i - 1];
        const design_piece& p = pieces[i];
        if (PieceWall(before) != PieceWall(p) || PieceSide(before) != PieceSide(p) || !IsFace(p)) continue;
        design_piece joint{};
        joint.edge = p.edge;
        joint.flags = (p.flags & (PIECE_ARC | PIECE_SIDE)) | PIECE_JOINT;
        joint.colour = colour;
        Copy(joint.p1, PieceEnd(before));
        if (p.flags & PIECE_ARC) {
            Copy(joint.p3, p.p1);
            ArcMiddle(WallOf(p), joint.p1, joint.p3, joint.p2);
        } else {
            Copy(joint.p2, p.p1);
        }
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i), joint);
        ++i;
    }
}

void PointAtAngle(const double centre[3], double radius, double angle, double out[3]) {
    out[0] = centre[0] + radius * std::cos(angle);
    out[1] = centre[1] + radius * std::sin(angle);
    out[2] = 0.0;
}

int ArcFacetAngles(const design_piece& piece, double centre[3], double* radius, std::vector<double>& angles) {
    angles.clear();
    ads_point a, b, c, m;
    Copy(a, piece.p1);
    Copy(b, piece.p2);
    Copy(c, piece.p3);
    double a1 = 0, a2 = 0, a3 = 0;
    int turning = 0;
    if (CircleFrom3Points(a, b, c, m, *radius, a1, a2, a3, turning) != 0) {
        ERR_AT(ERR_FATAL, L"Bad arc!");
        return -1;
    }
    Copy(centre, m);
    const sketch_entity& wall = WallOf(piece);
    double step = wall.sweep;
    double q = wall.start_angle;
    double sign = 1;
    if (turning) {
        if (q > a1) q -= 2 * kPi;
        if (a3 < a1) a3 += 2 * kPi;
    } else {
        step = -step;
        sign = -1;
        if (q < a1) q += 2 * kPi;
        if (a3 > a1) a3 -= 2 * kPi;
    }
    // A step of nothing would never advance: the piece is then one facet from end to end.
    if (std::fabs(step) < 1e-9) step = a3 - a1;
    while (sign * q < sign * a1 + kTol) q += step;
    angles.push_back(a1);
    for (; sign * q < sign * a3 - kTol; q += step) angles.push_back(q);
    if (angles.size() == 1 && (piece.flags & PIECE_ONLY)) angles.push_back(a2);
    angles.push_back(a3);
    return 0;
}

int TopFacePairs(const double centre[3], const std::vector<std::vector<double>>& a,
                 const std::vector<std::vector<double>>& b, int flag, std::vector<std::pair<int, int>>& pairs) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double pa[3] = {a[i][0] - centre[0], a[i][1] - centre[1], 0.0};
        int best = -1;
        double best_dot = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            const double pb[3] = {b[j][0] - centre[0], b[j][1] - centre[1], 0.0};
            const double d = PlaneDot(pb, pa);
            if (best < 0 || d > best_dot) {
                best = static_cast<int>(j);
                best_dot = d;
            }
        }
        if (best < 0) return -1;
        const double away[3] = {(a[i][0] - b[best][0]) * (flag ? -1 : 1), (a[i][1] - b[best][1]) * (flag ? -1 : 1),
                                0.0};
        if (PlaneDot(pa, away) <= kTol) return -1;
        const std::pair<int, int> pair =
            flag ? std::pair<int, int>{best, static_cast<int>(i)} : std::pair<int, int>{static_cast<int>(i), best};
        if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end()) continue;
        auto at = std::find_if(pairs.begin(), pairs.end(), [&](const std::pair<int, int>& p) {
            return p.first > pair.first || (p.first == pair.first && p.second > pair.second);
        });
        const bool before_lower = at != pairs.begin() && std::prev(at)->second > pair.second;
        const bool after_higher = at != pairs.end() && at->first != pair.first && pair.second > at->second;
        if (before_lower || after_higher) ERR_AT(ERR_FATAL, L"Hedges mischmatch!");
        pairs.insert(at, pair);
    }
    return 0;
}

const wchar_t* WallCode(const design_piece& piece) {
    const sketch_entity& wall = WallOf(piece);
    return wall.centre >= 0 ? L"02" : wall.type_code;
}
