// Linetypes as dash lists: read from a linetype file (.lin) or the drawing, a segment drawn dashed through a
// callback; and the drawing scale and system variables read and set by type, which the linetype dialog and the layer
// images use.
#pragma once

#include <cstddef>

#include "ads_types.h"
#include "support/grow_array.h"
#include "toolkit/text_file.h"

// Receives one piece of a dashed segment; below 0 stops the walk.
typedef int (*dash_piece_fn)(const ads_point start, const ads_point end);

// The dashes (doubles: positive a dash, negative a gap, 0 a dot) of a linetype of a .lin file, or of the drawing for
// an empty file name, appended to dashes; length receives the sum of their absolute values. 0, or -1.
int ReadLinetypeDashes(const wchar_t* file, const wchar_t* name, grow_array* dashes, double* length);
// The dash line after a linetype's header line of an open .lin file (the fuzz target's entry).
int ReadDashLine(text_file* file, grow_array* dashes, double* length);
// Walks the dashes, scaled, from start to end and hands every dash to the callback (the whole segment when there are
// no dashes or none has a length). 0, or -1 when the callback answered below 0.
int DrawDashedSegment(int count, const double* dashes, const ads_point start, const ads_point end, double scale,
                      dash_piece_fn piece);
// The drawing scale: the LISP symbol qxmer when it is set, else USERI1 when it is positive, else 50. Answers 0.
int GetDrawingScale(int* scale);
// A system variable of the type RTREAL (a double), RTSHORT (a short) or RTSTR (a text into text_size characters).
// 0, or -1 when the host refuses or for another type.
int GetSysVar(const wchar_t* name, int type, void* value, std::size_t text_size = 0);
int SetSysVar(const wchar_t* name, int type, const void* value);
