// Wall pieces of the sketch design: one design_piece per outline segment of the merged face regions, put into a
// canonical form before they are drawn (oriented along their wall, sorted per wall by side and position, touching
// pieces joined, faces analysed, joints bridged), and the facet grid of arc walls.
#pragma once

#include <cstdint>
#include <vector>

#include "ads_types.h"
#include "toolkit/contour.h"

// Flags of a design_piece beside the side code in bits 0-1.
enum : std::uint64_t {
    PIECE_SIDE = 3,
    PIECE_ARC = 4,
    PIECE_ONLY = 8,     // the only piece of its face
    PIECE_HIDDEN = 16,  // not drawn
    PIECE_SINGLE = 32,  // a face without a counterpart on the other side
    PIECE_JOINT = 1ull << 32,
};

struct design_piece {
    double p1[3];  // start
    double p2[3];  // end of a straight piece, middle of an arc piece
    double p3[3];  // end of an arc piece
    std::int32_t edge;
    std::uint64_t flags;
    std::int16_t colour;
    ads_name made;  // the plan LINE or ARC made for the piece
};

std::vector<design_piece>& DesignPieces();
int DesignPiecesInit();
int DesignPiecesFree();

// The wall of a piece: the sketch entity of its edge.
int PieceWall(const design_piece& piece);
int PieceSide(const design_piece& piece);
const double* PieceEnd(const design_piece& piece);

// The position of a plan point along the wall: its projection on a straight wall's direction, or its angle about an
// arc wall's centre in the wall's direction, counted from the side opposite the arc's middle.
double WallKey(int wall, const double* point);

int AddPieceFromContour(const contour_vertex* k, const contour_vertex* k1, const contour_vertex* k2);
void OrientPieces();
bool ComparePieces(const design_piece& a, const design_piece& b);
void SortPieces();
void JoinTouchingPieces();
void AnalyseFaces();
void AddJointPieces(std::int16_t colour);
// Extends the faces of consecutive segments of one polyline that stop short of each other at their shared vertex.
void ExtendPolylineJoints(std::int16_t colour);
// At a crossing of two axes that no drawn piece parts (no face of either runs on through it, as where the wall kept
// whole ends inside the other or its faces beyond lie within other walls), the faces of one of the axes run on across
// it as joints, from its last piece before the crossing to its first piece after it, short of what other walls'
// pieces draw on a straight face's line at either end; where no such joint parts the walls, as where a wall runs on
// past the crossing only to end within the other, that wall's outline is closed round its end by joints instead.
void BridgeOpenCrossings(std::int16_t colour);
// From the node after the one of *a (*a = -1: the first node), the next node holding exactly one pair of ends of
// consecutive segments of one polyline: 1 with the pair in *a and *b, 0 when no node is left.
int NextPolylineJoint(int* a, int* b);
// The piece of the record's wall on face 1 - side touching the node: the wall's first piece of that face when the
// record is its edge's start, its last when the edge's end. -1 when there is none.
int FindFacePieceAtNode(int record, int side, bool* is_end);
// The angles of the facets of an arc piece on its wall's grid; -1 when its points give no circle ("Bad arc!").
int ArcFacetAngles(const design_piece& piece, double centre[3], double* radius, std::vector<double>& angles);
void PointAtAngle(const double centre[3], double radius, double angle, double out[3]);
const wchar_t* WallCode(const design_piece& piece);
