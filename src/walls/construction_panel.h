// The construction/floor cluster of the wall, arc, foundation and design dialogs: the layer manager's current
// construction and floor, each changed through the layer manager while the dialogs are hidden as for a pick, and a
// popup of element types read from a list file. Beside it, the small layer-manager services the dialogs use.
//
// Element-type list files are named by the folder QXDAT, "/", message 775 of family 1, dictionary 2 and the caller's
// list suffix (the element's type code, "02" for arcs). The first line is a heading; every further line of at least
// 19 characters gives a name: its first 19 characters up to the first blank or tab (the rest of the line describes
// it). Shorter lines give nothing, except a last line without a line end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dcl.h"
#include "support/grow_array.h"
#include "toolkit/layer_manager_client.h"

constexpr int kConstKeySize = 21;    // tile keys: 20 characters and the zero
constexpr int kEntityTypeSize = 20;  // an element-type name: 19 characters and the zero
constexpr int kEntityTypeLine = 19;  // characters of a line that make the name

struct const_floor_data {
    wchar_t const_but_key[kConstKeySize];
    wchar_t const_txt_key[kConstKeySize];
    wchar_t floor_but_key[kConstKeySize];
    wchar_t floor_txt_key[kConstKeySize];
    wchar_t entyp_pop_key[kConstKeySize];
    wchar_t* construction;    // the module's construction text, kFloorNameSize characters
    wchar_t* floor;           // the module's floor text
    grow_array entity_types;  // wchar_t[kEntityTypeSize]; the first is always "_"
    std::int32_t selected;    // index into entity_types, -1 when the popup is disabled
};

// The module's construction and floor texts, shared by every dialog.
extern wchar_t panel_construction[kFloorNameSize];
extern wchar_t panel_floor[kFloorNameSize];
// The values of a fresh load: no construction or floor read yet (part of ResetToolkitModule).
void ResetConstructionPanel();

// From a dialog's init callback: reads the construction, the floor and the element types of the suffix, selects the
// current name (or "_"), and installs the panel. 0, or -1 when the panel's tiles cannot be set.
int ConstPanelSetup(ads_hdlg handle, const_floor_data* record, const wchar_t* current_name, const wchar_t* suffix);
// Shows the texts and the element types and binds the buttons and the popup. 0, or -1.
int ConstPanelInstall(ads_hdlg handle, const_floor_data* record);

// The current construction or floor ("code name") from the layer manager; the buffer is empty when it fails (-1).
int ReadCurConstruction(wchar_t (&name)[kFloorNameSize]);
int ReadCurFloor(wchar_t (&name)[kFloorNameSize]);
// The level of the floor (its first 2 characters) and its parameter `index`; 0 and 0.5 until read. 0 when both
// were read, else -1 (a value read before the failure stays).
int GetFloorLevels(const wchar_t* floor, double* level, double* second, std::int16_t index);
// Makes the element group current; 0, or -1.
int PrepareElementGroup(const wchar_t* code);
// Appends "_" and the names of the suffix's list file to the array (grow step 5). Answers the failing status of the
// file search or of the QXM value, 0 when the file cannot be read, else 0 after reading.
int ReadEntityTypes(const wchar_t* suffix, grow_array* names);
// Appends the names of a list file's text.
void AddEntityTypeNames(const wchar_t* text, std::size_t length, grow_array* names);
// The name of a standard colour 1 to 7 (messages 1 to 7 of family 1, dictionary 2), else the number.
const wchar_t* ColourName(int colour);
