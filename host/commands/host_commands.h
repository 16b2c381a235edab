// The host's own commands, one function each; the command table names them.
#pragma once

#include "editor/input_functions.h"

namespace qx {

constexpr int kNoZeroNoNegative = kInitNoZero | kInitNoNegative;

int line_command();
int arc_command();
int circle_command();
int pline_command();
int face_command();
int rectang_command();
int donut_command();

int erase_command();
int move_command();
int change_command();
int group_command();

int undo_command();
int u_command();
int handles_command();
int ddltype_command();
int view_command();
int plan_command();
int zoom_command();
int ucs_command();
int linetype_command();
int insert_command();
int save_command();
int qsave_command();
int quit_command();
int pngout_command();

// Puts the drawing's extents and the current view into its header and active viewport (before it is saved), and
// takes the view from the active viewport of a drawing just opened.
void keep_view_in_drawing();
void take_view_from_drawing();

}  // namespace qx
