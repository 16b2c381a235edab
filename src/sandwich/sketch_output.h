// Output of the sketch design: every designed wall drawn through the entity queue as side faces, optional top and
// bottom faces and an axis polyline, then its plan outline as LINEs and ARCs, tagged with the wall part codes and
// grouped under the wall's group application.
#pragma once

#include <cstdint>

#include "sandwich/sketch_pieces.h"

// Wall modes: plan only, 3D without the axis, 3D with the axis.
enum : int { DESIGN_PLAN = 1, DESIGN_3D = 2, DESIGN_3D_AXIS = 3 };

void SetDesignLevel(double level, int wall_mode);
double GetDesignLevel();
int GetDesignMode();
const wchar_t* PlanPartCode(std::uint64_t flags);
const wchar_t* FacePartCode(std::uint64_t flags);
// Puts the pieces into canonical form and draws every wall; joint colour 256 draws joints as faces, a negative
// one draws none. 0.
int GenerateDesign(std::int16_t joint_colour);
