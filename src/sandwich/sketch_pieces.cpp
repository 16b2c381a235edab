// The wall pieces of the sketch design and their canonical form.
#include "sandwich/sketch_pieces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "sandwich/sketch_corners.h"
#include "sandwich/sketch_model.h"
#include "sandwich/sketch_nodes.h"
#include "sandwich/wall_model.h"
#include "support/err.h"
#include "support/plan_geometry.h"
#include "toolkit/plane_math.h"

namespace {

constexpr double kTol = 0.0001;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxFacets = 10000;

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

// Whether an arc can be drawn through the three points: those of a few millimetres of a wide arc lie too nearly in
// line to give a circle.
bool GivesCircle(const double* a, const double* b, const double* c) {
    ads_point centre;
    double radius = 0, a1 = 0, a2 = 0, a3 = 0;
    int turning = 0;
    return CircleFrom3Points(a, b, c, centre, radius, a1, a2, a3, turning) == 0;
}

bool IsFace(const design_piece& p) { return PieceSide(p) <= FACE_LEFT; }

double SortKey(const design_piece& p) {
    if (p.flags & PIECE_ARC) return WallKey(PieceWall(p), p.p2);
    const double mid[3] = {(p.p1[0] + p.p2[0]) / 2, (p.p1[1] + p.p2[1]) / 2, 0.0};
    return WallKey(PieceWall(p), mid);
}

}  // namespace

double WallKey(int wall_index, const double* point) {
    const sketch_entity& wall = SketchEntities()[wall_index];
    if (wall.centre < 0) return PlaneDot(wall.direction_vector, point);
    const double* c = PoolPoint(wall.centre);
    const double a =
        std::atan2(point[1] - c[1], point[0] - c[0]) - std::atan2(wall.direction_vector[1], wall.direction_vector[0]);
    const double k = Normalised(a);
    return wall.direction ? k : Normalised(-k);
}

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
    p.edge = k->flags / 4;
    const double a[3] = {k->x, k->y, 0.0}, b[3] = {k1->x, k1->y, 0.0}, c[3] = {k2->x, k2->y, 0.0};
    // A face of an arc wall is straight where the merge took a stretch of arc too short to tell from its chord for
    // that chord, or where its three points give no circle: it is kept as its chord, as the outline would be left open
    // without it.
    const bool arc = k1->type == kContourArcMiddle && GivesCircle(a, b, c);
    if (arc) p.flags |= PIECE_ARC;
    Copy(p.p1, a);
    Copy(p.p2, k1->type == kContourArcMiddle && !arc ? c : b);
    if (arc) Copy(p.p3, c);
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
        } else if (WallKey(PieceWall(p), p.p2) < WallKey(PieceWall(p), p.p1)) {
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

// Joins piece a onto b, the piece before it, when they touch: a takes b's far end. True when joined.
bool JoinOnto(const design_piece& b, design_piece& a) {
    if (PieceWall(b) != PieceWall(a) || b.flags != a.flags || b.colour != a.colour) return false;
    if (!IsFace(a)) {
        // Caps: the shared end of a takes b's other end.
        double* ends_a[2] = {a.p1, a.p2};
        const double* ends_b[2] = {b.p1, b.p2};
        const int order[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (const auto& o : order) {
            if (Near(ends_b[o[0]], ends_a[o[1]])) {
                Copy(ends_a[o[1]], ends_b[1 - o[0]]);
                return true;
            }
        }
        return false;
    }
    if (a.flags & PIECE_ARC) {
        if (!Near(b.p3, a.p1)) return false;
        Copy(a.p1, b.p1);
        ArcMiddle(WallOf(a), a.p1, a.p3, a.p2);
        return true;
    }
    if (!Near(b.p2, a.p1)) return false;
    Copy(a.p1, b.p1);
    return true;
}

void JoinTouchingPieces() {
    // One pass into a new array: a joined piece replaces the one before it and is compared with the next.
    std::vector<design_piece> joined;
    joined.reserve(pieces.size());
    for (design_piece& p : pieces) {
        if (!joined.empty() && JoinOnto(joined.back(), p))
            joined.back() = p;
        else
            joined.push_back(p);
    }
    pieces.swap(joined);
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

namespace {

// A piece to go in before the piece at index `at` of the pieces as they stand.
struct PieceInsert {
    std::size_t at;
    design_piece piece;
};

// Puts the pieces in at once, each before the piece of its position, those of one position in the order of their
// walls and as given within one wall, so that the pieces of a wall stay together and it is drawn once: the end cap of a
// wall with no piece of its own goes in where its pieces would stand, which may be before the next wall's first piece.
void InsertPieces(std::vector<PieceInsert>& inserts) {
    std::stable_sort(inserts.begin(), inserts.end(), [](const PieceInsert& l, const PieceInsert& r) {
        return std::make_pair(l.at, PieceWall(l.piece)) < std::make_pair(r.at, PieceWall(r.piece));
    });
    std::vector<design_piece> out;
    out.reserve(pieces.size() + inserts.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i <= pieces.size(); ++i) {
        for (; next < inserts.size() && inserts[next].at == i; ++next) out.push_back(inserts[next].piece);
        if (i < pieces.size()) out.push_back(pieces[i]);
    }
    pieces.swap(out);
}

// A joint on the wall and side of the piece from one point to another (in the wall's direction along a face), straight
// or round the wall's centre as the piece is.
design_piece JointAlong(const design_piece& of, const double* from, const double* to, std::int16_t colour) {
    design_piece joint{};
    joint.edge = of.edge;
    joint.flags = (of.flags & PIECE_SIDE) | PIECE_JOINT;
    joint.colour = colour;
    Copy(joint.p1, from);
    Copy(joint.p2, to);
    if (of.flags & PIECE_ARC) {
        ArcMiddle(WallOf(of), from, to, joint.p2);
        // A stretch that gives no circle is drawn as its chord, as such a face piece is; one without length stays an
        // arc, which is not drawn.
        if (GivesCircle(from, joint.p2, to) || Near(from, to)) {
            joint.flags |= PIECE_ARC;
            Copy(joint.p3, to);
        } else {
            Copy(joint.p2, to);
        }
    }
    return joint;
}

// The joint by which a face runs on from the end of one piece to the start of the next, a piece of the wall of the
// next one.
design_piece JointBetween(const design_piece& from, const design_piece& to, std::int16_t colour) {
    return JointAlong(to, PieceEnd(from), to.p1, colour);
}

// A stretch of a face line drawn by a piece, as positions along the wall, with the piece's points there: a piece may
// end within the tolerance of the line and off it, and a joint on from it starts at that end.
struct Stretch {
    double from, to;
    int own;  // index of the wall's own piece; -1 for a piece of another wall
    std::array<double, 2> from_point, to_point;
};

// The pieces filed in square cells by their boxes, so that a wall or a crossing looks only at the pieces near it: a
// straight piece's box holds its ends, an arc's the circle about its middle point through its farther end, which
// holds the whole arc. A box reaching more cells than there are pieces is answered with all of them.
class PieceCells {
public:
    explicit PieceCells(const std::vector<design_piece>& all) : count_(all.size()) {
        double total = 0;
        int straight = 0;
        for (const design_piece& p : all)
            if (!(p.flags & PIECE_ARC)) {
                total += std::hypot(p.p2[0] - p.p1[0], p.p2[1] - p.p1[1]);
                ++straight;
            }
        cell_ = straight > 0 && total > 0 ? total / straight : 1;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const design_piece& p = all[i];
            double box[4] = {std::min(p.p1[0], p.p2[0]), std::min(p.p1[1], p.p2[1]), std::max(p.p1[0], p.p2[0]),
                             std::max(p.p1[1], p.p2[1])};
            if (p.flags & PIECE_ARC) {
                const double r = std::max(std::hypot(p.p1[0] - p.p2[0], p.p1[1] - p.p2[1]),
                                          std::hypot(p.p3[0] - p.p2[0], p.p3[1] - p.p2[1]));
                box[0] = p.p2[0] - r;
                box[1] = p.p2[1] - r;
                box[2] = p.p2[0] + r;
                box[3] = p.p2[1] + r;
            }
            if (!ForCells(box, [&](std::uint64_t key) { cells_[key].push_back(i); })) wide_.push_back(i);
        }
    }
    // The pieces whose cells the box (min x, min y, max x, max y) reaches, in their order, with the wide ones.
    std::vector<std::size_t> Near(const double box[4]) const {
        std::vector<std::size_t> found = wide_;
        const bool listed = ForCells(box, [&](std::uint64_t key) {
            if (const auto it = cells_.find(key); it != cells_.end())
                found.insert(found.end(), it->second.begin(), it->second.end());
        });
        if (!listed) {
            found.resize(count_);
            for (std::size_t i = 0; i < count_; ++i) found[i] = i;
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

private:
    // Calls f for each cell the box widened by the tolerance reaches; false, calling nothing, where they are too many
    // or too far out to be numbered.
    template <typename F>
    bool ForCells(const double box[4], F f) const {
        const double x0 = std::floor((box[0] - kTol) / cell_), y0 = std::floor((box[1] - kTol) / cell_);
        const double x1 = std::floor((box[2] + kTol) / cell_), y1 = std::floor((box[3] + kTol) / cell_);
        if (!((x1 - x0 + 1) * (y1 - y0 + 1) <= static_cast<double>(count_) + 16) ||
            !(std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)}) < 1e15))
            return false;
        for (double x = x0; x <= x1; ++x)
            for (double y = y0; y <= y1; ++y)
                f(static_cast<std::uint64_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(x))) << 32 |
                  static_cast<std::uint32_t>(static_cast<std::int64_t>(y)));
        return true;
    }
    std::size_t count_;
    double cell_ = 1;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
    std::vector<std::size_t> wide_;
};

