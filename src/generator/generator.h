// The LISP function qxadssa: reads the parameter file, decomposes the selection into records, cuts, decides
// visibility, removes overlaps, runs the hidden-line passes and writes the result into the drawing.
#pragma once

#include <cstdint>

// The handler of the LISP function: the run, then the clean-up in every case. RTERROR when the run failed (so that
// the LISP call fails, and a script that makes it), else RTNORM; a run the user broke off has not failed.
std::int32_t qxadssa();
// The main sequence: 1 when the run has finished, 0 when a step failed or the user broke it off (either has said so).
int GenerateSectionView();
// Closes and deletes the temporary files and frees everything the run built.
void GenCleanup();
// Every part of the module state back to how the module starts (tests call it in SetUp).
void ResetGeneratorModule();
