// The entities of a wall segment. Every entity carries xdata {1001 group, 1000 type code} and {1001 "QX_WW",
// 1000 part code}, where the group application is "$" and the handle of the segment's left plan line LL1, so each
// drawn segment is one part. Type codes: "00"/"01" straight walls, "02"/"02N" arc walls of the elements "00"/"01",
// "03" holes, "170" foundations. Part codes: LL1/PL1 left and right plan lines or arcs, CLZ1/CLK1 cap lines at the
// start and the end, LP1/PP1 side faces, HP1/SP1 top and bottom faces, CPZ1/CPK1 end faces, M1 the wire outline
// (which also carries "QX_BT").
#pragma once

#include <cstdint>

#include "ads_types.h"

struct seg_data;

// The wire outline of a straight wall: the right face's rectangle, a link to the left start top and the left face.
inline constexpr std::int16_t kWallWireCorners[10] = {2, 3, 7, 6, 2, 5, 4, 0, 1, 5};

// Draws the segment: plan lines or arcs, faces and wire outline by its mode, the step faces against the previous
// segment of the run, all recorded as the part named by its group_app. An index of -1 does nothing.
void DrawSegment(seg_data* s, std::int16_t index);

// How many entities the host has refused to make for the functions below so far: a caller that compares the count
// before and after its work knows whether every entity it asked for was made.
long RefusedWallMakes();

// The wall's type code for arc segments: "02N" for the element "01", else "02".
const wchar_t* ArcTypeCode();

// Mode 3 makes the segment's first LINE (QX_WW only), which names its group; mode 4 appends the group pair to the
// entity ent; mode 5 makes a LINE with both pairs. A null layer stands for the current base. Answers the handle
// text of the LINE made, empty after mode 4 or when the make failed; ent receives the LINE made.
const wchar_t* MakeWallLine(seg_data* s, const wchar_t* type_code, const wchar_t* part, const wchar_t* layer,
                            std::int16_t colour, ads_name ent, std::int16_t mode);
// The same for the plan arcs LL1 and PL1.
const wchar_t* MakeWallArc(seg_data* s, const wchar_t* part, const wchar_t* layer, std::int16_t colour, ads_name ent,
                           std::int16_t mode);
// One 3DFACE from the segment's corners (arc type codes: from facet block i; CPZ1 and CPK1 always the segment's
// corners). With convert the corners are taken from UCS to WCS. Empty answer for a side face of no length.
const wchar_t* MakeWallFace(seg_data* s, const wchar_t* type_code, const wchar_t* part, const wchar_t* layer,
                            std::int16_t colour, std::int16_t edges, std::int16_t facet, std::int16_t convert);
void MakeWireVertex(const wchar_t* layer, const ads_point p, std::int16_t flags);
// The M1 3D polyline through the ten named corners, and the one of an arc wall through its facets.
const wchar_t* MakeWireOutline(seg_data* s, const wchar_t* type_code, const wchar_t* part, const wchar_t* layer,
                               const std::int16_t corners[10]);
const wchar_t* MakeArcWireOutline(seg_data* s, const wchar_t* layer);

// The values of a fresh load: no entity made yet, the zero-line list empty and enabled (part of ResetWallsModule).
void ResetSegmentDrawing();

// Plan lines made 0.001 long because their points coincide. Mode 0 adds ent (while enabled), 1 only answers the
// enable flag, 2 deletes the listed entities that are still in the drawing and empties the list, 3 forgets ent.
std::int16_t ZeroLineList(const ads_name ent, std::int16_t mode);