// How far each axis reaches along itself, from the edges of its entities (axis[entity] names the axis of each).
std::vector<std::pair<double, double>> AxisExtents(const std::vector<int>& axis) {
    std::vector<std::pair<double, double>> extent(axis.size(), {1e300, -1e300});
    for (const sketch_edge& e : SketchEdges()) {
        for (const std::int32_t point : {e.start, e.end}) {
            const double k = WallKey(e.entity, PoolPoint(point));
            auto& [lowest, highest] = extent[static_cast<std::size_t>(axis[e.entity])];
            lowest = std::min(lowest, k);
            highest = std::max(highest, k);
        }
    }
    return extent;
}

// The faces of a straight wall run on as joints across the gaps where nothing is drawn on their face lines: every gap
// between the first and the last piece of the face, and, where a collinear wall overlaps the wall and their shared
// faces are drawn as the other wall's pieces, so that the wall's own face may stop at a crossing it runs through with
// nothing of its own beyond, every gap within the wall's length that has the wall's own piece on one side and another
// piece on the face line on the other. A stretch that another wall's piece or joint draws is not drawn again.
void BridgeSharedFaceGaps(std::int16_t colour) {
    std::vector<PieceInsert> inserts;
    std::vector<design_piece> made;
    // How far each wall reaches along itself.
    std::vector<int> walls(SketchEntities().size());
    std::iota(walls.begin(), walls.end(), 0);
    const std::vector<std::pair<double, double>> extent = AxisExtents(walls);
    const PieceCells cells(pieces);
    for (std::size_t first = 0; first < pieces.size();) {
        const int wall = PieceWall(pieces[first]);
        std::size_t past = first;
        while (past < pieces.size() && PieceWall(pieces[past]) == wall) ++past;
        const sketch_entity& entity = SketchEntities()[wall];
        if (entity.centre >= 0) {
            first = past;
            continue;
        }
        const double* along = entity.direction_vector;
        auto key = [&](const double* p) { return p[0] * along[0] + p[1] * along[1]; };
        const auto [lowest, highest] = extent[wall];
        for (int side = FACE_RIGHT; side <= FACE_LEFT; ++side) {
            std::size_t anchor = past;
            for (std::size_t i = first; i < past && anchor == past; ++i)
                if (PieceSide(pieces[i]) == side && !(pieces[i].flags & PIECE_ARC)) anchor = i;
            if (anchor == past) continue;
            // The face line: through the anchor piece, along the wall.
            const double* origin = pieces[anchor].p1;
            const double k0 = key(origin);
            auto at = [&](double k, int axis) { return origin[axis] + (k - k0) * along[axis]; };
            auto on_line = [&](const double* p) {
                const double d[2] = {p[0] - origin[0], p[1] - origin[1]};
                return std::fabs(d[0] * along[1] - d[1] * along[0]) < kTol;
            };
            std::vector<Stretch> drawn;
            // An arc piece draws the stretch between its ends where it runs within the tolerance of the line all
            // along, as one nearly tangent to it does: its middle strays furthest from its chord.
            auto add = [&](const design_piece& p, int own) {
                const double* end = PieceEnd(p);
                if (!on_line(p.p1) || !on_line(p.p2) || !on_line(end)) return;
                const std::array<double, 2> p1{p.p1[0], p.p1[1]}, p2{end[0], end[1]};
                const double a = key(p.p1), b = key(end);
                drawn.push_back(a <= b ? Stretch{a, b, own, p1, p2} : Stretch{b, a, own, p2, p1});
            };
            // The pieces near the face line along the wall's length.
            const double box[4] = {std::min(at(lowest, 0), at(highest, 0)), std::min(at(lowest, 1), at(highest, 1)),
                                   std::max(at(lowest, 0), at(highest, 0)), std::max(at(lowest, 1), at(highest, 1))};
            for (const std::size_t i : cells.Near(box)) {
                const bool own = i >= first && i < past;
                if (own && PieceSide(pieces[i]) != side) continue;
                add(pieces[i], own ? static_cast<int>(i) : -1);
            }
            for (const design_piece& p : made) add(p, -1);
            std::sort(drawn.begin(), drawn.end(), [](const Stretch& l, const Stretch& r) { return l.from < r.from; });
            // The face's own stretch along the line.
            double face_from = 1e300, face_to = -1e300;
            for (const Stretch& d : drawn)
                if (d.own >= 0) {
                    face_from = std::min(face_from, d.from);
                    face_to = std::max(face_to, d.to);
                }
            // The sweep along the line: how far the pieces so far reach, the wall's own piece reaching there, and the
            // wall's own piece last passed.
            double reach = -1e300;
            std::array<double, 2> reach_point{};
            int left = -1, last_own = -1;
            for (const Stretch& after : drawn) {
                const bool within_face = reach > face_from - kTol && after.from < face_to + kTol;
                const bool shared =
                    reach > lowest - kTol && after.from < highest + kTol && (left >= 0) != (after.own >= 0);
                if (after.from - reach > kTol && (within_face || shared)) {
                    const design_piece& own = pieces[static_cast<std::size_t>(last_own >= 0 ? last_own : after.own)];
                    design_piece joint{};
                    joint.edge = own.edge;
                    joint.flags = static_cast<std::uint64_t>(side) | PIECE_JOINT;
                    joint.colour = colour;
                    const std::array<double, 2> ends[2] = {reach_point, after.from_point};
                    double* points[2] = {joint.p1, joint.p2};
                    for (int c = 0; c < 2; ++c) {
                        points[c][0] = ends[c][0];
                        points[c][1] = ends[c][1];
                    }
                    made.push_back(joint);
                    inserts.push_back(
                        {last_own >= 0 ? static_cast<std::size_t>(last_own) + 1 : static_cast<std::size_t>(after.own),
                         joint});
                }
                if (after.own >= 0) last_own = after.own;
                if (after.to > reach + kTol || (after.to > reach - kTol && after.own >= 0)) left = after.own;
                if (after.to > reach) {
                    reach = after.to;
                    reach_point = after.to_point;
                }
            }
        }
        first = past;
    }
    InsertPieces(inserts);
}

}  // namespace

