// The composition dialog: the layers of a composition as a picture and their total width, the choice between laying
// them along drawn walls or along a border, openings and the end detail, and the ways to the layer edit dialog, the
// detail dialog, the library and two picks in the drawing. "layers" is run by the SANDWICH command; "layers2", its
// reduced form, by the composition tile cluster that the wall and design dialogs embed to show their composition and
// the wall thickness it implies.
#pragma once

#include <cstdint>

#include "dcl.h"
#include "sandwich/composition.h"
#include "support/grow_array.h"
#include "toolkit/dialog_panels.h"

constexpr int kTileKeySize = 21;
constexpr int kTileValueSize = 33;

// A tile cluster of an embedding dialog: its tile keys, its thickness and composition, the standard thicknesses.
struct composition_tiles {
    wchar_t image_key[kTileKeySize];    // "layers_img_key"
    wchar_t reset_key[kTileKeySize];    // "layers_empty_but_key"
    wchar_t library_key[kTileKeySize];  // "layers_lib_but_key"
    wchar_t sum_key[kTileKeySize];      // "wall_width_txt_key"
    wchar_t popup_key[kTileKeySize];    // "wall_width_pop_key"
    wchar_t button_key[kTileKeySize];   // "wall_width_but_key"; may be empty
    wchar_t edit_key[kTileKeySize];     // "wall_width_edt_key"
    double* thickness;                  // drawing units
    grow_array values;                  // wchar_t[kTileValueSize]: a title, then thickness texts
    wall_composition* composition;
    hist_edit_data edit;
    double core_sum;  // the fixed core widths
    std::int32_t all_fixed;
};

// Shows the cluster's messages in the embedding dialog (handle none after a pick: the dialogs are closed then).
typedef void (*composition_message_fn)(ads_hdlg handle, const wchar_t* text);

// "layers" on the composition: 0 after OK (the composition takes the edits), -1 cancelled or not run.
int RunCompositionDialog(wall_composition* c);
// "layers2" on the composition; the hook gets the end status and its data after the copy-back. 0.
int RunCompositionDialog2(wall_composition* c, int (*end_hook)(int status, void* data), void* hook_data);
// The cluster's message hook and whether any thickness of at least 0.001 is taken (1) or only one above the core
// (0). A null hook and a negative value keep the settings. 0.
int SetCompositionTileHook(composition_message_fn hook, int free_thickness);
// Binds the cluster's tiles to the record and draws it. 0, or -1 when a tile cannot be set.
int InitCompositionTiles(ads_hdlg handle, composition_tiles* tiles);
// Draws the image, the core sum and the thickness with its standard values again. 0, or -1.
int RefreshCompositionTiles(ads_hdlg handle, composition_tiles* tiles);
// Releases what drawing the cluster made (the thickness history); the embedding dialog calls it when it ends.
void FreeCompositionTiles(composition_tiles* tiles);
// The sum of the fixed core widths; all_fixed 1 unless some layer takes a free width.
double CoreWidthSum(const wall_composition* c, std::int32_t* all_fixed);
// "=" when every layer is fixed, else ">", and the sum of the fixed widths of all layers.
void CompositionSumText(const wall_composition* c, wchar_t* text, int size);
// The dialog file's slide of the end detail of a closing mode: "QXWALL(SANDW<mode + 1>)" in the QXK folder.
void DetailSlideName(int closing_mode, wchar_t* name, int size);
