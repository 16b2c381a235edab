// Connecting walls (the worker of qx712): one or two selected walls joined to a picked wall. A selected wall that
// meets the picked wall at an end makes a mitred corner with it; one that runs through it stops the picked wall at its
// face (a T); two walls meeting the picked wall from both sides are cut back to its faces, closed with joint faces and
// the picked wall opened between them. The joining settings are edited in the dialog wall_edit_connect.
#pragma once

#include <cstdint>

// The command status: RTNORM, RTCAN when the pick of the wall was cancelled or the T-join failed, RTERROR when a
// selected wall's layer is locked, or the selection's status when it did not answer RTNORM.
int EditConnectWall();
// The joining settings of the global parameters: the dialog's answer (above 0 when accepted).
int RunConnectDialog();
