// The straight members of a wall part collected into four point arrays (left and right plan lines, left and right
// faces), and reduced to the extreme points of the wall's outline however its members are divided.
#pragma once

#include "ads_types.h"

// Points 0, 1 left lines at the smallest and the largest coordinate along the wall's main axis; 2, 3 right lines;
// 4, 5 left faces at the smallest end, lowest and highest; 6, 7 left faces at the largest end; 8 to 11 the same for
// the right faces; 12 zero.
struct wall_extremes {
    ads_point p[13];
};

// Empties the arrays (also at a fresh load, part of ResetWallsModule).
void ResetWallPieces();
// Adds the members of the set: LINEs coded "LL1"/"PL1" and 3DFACEs coded "LP1"/"LP2"/"PP1"/"PP2". 0, or -1 when the
// set or an entity cannot be read.
int CollectWallPieces(const ads_name ss);
void CollectLinePiece(const resbuf* data);
void CollectFacePiece(const resbuf* data);
// 0, or -1 when the collection is inconsistent (nothing, or one side of lines or faces missing); has_faces is 1 when
// both face arrays hold points.
int FindWallPieceExtremes(wall_extremes* out, int* has_faces);
