// The section settings dialogs basement_settings_dlg_1 to _3 of the stepped types: the course table, which height
// and which distance of each side is calculated, a constant upper edge or upper strip, and symmetry.
#pragma once

#include "dcl.h"
#include "foundations/basement_params.h"

struct value_button_data;

// Opens the settings dialog of the block's stepped type over the foundation dialog; when it ends (after any picks)
// the block is kept if it was accepted, else restored, with the previous type when the popup chose the type.
void RunBasementSettings(std::int16_t previous_type);
// A dependent course value (or the upper strip width) changed to x: the calculated values move so that the section
// stays closed; the profile is rebuilt. Tiles go to the dialog when one is given.
void ChangeDependentValue(ads_hdlg dialog, const value_button_data* record, double x, basement_params* block);
// The left and right courses made equal from the side the flags say.
void SymmetriseCourses(basement_params* block, ads_hdlg dialog);
