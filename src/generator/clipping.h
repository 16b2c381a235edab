// Hidden-line passes: faces hide points, the edges of other faces and lines that lie behind them in the view.
#pragma once

#include <cstdint>

#include "generator/record_store.h"

// The bounds of every face in the drawing plane (x min, x max, y min, y max).
int FaceBoundsBuild();
int HidePointsBehindFaces();
int HideFaceEdgesBehindFaces();
int HideLinesBehindFaces();
int HidePointBehindFace(const face_rec& face, point_rec& point, std::int32_t index);
// Hides the stretch of the edge e0-e1 (first piece g) that the face covers.
int HideEdgeBehindFace(const face_rec& face, const double e0[3], const double e1[3], std::int32_t g);
