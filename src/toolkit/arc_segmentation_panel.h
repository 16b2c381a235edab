// The arc segmentation cluster of the arc, divide-an-arc and design dialogs: how an arc is divided into straight
// pieces (by a number of pieces, by the largest deviation of a piece from the arc, or by the length of a piece) and
// the three values, which the panel writes into the caller's variables as soon as it accepts them. The deviation and
// the length can also be picked in the drawing as a distance.
#pragma once

#include <cstdint>

#include "dcl.h"

constexpr int kArcPanelKeySize = 21;  // a tile key: 20 characters and the zero

// The nine tiles in the record's order.
enum : int {
    kArcCountRadio,
    kArcCountSlider,
    kArcCountEdit,
    kArcDevRadio,
    kArcDevButton,
    kArcDevEdit,
    kArcLenRadio,
    kArcLenButton,
    kArcLenEdit,
    kArcPanelTiles
};

// Modes of the panel.
enum : std::int32_t { kArcByCount = 0, kArcByDeviation = 1, kArcByLength = 2 };

struct arc_seg_data {
    wchar_t keys[kArcPanelTiles][kArcPanelKeySize];
    std::int32_t* mode;
    std::int32_t* count;
    double* max_dev;
    double* seg_len;
    std::int32_t max_count;  // the slider's "max_value", read when the panel is installed
};

// Shows the panel's error text in the caller's dialog; no text clears it. Called without a handle after a pick, when
// no dialog is open.
typedef void (*arc_panel_error_fn)(ads_hdlg handle, const wchar_t* text);

void ArcPanelSetErrorFn(arc_panel_error_fn fn);
// The values of a fresh load: no error function, no pending pick (part of ResetToolkitModule).
void ResetArcPanel();
// From the dialog's init callback: shows the values and binds the nine tiles. 0, or -1 when a tile cannot be set.
int ArcPanelInstall(ads_hdlg handle, arc_seg_data* record);