void AddJointPieces(std::int16_t colour) {
    if (colour < 0) return;
    std::vector<design_piece> out;
    out.reserve(pieces.size() * 2);
    // The faces of arc walls run on from piece to piece; those of straight walls along their face lines, below.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const design_piece& p = pieces[i];
        if (i > 0 && PieceWall(pieces[i - 1]) == PieceWall(p) && PieceSide(pieces[i - 1]) == PieceSide(p) &&
            IsFace(p) && WallOf(p).centre >= 0)
            out.push_back(JointBetween(pieces[i - 1], p, colour));
        out.push_back(p);
    }
    pieces.swap(out);
    BridgeSharedFaceGaps(colour);
}

int NextPolylineJoint(int* a, int* b) {
    const std::vector<node_end>& table = NodeTable();
    const std::vector<sketch_entity>& entities = SketchEntities();
    auto entity_of = [&](int r) { return SketchEdges()[table[r].end_id / 2].entity; };
    for (int node = NextNodeGroup(*a); node >= 0; node = NextNodeGroup(node)) {
        const int past = NodeGroupEnd(node);
        int pairs = 0, first = -1, second = -1;
        bool unusable = false;
        for (int i = node; i < past && !unusable; ++i) {
            for (int j = i + 1; j < past; ++j) {
                const sketch_entity& x = entities[entity_of(i)];
                const sketch_entity& y = entities[entity_of(j)];
                if (entity_of(i) == entity_of(j)) {
                    unusable = true;
                    break;
                }
                if (x.name[0] == y.name[0] && x.name[1] == y.name[1] && x.segment >= 0 &&
                    std::abs(x.segment - y.segment) == 1) {
                    ++pairs;
                    first = i;
                    second = j;
                }
            }
        }
        if (!unusable && pairs == 1) {
            *a = first;
            *b = second;
            return 1;
        }
    }
    return 0;
}

namespace {

// Orders pieces against a wall index, for the search of one wall's pieces.
struct ByWall {
    bool operator()(const design_piece& p, int wall) const { return PieceWall(p) < wall; }
    bool operator()(int wall, const design_piece& p) const { return wall < PieceWall(p); }
};

}  // namespace

int FindFacePieceAtNode(int record, int side, bool* is_end) {
    const node_end& r = NodeTable()[record];
    const int wall = SketchEdges()[r.end_id / 2].entity;
    const int face = 1 - side;
    *is_end = r.end_id % 2 == 1;
    // The pieces are sorted by wall: only the wall's own are looked at.
    const auto [first, last] = std::equal_range(pieces.begin(), pieces.end(), wall, ByWall{});
    int found = -1;
    for (auto it = first; it != last; ++it) {
        if (PieceSide(*it) != face) continue;
        if (found < 0 || *is_end) found = static_cast<int>(it - pieces.begin());
    }
    return found;
}

