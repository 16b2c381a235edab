// The end point of each segment of a run: typed or picked, polar (a direction, then a dragged or typed distance) or
// dragged with a rubber band that shows the segment mitred against the previous one. Also the small geometry of the
// drag: ORTHOMODE snapping and the arc preview.
#pragma once

#include <cstdint>

#include "ads_types.h"

// The values of a fresh load: no drag, no distance given (part of ResetWallsModule).
void ResetSegmentInput();

// Input modes xy and drag: index -1 asks the run's start point into slot 0, otherwise the end of slot index. RTNORM
// with the point in the record (the segment joined to the previous one), RTNONE for Enter, RTKWORD or RTSTR with the
// typed text in the answer buffer (kInputTextMax characters), RTCAN; any other answer becomes RTKWORD with the
// finish keyword.
int GetSegmentPoint(std::int16_t index, wchar_t* answer, double* run_first);
// Polar input: the direction (a picked point, a typed angle in degrees, or the previous direction's keyword), then
// the distance (dragged, typed, or Enter for the last one). Answers as GetSegmentPoint, RTSTR not passed on.
int GetSegmentPointPolar(std::int16_t index, wchar_t* answer, double* run_first);
// The rubber-band callback of the wall drag (acedDragGen form).
int WallDragCallback(ads_point point, ads_matrix matrix);
// In drag input with ORTHOMODE on, makes the second point horizontal or vertical from the first.
void SnapOrtho(const ads_point first, ads_point second);
// Draws the arc about the centre between the two angles as vectors of at most 0.1 rad.
void ArcPreview(const ads_point centre, double radius, double from, double to, std::int16_t colour);
// 1 when the text equals the beginning of one of the blank-separated words, else 0.
int IsInKeywordList(const wchar_t* keywords, const wchar_t* text);
