// The rectangle drawn for a sheet measured in the UCS, a standard sheet drawing inserted over it, and a custom sheet
// frame with fold marks made as an anonymous block.
#pragma once

#include <string>

#include "dialogs.h"
#include "format/frame_geometry.h"
#include "format/quavex_interface.h"

// Measures the first collected entity, which must be a closed LWPOLYLINE of 4 vertices lying in a UCS parallel to
// the world plane; answers 1 when it was measured, 0 after a message (none when nothing was collected).
int ReadFrameAndView(CQuavexFunc& quavex, CWnd* dialog, frame_record& frame, int units, double scale, bool standalone);
// Inserts the sheet drawing at corner 0 at the drawing's scale on the layer, leaving MOVE waiting for the place
// (standalone, through RunCommand) or sending the same as command texts (other hosts); answers 1 when done.
int InsertStandardSheet(CQuavexFunc& quavex, const std::wstring& path, const frame_record& frame, int units,
                        double scale, const std::wstring& layer, bool standalone);
// Draws the frame of width x height drawing units (with an inner box 5 paper mm inside when asked) and fold marks
// every 210 and 297 paper mm into an anonymous block, inserts it at corner 0 and leaves MOVE waiting; 1 when done.
int MakeCustomFrame(CQuavexFunc& quavex, double width, double height, bool inner_box, const frame_record& frame,
                    int units, double scale, const std::wstring& layer, bool standalone);