namespace {

// A face piece seen from its far end: far, middle (arcs) and near points.
struct FaceFromFar {
    double far[3], middle[3], near[3];
    bool arc;
};

FaceFromFar FromFar(const design_piece& p, bool near_is_end) {
    FaceFromFar f{};
    f.arc = (p.flags & PIECE_ARC) != 0;
    Copy(f.far, near_is_end ? p.p1 : PieceEnd(p));
    Copy(f.near, near_is_end ? PieceEnd(p) : p.p1);
    if (f.arc) Copy(f.middle, p.p2);
    return f;
}

struct FaceCrossing {
    double point[3];
    double on[2];  // parameters from the far end of each piece, 1 at the near end
};

std::vector<FaceCrossing> CrossFaces(const FaceFromFar& a, const FaceFromFar& b) {
    ads_point a0, a1, am, b0, b1, bm, x1, x2, c1, c2;
    Copy(a0, a.far);
    Copy(a1, a.near);
    Copy(am, a.middle);
    Copy(b0, b.far);
    Copy(b1, b.near);
    Copy(bm, b.middle);
    std::vector<FaceCrossing> out;
    auto add = [&](const double* p, double s, double t) {
        FaceCrossing c{};
        Copy(c.point, p);
        c.point[2] = 0.0;
        c.on[0] = s;
        c.on[1] = t;
        out.push_back(c);
    };
    if (!a.arc && !b.arc) {
        double t = 0, u = 0;
        if (LineInters2D(a0, a1, b0, b1, x1, t, u) == 3) add(x1, t, u);
    } else if (a.arc && b.arc) {
        int u1 = 0, u2 = 0;
        double f11 = 0, f21 = 0, f12 = 0, f22 = 0;
        const int n = ArcArcInters(a0, a1, am, b0, b1, bm, c1, u1, c2, u2, x1, x2, f11, f21, f12, f22);
        if (n == 1 || n == 2) add(x1, f11, f12);
        if (n == 2) add(x2, f21, f22);
    } else {
        const bool line_first = !a.arc;
        ads_point l0, l1, s, e, m;
        Copy(l0, line_first ? a0 : b0);
        Copy(l1, line_first ? a1 : b1);
        Copy(s, line_first ? b0 : a0);
        Copy(e, line_first ? b1 : a1);
        Copy(m, line_first ? bm : am);
        int turning = 0;
        double t1 = 0, t2 = 0, f1 = 0, f2 = 0;
        const int n = LineArcInters(l0, l1, s, e, m, c1, turning, x1, x2, t1, t2, f1, f2);
        if (n >= 1) line_first ? add(x1, t1, f1) : add(x1, f1, t1);
        if (n == 2) line_first ? add(x2, t2, f2) : add(x2, f2, t2);
    }
    return out;
}

// The crossing the two faces are extended to, or -1.
int ChooseFaceCrossing(std::vector<FaceCrossing>& x) {
    constexpr double kNear = 1 - kTol;
    auto qualifies = [&](const FaceCrossing& c) { return c.on[0] > kNear && c.on[1] > kNear; };
    if (x.size() == 1) return qualifies(x[0]) ? 0 : -1;
    if (x.size() != 2) return -1;
    // A crossing behind the far end of a piece is taken as lying a whole length beyond the other one.
    bool adjusted = false;
    for (int piece = 0; piece < 2 && !adjusted; ++piece) {
        for (int k = 0; k < 2 && !adjusted; ++k) {
            if (x[k].on[piece] > kNear && x[1 - k].on[piece] < 0) {
                x[1 - k].on[piece] = x[k].on[piece] + 1;
                adjusted = true;
            }
        }
    }
    const bool q0 = qualifies(x[0]), q1 = qualifies(x[1]);
    int chosen = -1;
    if (q0 && q1)
        chosen = x[1].on[1] < x[0].on[1] ? 1 : 0;
    else if (q0)
        chosen = 0;
    else if (q1)
        chosen = 1;
    if (chosen < 0) return -1;
    const FaceCrossing& c = x[chosen];
    const FaceCrossing& o = x[1 - chosen];
    if (o.on[0] < c.on[0] || o.on[1] < c.on[1]) return -1;
    return chosen;
}

}  // namespace

void ExtendPolylineJoints(std::int16_t colour) {
    if (colour < 0) return;
    // Extensions found on the pieces as they stand: one is never extended again.
    std::vector<PieceInsert> inserts;
    int a = -1, b = -1;
    while (NextPolylineJoint(&a, &b)) {
        for (int side = 0; side < 2; ++side) {
            bool end_a = false, end_b = false;
            const int pa = FindFacePieceAtNode(a, side, &end_a);
            const int pb = FindFacePieceAtNode(b, side, &end_b);
            if (pa < 0 || pb < 0) continue;
            const FaceFromFar fa = FromFar(pieces[pa], end_a), fb = FromFar(pieces[pb], end_b);
            std::vector<FaceCrossing> x = CrossFaces(fa, fb);
            const int chosen = ChooseFaceCrossing(x);
            if (chosen < 0) continue;
            const int index[2] = {pa, pb};
            const bool is_end[2] = {end_a, end_b};
            const FaceFromFar* face[2] = {&fa, &fb};
            for (int k = 0; k < 2; ++k) {
                if (x[chosen].on[k] <= 1 + kTol) continue;
                const design_piece& p = pieces[index[k]];
                design_piece e{};
                e.edge = p.edge;
                e.flags = p.flags & (PIECE_ARC | PIECE_SIDE);
                e.colour = colour;
                // Along the wall: from the near end on past the piece's end, or up to its start.
                const double* from = is_end[k] ? face[k]->near : x[chosen].point;
                const double* to = is_end[k] ? x[chosen].point : face[k]->near;
                Copy(e.p1, from);
                if (p.flags & PIECE_ARC) {
                    Copy(e.p3, to);
                    ArcMiddle(WallOf(p), e.p1, e.p3, e.p2);
                } else {
                    Copy(e.p2, to);
                }
                inserts.push_back({static_cast<std::size_t>(is_end[k] ? index[k] + 1 : index[k]), e});
            }
        }
    }
    InsertPieces(inserts);
}

