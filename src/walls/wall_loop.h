// The worker of the wall drawing commands: wall runs drawn segment by segment. Before each segment the wall dialog
// lets the user change the parameters or choose an option; the segment's end point is asked, its corner with the
// previous segment solved and the segment drawn at once. Options: an arc segment, attaching to an existing wall,
// closing the run, finishing it (with end caps) and undoing the last segments.
#pragma once

#include <cstdint>

#include "walls/wall_run_extras.h"

// The values of a fresh load: an empty table, no run (part of ResetWallsModule).
void ResetWallLoop();

// RTNORM when the last run ended through finish, close or an attachment of its end; RTERROR when the loop was left
// through a cancelled wall dialog or a cancelled attachment pick. The extras are what the module adds to each run.
int DrawWallLoop(const wall_run_extras& extras);
// The arc segment at the current index: the variant's answer, or RTCAN.
int ArcOption();
// The run closed back to its start. RTNORM or RTCAN.
int CloseOption();
// The end caps of the open ends of the run, by QXE5.
void FinishOption();
// The number of segments removed, -2 when the whole run was undone, -1 when nothing was done.
int UndoOption();
// Removes the run's last n segments (and their step segments) as Undo does; the answers as UndoOption's.
int TakeBackSegments(int n);
// The pending step end faces of the last corner (placement bits: 1 or 2, plus 0x400 in a closed run).
void StepCaps(std::int16_t placement);
