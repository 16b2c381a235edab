// The dialogs of the sketch design: "start_design", once per command on the start record, and "design_wall" (or
// "design_wall_2D" for plan-only walls) after each selection pass, whose OK applies the pass's settings to the
// sketch entities read in that pass and makes their layers.
#pragma once

#include <cstdint>

#include "dcl.h"
#include "sandwich/sketch_settings.h"

// DlgRun's status: 1 OK, 0 cancel, negative on failure.
int StartDesignDialog(std::int32_t dcl_id, start_design_data* data);
// 0 after OK; -1 after cancel or failure.
int DesignWallDialog(std::int32_t dcl_id, design_settings* settings);
void ShowCrossingMode(ads_hdlg dialog, std::int32_t mode, std::int16_t colour);
// Keeps the text (at most 32 characters) and shows it in the tile "error" of the dialog, when there is one.
void SetDesignError(ads_hdlg dialog, const wchar_t* text);
// The plan, face and axis layers of a pass from the base (7 characters), made through the layer manager. The plan
// name buffer holds the base on entry; every buffer holds kSketchLayerSize characters.
void MakePassLayers(wchar_t* plan, wchar_t* face, wchar_t* axis, double base_height, double height, double cut_height,
                    int wall_mode);