namespace {

// The axes of the sketch: the first entity of each name and segment stands for its copies, which carry it on past
// crossings with its direction and centre, so that positions along any of them compare.
std::vector<int> EntityAxes() {
    const std::vector<sketch_entity>& entities = SketchEntities();
    std::map<std::tuple<std::int64_t, std::int64_t, std::int32_t>, int> first_of;
    std::vector<int> axis(entities.size());
    for (std::size_t e = 0; e < entities.size(); ++e)
        axis[e] =
            first_of.try_emplace({entities[e].name[0], entities[e].name[1], entities[e].segment}, static_cast<int>(e))
                .first->second;
    return axis;
}

// The face and joint pieces of every axis, side by side, as stretches along the axis in order of their starts, each
// with the furthest reach of those up to it and the piece reaching there.
class FaceLines {
public:
    FaceLines(const std::vector<design_piece>& all, const std::vector<int>& axis) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const design_piece& p = all[i];
            if (!IsFace(p)) continue;
            const double a = WallKey(PieceWall(p), p.p1), b = WallKey(PieceWall(p), PieceEnd(p));
            spans_.push_back({axis[PieceWall(p)], PieceSide(p), std::min(a, b), std::max(a, b), i, 0, 0});
        }
        std::sort(spans_.begin(), spans_.end(), Before);
        for (std::size_t i = 0; i < spans_.size(); ++i) {
            const bool further =
                i == 0 || !OnLine(spans_[i - 1], spans_[i].axis, spans_[i].side) || spans_[i].to > spans_[i - 1].reach;
            spans_[i].reach = further ? spans_[i].to : spans_[i - 1].reach;
            spans_[i].reaching = further ? spans_[i].piece : spans_[i - 1].reaching;
        }
    }
    // Where the face of the axis on the side stops short of the position and goes on past it: the piece reaching
    // furthest before it and the first one starting after it. False where the face runs over the position or does
    // not go on on both sides of it.
    bool Gap(int axis, int side, double at, std::size_t* before, std::size_t* after) const {
        const auto next =
            std::upper_bound(spans_.begin(), spans_.end(), Span{axis, side, at + kTol, 0, 0, 0, 0}, Before);
        if (next == spans_.begin() || next == spans_.end()) return false;
        const Span& reached = *std::prev(next);
        if (!OnLine(reached, axis, side) || !OnLine(*next, axis, side) || reached.reach > at - kTol) return false;
        *before = reached.reaching;
        *after = next->piece;
        return true;
    }
    // The piece of the face of the axis on the side reaching furthest up (to higher positions) or down, and the
    // position it reaches; false where the face has no piece.
    bool Furthest(int axis, int side, bool up, std::size_t* piece, double* reach) const {
        const auto [first, past] = std::equal_range(
            spans_.begin(), spans_.end(), Span{axis, side, 0, 0, 0, 0, 0},
            [](const Span& l, const Span& r) { return std::tie(l.axis, l.side) < std::tie(r.axis, r.side); });
        if (first == past) return false;
        *piece = up ? std::prev(past)->reaching : first->piece;
        *reach = up ? std::prev(past)->reach : first->from;
        return true;
    }

private:
    struct Span {
        int axis, side;
        double from, to;
        std::size_t piece;
        double reach;
        std::size_t reaching;
    };
    static bool Before(const Span& l, const Span& r) {
        return std::tie(l.axis, l.side, l.from) < std::tie(r.axis, r.side, r.from);
    }
    static bool OnLine(const Span& s, int axis, int side) { return s.axis == axis && s.side == side; }
    std::vector<Span> spans_;
};

// Two axes crossing at a node of four ends: of each, its axis and the edges ending at the node and going on from it.
struct AxisCrossing {
    int axis[2];
    int ends[2][2];
};

// The crossing at the node, an axis kept whole through it (one entity on both sides) first; false where the node's
// ends are not two axes passing through.
bool CrossingAt(int node, const std::vector<int>& axis, AxisCrossing* x) {
    const std::vector<node_end>& table = NodeTable();
    if (NodeGroupEnd(node) - node != 4) return false;
    *x = {{-1, -1}, {{-1, -1}, {-1, -1}}};
    for (int k = 0; k < 4; ++k) {
        const int edge = table[node + k].end_id / 2, of = axis[SketchEdges()[edge].entity];
        const int a = x->axis[0] < 0 || x->axis[0] == of ? 0 : 1;
        int& slot = x->ends[a][table[node + k].end_id % 2 ? 0 : 1];
        if (slot >= 0 || (x->axis[a] >= 0 && x->axis[a] != of)) return false;
        x->axis[a] = of;
        slot = edge;
    }
    if (SketchEdges()[x->ends[1][0]].entity == SketchEdges()[x->ends[1][1]].entity) {
        std::swap(x->axis[0], x->axis[1]);
        std::swap(x->ends[0], x->ends[1]);
    }
    return true;
}

// The axis of an edge as a face from its start (far) to its end (near).
FaceFromFar EdgeAxis(int edge) {
    const sketch_edge& e = SketchEdges()[edge];
    FaceFromFar f{};
    Copy(f.far, PoolPoint(e.start));
    Copy(f.near, PoolPoint(e.end));
    f.arc = e.middle >= 0;
    if (f.arc) Copy(f.middle, PoolPoint(e.middle));
    return f;
}

// Whether pieces part the walls of two axes where they cross.
struct Parting {
    const AxisCrossing& x;
    const double* at;
    double sine;
    const std::vector<std::pair<double, double>>& extent;

