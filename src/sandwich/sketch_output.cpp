// Design output: the 3D entities and plan outline of every designed wall.
#include "sandwich/sketch_output.h"

#include <array>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "ads.h"
#include "sandwich/entity_queue.h"
#include "sandwich/sketch_corners.h"
#include "sandwich/sketch_cover.h"
#include "sandwich/sketch_model.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_model.h"
#include "support/grow_array.h"

namespace {

// The level applies to plan output only: SolidOutput takes its heights from each wall's base and
// top elevations. The mode decides whether 3D output runs and whether it includes the axis.
double level = 0.0;
int mode = DESIGN_3D_AXIS;
// The top and bottom faces of every wall, taken before joints and extensions run on into other walls.
std::vector<std::vector<cover_face>> covers;

typedef std::vector<std::vector<double>> point_list;

// Keeps only the plan position of p and puts z in as the height, so one pool or piece point serves
// both base and top.
std::vector<double> At(const double* p, double z) { return {p[0], p[1], z}; }

void ToAds(const std::vector<double>& p, ads_point out) {
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

resbuf* PartXdata(const wchar_t* code) { return WallPieceXdata(L"QX_WW", code, nullptr); }

void QueueFace(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& c,
               const std::vector<double>& d, std::int16_t edge_flags, const wchar_t* layer, const wchar_t* code) {
    ads_point corners[4];
    ToAds(a, corners[0]);
    ToAds(b, corners[1]);
    ToAds(c, corners[2]);
    ToAds(d, corners[3]);
    EntQueue3dFace(corners, edge_flags, layer, PartXdata(code));
}

// The descriptor of an arc wall carries the fixed code 02, as WallCode gives for it, and its own
// element name field; a straight wall carries its type code.
void QueuePolyline(const point_list& points, const sketch_entity& wall) {
    grow_array list{0, 0, 10, nullptr};
    for (const std::vector<double>& p : points) {
        ads_point q;
        ToAds(p, q);
        ArrayAdd(&list, sizeof(ads_point), q);
    }
    const std::wstring descriptor = wall.centre >= 0
                                        ? std::wstring(L"_/_/02/") + wall.arc_element_name + L"/M3/_/"
                                        : std::wstring(L"_/_/") + wall.type_code + L"/" + wall.element_name + L"/M3/_/";
    EntQueuePolyline(&list, wall.axis_layer, WallPieceXdata(L"QX_WW", L"M1", L"QX_BT", descriptor.c_str(), nullptr));
    ArrayFree(&list);
}

// The side faces of one wall's pieces, the point lists of its two faces at base and top, then the axis and the top
// and bottom faces.
void SolidOutput(std::size_t first, std::size_t past) {
    std::vector<design_piece>& pieces = DesignPieces();
    const sketch_entity& wall = SketchEntities()[PieceWall(pieces[first])];
    const double base = wall.base_elevation, top = wall.top_elevation;
    point_list top_of[2], bottom_of[2];
    // Which face the last straight face piece lay on: 1 right, -1 left, 0 none yet. A piece adds
    // its start only when the face changes, so touching pieces 0-2 and 2-5 give the points 0, 2, 5
    // without a repeat.
    int state = 0;
    const bool faces = mode != DESIGN_PLAN;
    for (std::size_t i = first; i < past; ++i) {
        const design_piece& p = pieces[i];
        if (p.flags & PIECE_HIDDEN) continue;
        const int side = PieceSide(p);
        // A joint in another colour gets no side face, yet its points still go into the lists
        // below, so the axis runs over it.
        const bool drawn = p.colour == 256 && faces;
        if (!(p.flags & PIECE_ARC)) {
            // End caps add no points to the lists; they only get a side face.
            if (side <= FACE_LEFT) {
                const int want = side == FACE_RIGHT ? 1 : -1;
                if (state != want) {
                    state = want;
                    top_of[side].push_back(At(p.p1, top));
                    bottom_of[side].push_back(At(p.p1, base));
                }
                top_of[side].push_back(At(p.p2, top));
                bottom_of[side].push_back(At(p.p2, base));
            }
            if (drawn)
                QueueFace(At(p.p1, base), At(p.p2, base), At(p.p2, top), At(p.p1, top), 0, wall.face_layer,
                          FacePartCode(p.flags));
            continue;
        }
        double centre[3], radius = 0;
        std::vector<double> angles;
        // A piece whose three points give no circle is left out entirely, with neither points nor
        // facets.
        if (ArcFacetAngles(p, centre, &radius, angles) != 0) continue;
        const int list = side == FACE_RIGHT ? 0 : 1;
        double previous[3] = {0, 0, 0};
        for (std::size_t k = 0; k < angles.size(); ++k) {
            double point[3];
            PointAtAngle(centre, radius, angles[k], point);
            top_of[list].push_back(At(point, top));
            bottom_of[list].push_back(At(point, base));
            // The first angle has no previous point: three angles give three points but two
            // facets.
            if (k > 0 && drawn)
                QueueFace(At(point, base), At(previous, base), At(previous, top), At(point, top), 0, wall.face_layer,
                          FacePartCode(p.flags));
            std::memcpy(previous, point, sizeof previous);
        }
    }
    const bool arc = wall.centre >= 0;
    if (mode == DESIGN_3D_AXIS) {
        // Two points a side means that each face is one undivided straight run; with more points
        // on either, the wall gets no axis polyline.
        if (!arc && top_of[0].size() == 2 && top_of[1].size() == 2) {
            // One unbroken path of ten points: round the right face's rectangle and back to its
            // start, then across to the left face's top end and round that rectangle.
            QueuePolyline({bottom_of[0][0], bottom_of[0][1], top_of[0][1], top_of[0][0], bottom_of[0][0], top_of[1][1],
                           top_of[1][0], bottom_of[1][0], bottom_of[1][1], top_of[1][1]},
                          wall);
        } else if (arc && !top_of[0].empty() && !top_of[1].empty()) {
            // The outline at the base, out along the right face and back along the left, closed on
            // its first point, then the same at the top. With five points a face this makes 11 a
            // level, 22 in all.
            point_list axis(bottom_of[0]);
            axis.insert(axis.end(), bottom_of[1].rbegin(), bottom_of[1].rend());
            axis.push_back(bottom_of[0][0]);
            axis.insert(axis.end(), top_of[0].begin(), top_of[0].end());
            axis.insert(axis.end(), top_of[1].rbegin(), top_of[1].rend());
            axis.push_back(top_of[0][0]);
            QueuePolyline(axis, wall);
        }
    }
    if (!faces) return;
    // The corners come from the covers taken before the joints were added, so top and bottom faces
    // stay within the wall's own outline; only the height differs between them.
    auto cover = [&](double z, const wchar_t* code) {
        for (const cover_face& f : covers[static_cast<std::size_t>(PieceWall(pieces[first]))])
            QueueFace(At(PoolPoint(f.corners[0]), z), At(PoolPoint(f.corners[1]), z), At(PoolPoint(f.corners[2]), z),
                      At(PoolPoint(f.corners[3]), z), f.hidden_edges, wall.face_layer, code);
    };
    if (wall.top_faces) cover(top, L"HP1");
    if (wall.bottom_faces) cover(base, L"SP1");
}

void PlanOutput(std::size_t first, std::size_t past) {
    std::vector<design_piece>& pieces = DesignPieces();
    const sketch_entity& wall = SketchEntities()[PieceWall(pieces[first])];
    for (std::size_t i = first; i < past; ++i) {
        // Taken by reference because the address of the stored piece's made field goes to the
        // queue; a copy would lose what is written there.
        design_piece& p = pieces[i];
        if (p.flags & PIECE_HIDDEN) continue;
        const int lineweight = (p.flags & PIECE_JOINT) ? 1 : 0;
        ads_point a, b, c;
        std::memcpy(a, p.p1, sizeof a);
        std::memcpy(b, p.p2, sizeof b);
        std::memcpy(c, p.p3, sizeof c);
        resbuf* xdata = PartXdata(PlanPartCode(p.flags));
        if (p.flags & PIECE_ARC) {
            wchar_t linetype[kLinetypeNameSize] = L"BYLAYER";
            // The piece keeps its middle point in p2 and its end in p3, hence the order a, c, b.
            EntQueueArcEx(a, c, b, level, linetype, kLinetypeNameSize, wall.plan_layer, p.colour, lineweight, xdata,
                          &p.made);
        } else {
            EntQueueLineEx(a, b, level, L"BYLAYER", wall.plan_layer, p.colour, lineweight, xdata, &p.made);
        }
    }
}

// Runs the output over each wall: the maximal run of consecutive pieces of one sketch entity.
template <typename F>
void ForEachWall(F output) {
    // Relies on the pieces of a wall standing together, as SortPieces leaves them and InsertPieces
    // keeps them; a wall split into two runs would be flushed as two groups.
    std::vector<design_piece>& pieces = DesignPieces();
    for (std::size_t first = 0; first < pieces.size();) {
        const int wall = PieceWall(pieces[first]);
        std::size_t past = first;
        while (past < pieces.size() && PieceWall(pieces[past]) == wall) ++past;
        output(first, past);
        EntQueueFlush(SketchEntities()[wall].group_app, WallCode(pieces[first]));
        EntQueueFree();
        first = past;
    }
}

}  // namespace

// Call before GenerateDesign; the values persist from one design to the next.
void SetDesignLevel(double floor_level, int wall_mode) {
    level = floor_level;
    mode = wall_mode;
}

double GetDesignLevel() { return level; }
int GetDesignMode() { return mode; }

// The single flag goes first, as it overrides the side. AnalyseFaces sets it only on face pieces,
// so the caps of a one-faced wall keep their own codes.
const wchar_t* PlanPartCode(std::uint64_t flags) {
    if (flags & PIECE_SINGLE) return L"?L1";
    static const wchar_t* const codes[] = {L"LL1", L"PL1", L"CLZ1", L"CLK1"};
    return codes[flags & PIECE_SIDE];
}

const wchar_t* FacePartCode(std::uint64_t flags) {
    if (flags & PIECE_SINGLE) return L"?P1";
    static const wchar_t* const codes[] = {L"LP1", L"PP1", L"CPZ1", L"CPK1"};
    return codes[flags & PIECE_SIDE];
}

int GenerateDesign(std::int16_t joint_colour) {
    // Joining compares the end of one piece with the start of the next, so it needs the pieces
    // oriented along the wall and sorted first.
    OrientPieces();
    SortPieces();
    JoinTouchingPieces();
    // Runs after joining because it marks faces made of a single piece: 0-2 and 2-5 must already
    // be one piece 0-5 to count as one.
    AnalyseFaces();
    if (mode != DESIGN_PLAN) DivideCrossingFacets(joint_colour < 0);
    // Must precede the joint steps, which add pieces reaching into other walls. In plan mode the
    // list is just emptied, as SolidOutput does not run.
    covers = mode != DESIGN_PLAN ? WallCovers() : std::vector<std::vector<cover_face>>{};
    AddJointPieces(joint_colour);
    ExtendPolylineJoints(joint_colour);
    // Comes last of the three joint steps, since it counts the joints already made as drawn when
    // it looks for crossings still open. All three do nothing for a negative colour.
    BridgeOpenCrossings(joint_colour);
    EntQueueInit();
    if (mode != DESIGN_PLAN) ForEachWall(SolidOutput);
    // Only after the 3D output, which thus sees the pieces unmerged. Joining needs equal flags and
    // colour, so extensions, which lack the joint flag, can merge with plain faces, while flagged
    // joints merge only with one another.
    if (joint_colour == 256) JoinTouchingPieces();
    ForEachWall(PlanOutput);
    // Swapping with an empty vector releases the memory too, which clear() need not do.
    std::vector<std::vector<cover_face>>().swap(covers);
    return 0;
}
