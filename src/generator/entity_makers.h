// The entities the generator makes in the drawing: POINT, LINE and POLYLINE (header, vertices, sequence end), and
// 3DLINE and 3DFACE, some with extended data. A refused entity prints "Error in creation <type> entity" and the maker
// goes on.
#pragma once

#include <string>

// Extended data given to a maker: item i has the group code types[i] (1001 application, 1000 text ...) and the text
// in slot i, a slot of 100 characters (a text fills it at most). A code whose value is no text refuses the entity.
constexpr int kXdataTextSlot = 100;
struct xdata_items {
    int count = 0;
    const int* types = nullptr;
    const wchar_t (*texts)[kXdataTextSlot] = nullptr;
};

// A colour below 0 writes no colour group; an empty linetype no linetype group.
int EntMakePoint(const std::wstring& layer, int colour, const double point[3], const double* extrusion);
int EntMakePointPlain(const std::wstring& layer, int colour, const double point[3]);
int EntMakeLine(const std::wstring& layer, const std::wstring& linetype, int colour, const double start[3],
                const double end[3]);
int EntMakeLineXdata(const std::wstring& layer, const std::wstring& linetype, int colour, const double start[3],
                     const double end[3], const xdata_items& xdata);
int EntMake3DLine(const std::wstring& layer, const std::wstring& linetype, int colour, const double start[3],
                  const double end[3]);
// Edge flags 0 write no flag group.
int EntMake3DFace(const std::wstring& layer, int colour, int edge_flags, const double corners[4][3]);
int EntMake3DFaceXdata(const std::wstring& layer, int colour, int edge_flags, const double corners[4][3],
                       const xdata_items& xdata);
// Fewer than two points make nothing. Unless flags bit 1, a given 3x3 matrix takes the points into the object system;
// the widths are written only when both are non-zero. 0 when the points cannot be copied.
int EntMakePolyline(const std::wstring& layer, int colour, int flags, double start_width, double end_width,
                    const double* extrusion, const double* matrix, int count, const double* points);
// The points as given, at elevation 0; 0 for fewer than two points.
int EntMakePolylinePlain(const std::wstring& layer, int colour, int flags, int count, const double* points);
// The points as given, at elevation 0, with extended data on the header; the extrusion is written only for a
// polyline that is not 3D (flags without 8). Fewer than two points make nothing.
int EntMakePolylineXdata(const std::wstring& layer, int colour, int flags, double start_width, double end_width,
                         const double* extrusion, int count, const double* points, const xdata_items& xdata);
