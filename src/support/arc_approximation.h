// How finely arcs are divided into straight pieces: one drawing-wide setting kept in the xrecord "QXHK_DEF_GLPR13"
// of the dictionary "QXHK_PARAMS", mirrored in LISP symbols of the same names as its fields. The drawing and the
// symbols hold the two lengths divided by USERR5, the drawing-wide scale; memory holds them in drawing units.
#pragma once

#include <cstdint>

#include "object_api.h"

struct aprox_params {
    std::int16_t type;    // QX_APROX_TYPE: 0 by segment count, 1 by largest deviation, 2 by segment length
    std::int16_t nr_seg;  // QX_APROX_NR_SEG: number of segments, never 0 in memory (0 reads as 10)
    double max_dif;       // QX_APROX_MAX_DIF: largest deviation of a segment from the arc, drawing units
    double len_seg;       // QX_APROX_LEN_SEG: segment length, drawing units
};

// The module's values, read and written directly by their users.
extern aprox_params AproxParams;
// The values a fresh load starts with: by count, 10 segments, deviation 0.1, segment length 0.5.
constexpr aprox_params kAproxParamsAtLoad = {0, 10, 0.1, 0.5};

// Reads the values from the drawing's xrecord, else from the LISP symbols and the factory defaults of the symbol
// "QXHK_DEF_GLPR13". 1, or 0 when neither the xrecord nor that symbol exists (the values stay as they were).
int ReadAproxParams();
// Writes the values to the LISP symbols and the xrecord; answers 1.
int WriteAproxParams();

// The named xrecord of "QXHK_PARAMS" into the values and their LISP symbols; 1 when it was found and read.
int ReadAproxXrecord(AcDbDatabase* database, const wchar_t* name);
// The values into the named xrecord, with undo recording off so that undoing a command keeps it. 1, or 0 when the
// dictionary cannot be opened for write.
int WriteAproxXrecord(AcDbDatabase* database, const wchar_t* name);
