// The LISP function qxadssa: reads the parameter file, decomposes the selection into records, cuts, decides
// visibility, removes overlaps, runs the hidden-line passes and writes the result into the drawing.
#pragma once

#include <cstdint>

// The handler of the LISP function: the run, then the clean-up in every case.
std::int32_t qxadssa();
// The main sequence; 1 on every path (a failure has printed its message).
int GenerateSectionView();
// Closes and deletes the temporary files and frees everything the run built.
void GenCleanup();
// Every part of the module state back to how the module starts (tests call it in SetUp).
void ResetGeneratorModule();
