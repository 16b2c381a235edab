// The input behind the interactive boundary: a point or a keyword whose meaning is its position in a keyword list,
// a point dragged with a rubber-band preview that the system draws itself (the host's drag moves nothing), and an
// angle typed or picked.
#pragma once

#include "ads_types.h"

// What a keyword answer is when the input names no word of the list.
constexpr int kNoKeyword = RTERROR;
// What DragWithKeywords answers for typed text handed back in the caller's buffer (of kInputTextMax characters).
constexpr int kTypedText = RTSTR;

// Draws the preview for a cursor point; called again with the same point it erases it (XOR ink).
typedef void (*rubber_band_fn)(const ads_point cursor);

// The values the previews and the arc constructions work from, set by the boundary input before each drag.
struct drag_state_t {
    ads_point base;     // P0, the current point of the boundary
    ads_point tangent;  // T, the direction at the end of the last segment
    ads_point centre;   // C of the centre constructions
    ads_point second;   // M, the second point of a three-point arc
    double angle;       // the included angle, radians, positive counter-clockwise
    double radius;
    double pixel_size;  // drawing units per pixel of the view
    ads_point last;     // the last sampled cursor point
    bool sampled;       // a preview stands at `last`
    rubber_band_fn callback;
};
extern drag_state_t drag_state;
// The values of a fresh load: all zero (part of ResetToolkitModule).
void ResetDragState();

// A point from the base (the host draws its own rubber line) or a keyword: the host's status, or the keyword's
// position in the list (0 the first word).
int PointWithKeywords(const wchar_t* keywords, const wchar_t* prompt, ads_point point);
// A dragged point with the callback's preview: the host's status, a keyword's position, or kTypedText with the text
// when a text buffer is given. Every preview is erased when it returns.
int DragWithKeywords(int flags, const wchar_t* keywords, const wchar_t* prompt, rubber_band_fn callback,
                     ads_point point, wchar_t* text);
// The position of the keyword the host has just answered, or with a text buffer kTypedText and the input in it.
int KeywordIndex(const wchar_t* keywords, wchar_t* text);
// An angle from the base: typed in the host's angle units (a text starting with "-" stays negative) or as the
// direction to a picked point (0 to 2 pi, 0 at the base). RTNORM, RTERROR for unreadable text, or the host status.
int AngleInput(const ads_point base, const wchar_t* prompt, double* angle);
// The size of a pixel of the view, VIEWSIZE over the height of SCREENSIZE, into the drag state.
void ViewPixelSize();
