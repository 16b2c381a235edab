// The steps the plug-in launchers share: what they hand a plug-in (units, scale, colour, dimension style), the
// drawing's preparation (block library, element-group layers, the floor's UCS, the title banner) and what they do
// with the picked and the new entities.
#pragma once

#include <cstdint>

#include "ads.h"

constexpr int kBaseNameSize = 32;    // a layer base name from the layer manager
constexpr int kUcsNameSize = 101;    // the construction UCS name; its first two characters are the floor code
constexpr int kStyleNameSize = 256;  // the dimension style name

// 1000 when the LISP symbol QX_UNITS_M-MM holds T (millimetres), else 1.
int GetPluginUnits();
// The LISP symbol qxmer when it holds a positive 16-bit integer, else USERI1 when it is positive, else 50.
double GetPluginScale();
// DIMSTYLE into the buffer (kStyleNameSize), which is left as it is when the variable cannot be read.
void GetDimStyleName(wchar_t* name);
// The colour index of CECOLOR: BYLAYER 256, BYBLOCK 0, a number as itself; 256 for anything else.
std::uint16_t GetCurrentColourIndex();

// Inserts the block library QXPOPIS.DWG from the folder QXDWG at 0,0,0 with CMDECHO off, so that its blocks are
// defined, and erases the reference it leaves. False (with the dictionary's message) when QXDWG is not set.
bool InsertBlockLibrary();
// "\n", text 11, a line with the title centred and text 5001 at its right end, text 11 again.
void PrintCommandBanner(const wchar_t* title);

// A layer of an element group: the suffix after the group's base name, and its colour.
struct layer_suffix {
    const wchar_t* suffix;
    int colour;
};

// An element group a launcher reads from the layer manager, with the layers it makes on its base.
struct group_setting {
    const wchar_t* key;  // two letters
    int kind;
    bool required;           // a base name that cannot be read ends the command
    layer_suffix layers[3];  // ends early at a null suffix
};

enum class UcsStep { None, DefineFirstAndActivate, DefineAfter };

struct drawing_setup {
    const group_setting* groups;
    int group_count;
    const wchar_t* preset;  // what a base name holds when it cannot be read
    UcsStep ucs;
    bool layer_failure_ends;   // a layer that cannot be made ends the command
    bool floor_code_in_names;  // the floor code replaces characters 6 and 7 of base and layer names
};

// Binds the layer manager's module, reads the element groups' base names into bases (one per group), makes their
// layers, reads the floor code and activates the floor's UCS as the setup says, frees the module again, and makes
// the floor's UCS current with "_ucs" "_r". False when the command must end.
bool PrepareDrawing(const drawing_setup& setup, wchar_t (*bases)[kBaseNameSize], wchar_t* code);

// Adds each entity of source to target, each followed by its ATTRIB, VERTEX and SEQEND entities.
void AddWithSubEntities(const ads_name source, ads_name target);
// Mode 2: erases the last entity of the drawing; mode 1: every entity of the set but those of the class
// "AecDbEntity". The set is freed in both modes.
void ErasePicked(const ads_name ss, int mode);
// Every entity after the marker gets the tag "TA<number>" under the part application "$" + the first one's handle,
// and the part is recorded.
void TagNewEntities(const ads_name marker, int number);
// The last entity of the drawing joins the part its first "$" application names.
void AddLastToPart();
