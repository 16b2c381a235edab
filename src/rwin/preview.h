// The preview pictures of the roof-window dialog: the front view of the window and the section through the roof,
// with the cross markers the user clicks (the areas 9 to 13), and the hit test over the fourteen areas.
#pragma once

#include <string>

#include "gdi.h"

constexpr COLORREF kMarkerGrey = RGB(128, 128, 128);
constexpr COLORREF kMarkerBlue = RGB(0, 0, 255);
constexpr COLORREF kMarkerRed = RGB(255, 0, 0);

struct preview_state {
    bool detail = false;   // the detail switch: the window's frame, its opening type and the detail dimensions
    bool heights = false;  // the two heights drawn in the section
    bool side = false;     // the window placed by its corner (marker 9) rather than its middle (marker 10)
    int position = 0;      // the window's position in the roof, 0 to 3
    int height_ref = 0;    // the height reference 0, 1, 2 (markers 11, 12, 13)
    double thickness = 0;  // of the roof; 0 draws no underside
    std::wstring code;     // the opening type
    COLORREF colours[4] = {kMarkerGrey, kMarkerGrey, kMarkerGrey, kMarkerGrey};  // markers 9/10, 11, 12, 13
};

// The front view in the frame's rectangle; sets the areas of markers 9 and 10.
void DrawFrontView(CDC& dc, const RECT& frame, const preview_state& state, RECT& area9, RECT& area10);
// The section in the frame's rectangle; sets the areas of markers 11 (empty without a thickness), 12 and 13.
void DrawSideView(CDC& dc, const RECT& frame, const preview_state& state, RECT& area11, RECT& area12, RECT& area13);
// The lowest-numbered of the areas 1 to 14 that holds the point strictly inside; 0 for none.
int HitArea(const RECT (&areas)[15], POINT point);