    // How far from the crossing axis a can run within the other's wall: twice the wall's width across the axis.
    double Reach(int a) const {
        const int other = x.ends[1 - a][0];
        return 2 * std::max(EdgeFaceOffset(other, 0), EdgeFaceOffset(other, 1)) / sine;
    }
    // Whether the piece crosses axis a within the other's wall: on the axis within its length, inside the other wall
    // (between its faces and within its length) and no further from the crossing than the axis can run within it.
    bool Parts(const design_piece& piece, int a) const {
        const int other = x.ends[1 - a][0];
        const int walls[2] = {SketchEdges()[x.ends[a][0]].entity, SketchEdges()[other].entity};
        const int axes[2] = {x.axis[a], x.axis[1 - a]};
        for (const FaceCrossing& c : CrossFaces(FromFar(piece, true), EdgeAxis(x.ends[a][0]))) {
            bool within = c.on[0] > -kTol && c.on[0] < 1 + kTol &&
                          std::hypot(c.point[0] - at[0], c.point[1] - at[1]) < Reach(a) &&
                          WithinWallFaces(other, c.point);
            for (int w = 0; w < 2 && within; ++w) {
                const double k = WallKey(walls[w], c.point);
                const auto [lowest, highest] = extent[static_cast<std::size_t>(axes[w])];
                within = k > lowest - kTol && k < highest + kTol;
            }
            if (within) return true;
        }
        return false;
    }
    bool Parts(const design_piece& piece) const { return Parts(piece, 0) || Parts(piece, 1); }
    // Whether a drawn piece parts the walls at the crossing.
    bool Parted(const PieceCells& cells) const {
        for (int a = 0; a < 2; ++a) {
            const double reach = Reach(a);
            const double box[4] = {at[0] - reach, at[1] - reach, at[0] + reach, at[1] + reach};
            for (const std::size_t i : cells.Near(box))
                if (!(pieces[i].flags & PIECE_HIDDEN) && Parts(pieces[i], a)) return true;
        }
        return false;
    }
};

// Where the segment from one point to another first crosses a drawn piece or a joint made so far, past its start: false
// where it crosses none.
bool FirstDrawnCrossing(const PieceCells& cells, const std::vector<PieceInsert>& inserts, const double* from,
                        const double* to, double* at) {
    const double box[4] = {std::min(from[0], to[0]), std::min(from[1], to[1]), std::max(from[0], to[0]),
                           std::max(from[1], to[1])};
    FaceFromFar segment{};
    Copy(segment.far, from);
    Copy(segment.near, to);
    const double length = std::hypot(to[0] - from[0], to[1] - from[1]);
    double first = 1 + kTol;
    auto cross = [&](const design_piece& p) {
        if (p.flags & PIECE_HIDDEN) return;
        for (const FaceCrossing& c : CrossFaces(FromFar(p, true), segment)) {
            if (c.on[0] > -kTol && c.on[0] < 1 + kTol && c.on[1] * length > kTol && c.on[1] < first) {
                first = c.on[1];
                Copy(at, c.point);
            }
        }
    };
    for (const std::size_t i : cells.Near(box)) cross(pieces[i]);
    for (const PieceInsert& i : inserts) cross(i.piece);
    return first < 1 + kTol;
}

// The corners of the edge's end at the record on its two faces, the one on the face of the side first: at a free end
// the two ends of its cap.
void EndCorners(int edge, int record, int side, const double* corner[2]) {
    corner[0] = PoolPoint(NodeTable()[record].right_corner);
    corner[1] = PoolPoint(NodeTable()[PrevEndAtNode(record)].next_left_corner);
    if ((LeftOfAxis(edge, corner[0]) > LeftOfAxis(edge, corner[1])) == (side == FACE_RIGHT))
        std::swap(corner[0], corner[1]);
}

// The record where the axis finally ends, from the edge on (up, in its direction, or down) through the nodes where an
// edge of the axis goes on; the edge becomes the last one of that run.
int AxisEndRecord(const std::vector<int>& axis, bool up, int* edge) {
    const std::vector<sketch_edge>& edges = SketchEdges();
    const int of = axis[edges[*edge].entity];
    int record = up ? edges[*edge].end_record : edges[*edge].start_record;
    for (std::size_t guard = 0; guard < edges.size(); ++guard) {
        int next = -1;
        for (int r = NextEndAtNode(record); r != record && next < 0; r = NextEndAtNode(r)) {
            const int id = NodeTable()[r].end_id;
            // Going up, the next edge starts at the node; going down, it ends there.
            if (axis[edges[id / 2].entity] == of && (id % 2 == 0) == up) next = id / 2;
        }
        if (next < 0) break;
        *edge = next;
        record = up ? edges[next].end_record : edges[next].start_record;
    }
    return record;
}

// Where a piece of a wall and side goes in: after the wall's pieces of that side.
std::size_t PlaceAfterSide(const design_piece& piece) {
    const auto place =
        std::upper_bound(pieces.begin(), pieces.end(), piece, [](const design_piece& l, const design_piece& r) {
            return std::make_pair(PieceWall(l), PieceSide(l)) < std::make_pair(PieceWall(r), PieceSide(r));
        });
    return static_cast<std::size_t>(place - pieces.begin());
}

// Where a straight wall's end cap lies within walls all along and meets nothing drawn, the wall's other face runs on
// from the cap's corner (from) to its corner at the wall's far end, and on along the far end's cap, to the first drawn
// piece or joint met: the joints go in with the made ones. False, making none, where nothing is met, the wall is an arc
// or its far end is not free. `up` tells that the wall's drawn pieces lie below the capped end.
bool RunOnToFarCap(const PieceCells& cells, const std::vector<PieceInsert>& inserts, const std::vector<int>& axis,
                   int stub, bool up, int side, const double* from, std::int16_t colour,
                   std::vector<PieceInsert>& made) {
    if (SketchEntities()[SketchEdges()[stub].entity].centre >= 0) return false;
    int far = stub;
    const int record = AxisEndRecord(axis, !up, &far);
    if (NextEndAtNode(record) != record) return false;
    const double* corner[2];
    EndCorners(far, record, 1 - side, corner);
    // The legs: along the other face, then along the far cap.
    design_piece face{}, cap{};
    face.edge = stub;
    face.flags = static_cast<std::uint64_t>(1 - side);
    cap.edge = far;
    cap.flags = static_cast<std::uint64_t>(up ? FACE_START_CAP : FACE_END_CAP);
    const design_piece* of[2] = {&face, &cap};
    const double* legs[2][2] = {{from, corner[0]}, {corner[0], corner[1]}};
    std::vector<PieceInsert> run;
    for (int leg = 0; leg < 2; ++leg) {
        double met[3];
        const bool stops = FirstDrawnCrossing(cells, inserts, legs[leg][0], legs[leg][1], met);
        const double* to = stops ? met : legs[leg][1];
        // A face joint runs along the wall, as the face's pieces do.
        const bool along = leg == 1 || !up;
        run.push_back({PlaceAfterSide(*of[leg]),
                       JointAlong(*of[leg], along ? legs[leg][0] : to, along ? to : legs[leg][0], colour)});
        if (stops) {
            made.insert(made.end(), run.begin(), run.end());
            return true;
        }
    }
    return false;
}

