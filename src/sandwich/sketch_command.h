// The SKICA command: walls designed from a sketch of axes. The user selects LINE, ARC and polyline axes in one or
// more passes, each pass gets its settings in the design dialog, and the walls are computed and drawn with their
// junctions, then the sandwich layers of each pass's composition along them.
#pragma once

#include <cstdint>

#include "walls/wall_layers.h"

// The LISP handler of c:qx058 and qx058 (the ARX command qx058x); 1, or 3 when the layer key could not be made
// current.
std::int32_t DesignCommand();
int DesignFromSketch();
// Settings, start dialog and selection passes; 0, or -1 when cancelled (cancelled is set) or nothing was read.
int DesignInput(std::int32_t dcl_id, std::int16_t* joint_colour, std::int32_t* solid, remembered_layer** layers,
                bool* cancelled);
int SaveDesignSettings();
int SetArcFacetAngles(int type, int count, double deviation, double length);
double MaxFacetAngle(int entity);
