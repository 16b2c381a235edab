// The computing stages of the design from a sketch, run on the sketch read by the selection passes: the axes split
// at their crossings, the node table, the corners, the face polygons and their union, the wall pieces and their
// output.
#pragma once

#include <cstdint>

// Empties the sketch, the node table, the face regions, the pieces and the composition list.
void DesignArraysInit();
void DesignArraysFree();
// Runs the stages in order, each only when those before succeeded; -1 when one failed.
int DesignStages(std::int16_t joint_colour);