// Where the face of the crossing's axis a on the side stops short of the crossing (at the position `at`) with no piece
// past it, as the wall runs on past the crossing only to end freely within the other wall, the wall's outline is
// closed round that end: the face runs on to the end's corner, and the end cap from there to its nearest drawn piece
// or, where none of it is drawn, whole and on along the other face to that face's drawn end. Where the other face has
// no drawn piece either (it lies within walls all along), the cap runs on only to the first drawn piece or joint it
// meets, and only late (after every other crossing, when their joints are made); early, nothing is run on there, and
// late, nothing else is. A cap meeting none runs whole, and on round the other face and the far end's cap to the first
// drawn piece or joint met, as a short wall lying all but wholly within others, only its far end drawn, has it. Where
// the wall goes on past the crossing to a node with other walls instead, a straight face runs on late along its line
// towards its corner where the axis ends, through the nodes where the axis goes on, to the first drawn piece or joint
// it meets, where that lies past the crossing: the faces of two walls crossing at a shallow angle may lie within each
// other's walls over metres, past the next crossings. Answers how many faces were run on: 0, 1, or 2 where the joints
// went round to the other face.
int CloseEndPastCrossing(const FaceLines& lines, const PieceCells& cells, const std::vector<int>& axis,
                         const AxisCrossing& x, int a, int side, double at, bool late, std::int16_t colour,
                         std::vector<PieceInsert>& inserts) {
    std::size_t last = 0;
    double reach = 0;
    if (!lines.Furthest(x.axis[a], side, true, &last, &reach)) return 0;
    const bool up = reach < at - kTol;
    if (!up && !(lines.Furthest(x.axis[a], side, false, &last, &reach) && reach > at + kTol)) return 0;
    const int stub = x.ends[a][up ? 1 : 0];
    const sketch_edge& edge = SketchEdges()[stub];
    const int record = up ? edge.end_record : edge.start_record;
    const double* corner[2];
    EndCorners(stub, record, side, corner);
    std::vector<PieceInsert> made;
    const design_piece& face = pieces[last];
    if (NextEndAtNode(record) != record) {
        if (!late || (face.flags & PIECE_ARC)) return 0;
        int end_edge = stub;
        const double* far[2];
        EndCorners(end_edge, AxisEndRecord(axis, up, &end_edge), side, far);
        double met[3];
        if (!FirstDrawnCrossing(cells, inserts, up ? PieceEnd(face) : face.p1, far[0], met) ||
            (up ? WallKey(edge.entity, met) < at + kTol : WallKey(edge.entity, met) > at - kTol))
            return 0;
        inserts.push_back(up ? PieceInsert{last + 1, JointAlong(face, PieceEnd(face), met, colour)}
                             : PieceInsert{last, JointAlong(face, met, face.p1, colour)});
        return 1;
    }
    made.push_back(up ? PieceInsert{last + 1, JointAlong(face, PieceEnd(face), corner[0], colour)}
                      : PieceInsert{last, JointAlong(face, corner[0], face.p1, colour)});
    design_piece cap{};
    cap.edge = stub;
    cap.flags = static_cast<std::uint64_t>(up ? FACE_END_CAP : FACE_START_CAP);
    // The end of a drawn piece of the cap nearest to the face's corner.
    const double along[2] = {corner[1][0] - corner[0][0], corner[1][1] - corner[0][1]};
    double nearest = along[0] * along[0] + along[1] * along[1];
    const double* stop = corner[1];
    const auto [first, past] = std::equal_range(pieces.begin(), pieces.end(), edge.entity, ByWall{});
    for (auto it = first; it != past; ++it) {
        if (PieceSide(*it) != PieceSide(cap) || (it->flags & PIECE_HIDDEN)) continue;
        for (const double* p : {it->p1, it->p2}) {
            const double t = (p[0] - corner[0][0]) * along[0] + (p[1] - corner[0][1]) * along[1];
            if (t < nearest) {
                nearest = t;
                stop = p;
            }
        }
    }
    // No piece of the cap is drawn: the other face runs on to its corner too, if it has a drawn piece.
    std::size_t other = 0;
    const bool round = stop == corner[1] && lines.Furthest(x.axis[a], 1 - side, up, &other, &reach);
    const bool undrawn = stop == corner[1] && !round;
    double met[3];
    if (undrawn != late) return 0;
    // A cap meeting nothing drawn runs whole, and the outline goes on round the wall's other end.
    const bool whole = undrawn && !FirstDrawnCrossing(cells, inserts, corner[0], corner[1], met);
    if (whole && !RunOnToFarCap(cells, inserts, axis, stub, up, side, corner[1], colour, made)) return 0;
    if (undrawn) stop = whole ? corner[1] : met;
    if (!Near(corner[0], stop)) made.push_back({PlaceAfterSide(cap), JointAlong(cap, corner[0], stop, colour)});
    if (round) {
        const double k = WallKey(edge.entity, corner[1]);
        const design_piece& o = pieces[other];
        if (up ? reach < k - kTol : reach > k + kTol)
            made.push_back(up ? PieceInsert{other + 1, JointAlong(o, PieceEnd(o), corner[1], colour)}
                              : PieceInsert{other, JointAlong(o, corner[1], o.p1, colour)});
    }
    inserts.insert(inserts.end(), made.begin(), made.end());
    return round || whole ? 2 : 1;
}

