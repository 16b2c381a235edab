// The global wall parameters: one block for the whole module that the wall, wall-editing and foundation commands
// read from LISP symbols before their worker runs and write back after some workers. Dialogs copy the whole block
// and copy it back on OK, so it is one contiguous record. Lengths are in drawing units.
#pragma once

#include <cstdint>

struct wall_composition;

constexpr int kTypeCodeSize = 5;
constexpr int kElementNameSize = 21;
constexpr int kRememberedVarSize = 20;  // CECOLOR and CELTYPE: 19 characters and the zero

struct wall_params_t {
    wchar_t type_code[kTypeCodeSize];  // "00", "01", "03", "170"; empty in most wall-editing commands
    std::int16_t wall_mode;            // QXZO: -1 3D with axis, -2 3D without axis, -3 plan only
    std::int16_t input_mode;           // QXE1: 0 typed, 1 polar, 2 dragged
    wchar_t layer_key[kTypeCodeSize];  // element group of the layer manager: "TK", "NK", "FN"
    std::int16_t side;                 // QXE3: 0 left, 1 centre, 2 right of the input line
    std::int16_t linear_height;        // QXZV
    std::int16_t linear_width;         // QXZT
    std::int16_t top_faces;            // QXHP
    std::int16_t bottom_faces;         // QXSP
    double axis_offset;                // QXA1
    std::int16_t floor_flags;          // bit 0 height by floor, bit 1 floor parameter 5 (else 4); memory only
    double height;                     // QXH1
    double base_elevation;             // QXB1
    double thickness;                  // QXD1 for type "00" and foundations, QXD1N otherwise
    double cut_height;                 // plan cut: parameter 4 of the current floor
    std::int16_t auto_close;           // QXE5: 0 never, 1 always, 2 ask
    std::int16_t auto_crossing;        // QX_050_5: bits 0-1 mode, bit 2 mark crossings in colour
    std::int16_t crossing_colour;      // QX_050_6
    std::int32_t aprox_mode;           // 0 by count, 1 by deviation, 2 by segment length
    std::int32_t aprox_count;
    double aprox_max_dif;
    double aprox_len_seg;
    wchar_t floor_name[300];
    wchar_t construction_name[300];
    wchar_t element_name[kElementNameSize];         // value of the symbol named by element_symbol, "_" when unset
    wchar_t axis_element_name[kElementNameSize];    // value of the symbol named by axis_element_symbol
    wchar_t element_symbol[kElementNameSize];       // "CM" and the command's type code
    wchar_t axis_element_symbol[kElementNameSize];  // "CM02" once a wall-drawing command has run
    wall_composition* composition;
    wchar_t linetype[40];       // linetype of wall lines, "CONTINUOUS"
    std::int16_t solid_colour;  // QX_SOLID_COLOR
    std::int16_t solid_fills;   // QX_SOLID
};

extern wall_params_t wall_params;
extern double QXD1;   // thickness of type "00" walls and of foundations
extern double QXD1N;  // thickness of type "01" walls
extern std::int16_t QX_050_7;
extern wchar_t remembered_cecolor[kRememberedVarSize];
extern wchar_t remembered_celtype[kRememberedVarSize];
// The dialog-file id of the wall and foundation dialogs: a copy of the id of QX058.DCL.
extern std::int32_t wall_dcl_id;

// The values of a fresh load: an empty parameter block, BYLAYER remembered (part of ResetWallsModule).
void ResetWallParams();

// Fills wall_params from the LISP symbols (a missing symbol loads the default sets and reads once more); CECOLOR
// and CELTYPE are remembered and set to BYLAYER. Answers 0.
std::int16_t ReadGlobalParams();
// Writes wall_params back to the symbols and gives CECOLOR and CELTYPE back.
void WriteGlobalParams();
// Gives back the CECOLOR and CELTYPE that ReadGlobalParams remembered.
void RestoreColourAndLinetype();
// The current layer before a command makes its element group current, and giving it back: a cancelled or failed
// command leaves the user on the layer they had.
void RememberCurrentLayer();
void RestoreCurrentLayer();
// The wall mode from QXZO: "2" plan only, "3" 3D without axis, anything else 3D with axis.
void ReadWallModeSymbol();
// The element names from the symbols named in element_symbol and axis_element_symbol ("_" when unset).
void ReadElementNames();
// Writes QX_050_5 and QX_050_6; the answer of DefaultsPutSyms.
int WriteCrashParams();
// Copies the approximation fields into the arc-approximation parameters and stores them.
void SaveAproxFromParams();
