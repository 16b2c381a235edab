// The end point of each segment of a run: typed or picked, polar (a direction, then a dragged or typed distance) or
// dragged with a rubber band that shows the segment mitred against the previous one. Also the small geometry of the
// drag: ORTHOMODE snapping and the arc preview.
#pragma once

#include <cstdint>

#include "ads_types.h"

struct seg_data;

// What differs between the runs that share this input, filled in by each run: how a new segment's side lines join
// the previous segment (previous null for the first), the rubber band of a dragged end (null: the faces, mitred
// against the previous segment, as walls show them), and how an arc segment takes its centre and end.
struct segment_run {
    void (*join)(seg_data* s, seg_data* previous);
    void (*drag)(seg_data* s, seg_data* previous, const ads_point cursor, bool polar, bool closing);
    void (*arc_end)(seg_data* s, const ads_point centre, const ads_point start, const ads_point end, double radius);
};
// The wall run's: faces joined with their corners solved, the arc's faces through its corners.
extern const segment_run kWallSegmentRun;

// The values of a fresh load: no drag, no distance given (part of ResetWallsModule).
void ResetSegmentInput();

// Input modes xy and drag: index -1 asks the run's start point into slot 0, otherwise the end of slot index. RTNORM
// with the point in the record (the segment joined to the previous one), RTNONE for Enter, RTKWORD or RTSTR with the
// typed text in the answer buffer (kInputTextMax characters), RTCAN; any other answer becomes RTKWORD with the
// finish keyword. The run says how the segment is joined and dragged.
int GetSegmentPoint(std::int16_t index, wchar_t* answer, double* run_first, const segment_run& run);
// Polar input: the direction (a picked point, a typed angle in degrees, or the previous direction's keyword), then
// the distance (dragged, typed, or Enter for the last one). Answers as GetSegmentPoint, RTSTR not passed on.
int GetSegmentPointPolar(std::int16_t index, wchar_t* answer, double* run_first, const segment_run& run);
// The least length of a segment s after the previous one (null for none): a tenth of the thicker. A shorter segment
// is a point given again a hair off: it cannot carry its corners, whose faces would turn over or lie on its
// neighbours'. The point input refuses such an end with the reason.
double ShortestSegment(const seg_data* s, const seg_data* previous);
// Whether a run of first and last segments f and p came back onto its start, not turning straight back there, or a
// hair off it along a line (an arc's end tangent) that crosses the first one's: it closes with the two joined
// directly. A run that started on a wall does not.
bool RunBackAtStart(const seg_data* f, const seg_data* p);
// Whether the straight segment s, turning from the segment before it (null for none)
// and by out (radians, to the left above zero; 0 for a square end) into the one after it, has a face that its
// corners turn inside out: its faces would cross and lie on its neighbours'. The point input refuses the end that
// would fold the segment before it, with the reason; a run finished on such a segment has it taken back.
bool SegmentFolds(const seg_data* before, const seg_data* s, double out);
// Whether the straight segment that would close the run from its last segment p to its first f, both straight and
// the closing one shorter than p's thickness, would turn inside out as SegmentFolds tells: the run closes with the two
// mitred directly instead.
bool ClosingTurnsInsideOut(const seg_data* f, const seg_data* p);
// Whether closing the run of first segment f and last segment p would fold p (see SegmentFolds), the segment before p
// given: closing takes p back, with the reason, and closes from the point before.
bool ClosingFoldsLast(const seg_data* f, const seg_data* before, const seg_data* p);
// The point a relative point is typed from (the host's LASTPOINT).
void SetLastPoint(const ads_point p);
// The rubber-band callback of the wall drag (acedDragGen form).
int WallDragCallback(ads_point point, ads_matrix matrix);
// In drag input with ORTHOMODE on, makes the second point horizontal or vertical from the first.
void SnapOrtho(const ads_point first, ads_point second);
// Draws the arc about the centre between the two angles as vectors of at most 0.1 rad.
void ArcPreview(const ads_point centre, double radius, double from, double to, std::int16_t colour);
// 1 when the text equals the beginning of one of the blank-separated words, else 0.
int IsInKeywordList(const wchar_t* keywords, const wchar_t* text);
