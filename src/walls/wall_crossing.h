// Two straight walls that cross in plan made into a junction (the worker of qx704): a crossing, a cut, a connection
// or an angle, chosen in the image dialog wall_edit_cross and kept in the LISP symbol "acad_var_cross_type".
#pragma once

#include <cstdint>

enum : std::int16_t { CROSS_CROSS = 0, CROSS_CUT = 1, CROSS_CONNECTION = 2, CROSS_ANGLE = 3 };

// RTNORM once both walls were picked, the answer of a pick that ended the command, RTCAN when the dialog was
// cancelled.
int EditCrossing();
// The dialog: a click on one of the four images sets the type (0 to 3) and ends it. RTNORM, RTCAN when cancelled,
// RTERROR when it cannot be opened.
int RunCrossTypeDialog(std::int16_t* type);
