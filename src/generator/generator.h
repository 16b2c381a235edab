// The LISP function qxadssa: reads the parameter file, decomposes the selection into records, cuts, decides
// visibility, removes overlaps, runs the hidden-line passes and writes the result into the drawing.
#pragma once

#include <cstdint>

// The handler of the LISP function: the run, then the clean-up in every case.
std::int32_t qxadssa();
// The main sequence; 1 on every path (a failure has printed its message).
int GenerateSectionView();
// The progress display and the user break: 0 when the user has pressed the break key.
int ProgressTick();
// Closes and deletes the temporary files and frees everything the run built.
void GenCleanup();