// The joint by which a face runs on across the gap from piece `before` to piece `after`. A straight gap may be drawn in
// part already, at its ends, by pieces of other walls on the face's line (as a side of the corners round a node close
// by, kept as another wall's cap): the joint runs only between those stretches, hidden where they draw all of it.
design_piece GapJoint(std::size_t before, std::size_t after, const PieceCells& cells, std::int16_t colour) {
    design_piece joint = JointBetween(pieces[before], pieces[after], colour);
    if (joint.flags & PIECE_ARC) return joint;
    const double d[2] = {joint.p2[0] - joint.p1[0], joint.p2[1] - joint.p1[1]};
    const double length = std::hypot(d[0], d[1]);
    if (length < kTol) return joint;
    const double u[2] = {d[0] / length, d[1] / length};
    // The stretches of the line the pieces draw, as positions from the joint's start.
    std::vector<std::pair<double, double>> drawn;
    const double box[4] = {std::min(joint.p1[0], joint.p2[0]), std::min(joint.p1[1], joint.p2[1]),
                           std::max(joint.p1[0], joint.p2[0]), std::max(joint.p1[1], joint.p2[1])};
    for (const std::size_t i : cells.Near(box)) {
        const design_piece& p = pieces[i];
        if (i == before || i == after || (p.flags & (PIECE_ARC | PIECE_HIDDEN))) continue;
        double t[2];
        bool on_line = true;
        for (int e = 0; e < 2; ++e) {
            const double* q = e ? p.p2 : p.p1;
            const double r[2] = {q[0] - joint.p1[0], q[1] - joint.p1[1]};
            on_line = on_line && std::fabs(r[0] * u[1] - r[1] * u[0]) < kTol;
            t[e] = r[0] * u[0] + r[1] * u[1];
        }
        if (on_line) drawn.push_back(std::minmax(t[0], t[1]));
    }
    std::sort(drawn.begin(), drawn.end());
    double from = 0, to = length;
    for (const auto& [a, b] : drawn)
        if (a < from + kTol) from = std::max(from, b);
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        if (it->second > to - kTol) to = std::min(to, it->first);
    // Drawn all along by those pieces already: the joint closes the face but is not drawn again.
    if (to - from < kTol) {
        joint.flags |= PIECE_HIDDEN;
        return joint;
    }
    const double* start = joint.p1;
    const double ends[2][2] = {{start[0] + from * u[0], start[1] + from * u[1]},
                               {start[0] + to * u[0], start[1] + to * u[1]}};
    if (from > kTol) std::copy(ends[0], ends[0] + 2, joint.p1);
    if (to < length - kTol) std::copy(ends[1], ends[1] + 2, joint.p2);
    return joint;
}

}  // namespace

void BridgeOpenCrossings(std::int16_t colour) {
    if (colour < 0) return;
    const std::vector<int> axis = EntityAxes();
    const std::vector<std::pair<double, double>> extent = AxisExtents(axis);
    const FaceLines lines(pieces, axis);
    const PieceCells cells(pieces);
    std::vector<PieceInsert> inserts;
    // The joint bridging the gap after each piece, as an index in inserts; -1 where none is.
    std::vector<int> bridged(pieces.size(), -1);
    // The nodes, and after them those left open whose wall ending past the crossing has neither its end cap nor its
    // other face drawn: such a cap runs on to the first piece or joint it meets, so they come last, when all the other
    // joints are made.
    std::vector<int> nodes;
    for (int node = NextNodeGroup(-1); node >= 0; node = NextNodeGroup(node)) nodes.push_back(node);
    const std::size_t count = nodes.size();
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const int node = nodes[n];
        const bool late = n >= count;
        AxisCrossing x;
        if (!CrossingAt(node, axis, &x)) continue;
        double d[2][3];
        EndDirection(x.ends[0][1], 0, d[0]);
        EndDirection(x.ends[1][1], 0, d[1]);
        const double sine = std::fabs(d[0][0] * d[1][1] - d[0][1] * d[1][0]);
        const double* at = PoolPoint(NodeTable()[node].point);
        const Parting parting{x, at, sine, extent};
        // The joints made for other crossings are drawn too.
        if (sine < kTol || parting.Parted(cells) ||
            std::any_of(inserts.begin(), inserts.end(), [&](const PieceInsert& i) { return parting.Parts(i.piece); }))
            continue;
        const double k[2] = {WallKey(SketchEdges()[x.ends[0][0]].entity, at),
                             WallKey(SketchEdges()[x.ends[1][0]].entity, at)};
        // The first axis whose face stops short of the crossing and goes on past it, parting the walls, runs on
        // across it.
        bool parted = false;
        for (int a = 0; a < 2 && !parted && !late; ++a) {
            for (int side = FACE_RIGHT; side <= FACE_LEFT; ++side) {
                std::size_t before = 0, after = 0;
                if (!lines.Gap(x.axis[a], side, k[a], &before, &after)) continue;
                // A gap bridged for another crossing runs over this one too.
                if (bridged[before] < 0) {
                    bridged[before] = static_cast<int>(inserts.size());
                    inserts.push_back({after, GapJoint(before, after, cells, colour)});
                }
                parted = parting.Parts(inserts[static_cast<std::size_t>(bridged[before])].piece) || parted;
            }
        }
        // Else the first axis whose wall ends past the crossing within the other, with a face stopping short of it,
        // has its outline closed round that end.
        for (int a = 0; a < 2 && !parted; ++a) {
            for (int side = FACE_RIGHT; side <= FACE_LEFT; ++side) {
                const std::size_t made = inserts.size();
                const int run_on = CloseEndPastCrossing(lines, cells, axis, x, a, side, k[a], late, colour, inserts);
                for (std::size_t i = made; i < inserts.size(); ++i) parted = parting.Parts(inserts[i].piece) || parted;
                if (run_on == 2) break;
            }
        }
        if (!parted && !late) nodes.push_back(node);
    }
    InsertPieces(inserts);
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
    // A step of nothing would never advance, and one far finer than the piece would never end: the piece gets at
    // most kMaxFacets facets.
    const double span = std::fabs(a3 - a1);
    step = sign * std::max({std::fabs(step), span / kMaxFacets, 1e-9});
    // The first grid angle past the piece's start.
    if (sign * q < sign * a1 + kTol) q += step * (std::floor((sign * (a1 - q) + kTol) / std::fabs(step)) + 1);
    angles.push_back(a1);
    for (; sign * q < sign * a3 - kTol; q += step) angles.push_back(q);
    // A piece the grid leaves no angle in goes through its middle, as the only piece of a face does, wherever the
    // middle lies off its chord: between two crossings with a straight face, the chord is that face's stretch.
    if (angles.size() == 1 && ((piece.flags & PIECE_ONLY) || *radius * (1 - std::cos((a3 - a1) / 2)) > kTol))
        angles.push_back(a2);
    angles.push_back(a3);
    return 0;
}

const wchar_t* WallCode(const design_piece& piece) {
    const sketch_entity& wall = WallOf(piece);
    return wall.centre >= 0 ? L"02" : wall.type_code;
}
