// The parameter block of a run, read from the parameter file QX243.INP that the caller writes into the current
// folder, with the frames that take model points into the view and results out into the drawing.
//
// View co-ordinates: first along the section line, second the height, third the depth (the signed distance across
// the section line; what lies deeper than a segment's cut depth is cut away, a larger depth is nearer the viewer).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using gen_point = std::array<double, 3>;

// Mode flags: exactly one of the first four, plus 16 and 32 as wanted.
enum : std::int32_t {
    MODE_SEGMENTS = 1,    // a section along a polyline of segments, one direction point per segment
    MODE_SECTION = 2,     // a section with one direction point
    MODE_VIEW = 4,        // a view without a cut: one section point, one direction point
    MODE_CUT_ONLY = 8,    // section lines only, no direction point
    MODE_PLAN = 16,       // the result is laid back into the model frame's plan
    MODE_OWN_LAYERS = 32  // results keep their own layer, colour and linetype (hidden lines excepted)
};

struct gen_params {
    // Texts and numbers keep their values from one call to the next.
    std::wstring title1;  // its 6th and 7th characters go into every derived layer name
    std::wstring title2;
    std::wstring title3;
    std::wstring face_linetype;         // for faces, lines derived from faces and cuts, and unknown xref linetypes
    std::vector<std::wstring> filters;  // layers whose entities are left out; "?" matches any one character
    double section_width = 0;           // width of the section polylines
    double arc_step = 0;                // radians per tessellation step
    std::int32_t spare = 0;
    std::int32_t mode = 0;
    std::int32_t clip = 0;  // non-zero runs the hidden-line passes
    std::int32_t section_count = 0;
    // Per run.
    std::vector<gen_point> section_points;    // in view co-ordinates once read (not in a view)
    std::vector<gen_point> direction_points;  // likewise
    double model_frame[9] = {};               // rows X, Y, Z
    double negated_origin[3] = {};
    double model_frame_t[9] = {};
    double origin[3] = {};
    double view_rotation[9] = {};
    double view_offset[3] = {};  // minus the first section point
    double output_rotation[9] = {};
    double output_offset[3] = {};
    double output_basis[9] = {};  // the object system of the model frame's Z axis
    std::int32_t segment_count = 0;
    std::vector<double> along_min, along_max, far_depth, cut_depth;  // the view box of each segment
};

// Reads, checks and deletes QX243.INP and derives the frames; 1, or 0 after a message (the file then stays).
int ReadParamFile(gen_params& params);
void SetModelFrame(const double x_axis[3], const double y_axis[3], const double origin[3], gen_params& params);
// The view rotation and offset and the output rotation and offset; 0 after message 3156.
int SetViewRotation(bool angle_from_section, const double offset[3], double angle, gen_params& params, int k);
// A world point into view co-ordinates.
void ToViewFrame(const gen_params& params, const double world[3], double view[3]);
// A result point (view co-ordinates) out into the drawing.
void PlaceOutputPoint(const gen_params& params, const double view[3], double world[3]);
