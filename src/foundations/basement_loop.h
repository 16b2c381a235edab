// The foundation drawing loop of qx059: runs of segments entered point by point, with attach, arc, close, undo and
// end, and the end caps of a run.
#pragma once

#include <cstdint>

struct seg_data;

// The values of a fresh load: no run.
void ResetBasementLoop();

// RTNORM when the command ended normally; RTERROR when a run was abandoned (the caller undoes the command).
int DrawBasementLoop();
// Prepares the slot of the index (a negative index: slot 0, with the thickness, height and base into out).
void InitBasementSegment(std::int16_t index, double* out);
// The number of segments undone, or -1 (nothing changed).
int UndoBasementSegments();
// Removes the run's last n segments (and their step segments) as Undo does: the number removed.
int TakeBackBasementSegments(int n);
// RTNORM (closed or ended) or RTCAN (refused, or the question got no answer).
int CloseBasement();
// RTNORM with the arc segment entered, RTERROR, or another status (nothing entered).
int InputBasementArc();
// Mode 5 makes the caps of the run, mode 2 shows them.
void DrawBasementCaps(std::int16_t mode);
void FreeBasementSegment(seg_data** slot);
