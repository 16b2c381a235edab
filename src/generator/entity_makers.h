// The entities the generator makes in the drawing: POINT, LINE and POLYLINE (header, vertices, sequence end).
// A refused entity prints "Error in creation <type> entity" and the maker goes on.
#pragma once

#include <string>

// A colour below 0 writes no colour group; an empty linetype no linetype group.
int EntMakePoint(const std::wstring& layer, int colour, const double point[3], const double* extrusion);
int EntMakeLine(const std::wstring& layer, const std::wstring& linetype, int colour, const double start[3],
                const double end[3]);
// Fewer than two points make nothing. Unless flags bit 1, a given 3x3 matrix takes the points into the object system;
// the widths are written only when both are non-zero. 0 when the points cannot be copied.
int EntMakePolyline(const std::wstring& layer, int colour, int flags, double start_width, double end_width,
                    const double* extrusion, const double* matrix, int count, const double* points);
