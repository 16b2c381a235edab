// The cross-section of a foundation strip (qx0590): its profile drawn as closed lines in a part of its own with
// QX_ANGLE data and dragged into place; or a copy of an existing cross-section, placed and turned.
#pragma once

#include "ads_types.h"

// RTNORM; RTCAN when the placement was cancelled; RTERROR after a report; or the reader's status.
int DrawBasementCut();
// Mode 9 plain lines, mode 6 the final section with its group and QX_ANGLE data as a part. RTERROR with fewer than
// three profile points.
int DrawBasementSection(const ads_point point, double angle, int mode);
