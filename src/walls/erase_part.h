// Erasing a part of a drawn wall (the worker of qx702): a gap or a split set in the dialog wall_edit_erase_seg and cut
// by the cut engine. The last distance, width and relative cut angle are kept in the LISP symbols ers2, ers1, ers3.
#pragma once

#include <cstdint>

// RTNORM once a wall was picked (whatever the dialog and the cut gave), the pick's answer otherwise, RTERROR when the
// wall's part cannot be read.
int EditErasePart();
// The dialog over the cut of the wall being edited: RTNORM when confirmed with a distance plus width above 0.0001
// (the cut then holds the dialog's values), RTCAN otherwise, RTERROR when the dialog cannot be opened.
std::int16_t RunEraseDialog();
