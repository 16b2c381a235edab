// The fills of a layer's strip, queued as one INSERT of an anonymous block tagged with the fill record: hatch lines
// clipped to the strip, or an insulation pattern repeated along the strip's middle line at the strip's width, whole
// repeats as INSERTs of one block of the pattern unit, the partial ones at both ends cut at the end lines.
#pragma once

#include "sandwich/composition.h"
#include "support/grow_array.h"
#include "toolkit/contour.h"

// Callback kinds of PatternAlongPath.
enum : int {
    PATTERN_LINE = 2,    // two points
    PATTERN_ARC = 3,     // start, middle, end
    PATTERN_SOLID = 4,   // four points
    PATTERN_START = 5,   // the unit begins (its items follow untransformed)
    PATTERN_END = 6,     // the unit ends
    PATTERN_REPEAT = 7,  // one whole repeat at the position, turned by the angle
};

// A strip as a band: its path (straight: two points; arc: start, middle, end), the end lines from corner 0 to 1
// (start) and from corner 2 to 3 (end), and its width.
struct strip_band {
    int kind;  // 2 straight, 3 arc
    double path[3][3];
    double corners[4][3];
    double width;
};

typedef void (*pattern_callback)(const double (*points)[3], double angle, int kind);

// The hatch fill of a strip (marked as DrawStrata marks it). 0, or -1 when the hatch lines failed; a pattern
// missing from the pattern file is told (message 3595) and draws nothing.
int HatchStrip(const composition_layer* layer, int number, int flipped, contour* strip, double elevation,
               const wchar_t* layer_name);
// The insulation fill of a strip about the centre of an arc wall (unless straight). 0, or -1 when the pattern
// cannot be read (message 3594) or repeated.
int InsulationStrip(const composition_layer* layer, int number, int flipped, contour* strip, int straight,
                    const double* centre, double elevation, const wchar_t* layer_name);
// The hatch angle of a layer in world terms: the UCS's X axis, ANGBASE, and the layer's angle (clockwise when
// ANGDIR is 1).
double HatchAngle(double layer_angle);
// The band of a strip contour starting after its closing edge, first mark a and last mark b. 0, or -1.
int StripBand(const contour* strip, int a, int b, int straight, const double* centre, strip_band* band);
// Lays the pattern items (isl_item) along the band, one repeat after the other, through the callback. 0, or -1 when
// the repeat is too short, the path cannot be set up, or the user breaks off.
int PatternAlongPath(const strip_band* band, const grow_array* items, double repeat, double width,
                     pattern_callback callback);
