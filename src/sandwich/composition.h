// Sandwich compositions: how a wall is built up of layers (widths, fills, colours, boundary linetypes) and how the
// layered outline is closed at openings. Each drawing has its current composition, loaded from the block
// "QXHK_DEF_SWS13" of the drawing (xdata "QX_WS3" on its POINT) or else the built-in default, and written back when
// the drawing is saved or closed. A composition can also be read back from the strata drawn with it.
#pragma once

#include <cstdint>

#include "ads_types.h"
#include "support/grow_array.h"
#include "toolkit/hatch_dialog.h"

constexpr int kCompositionNameSize = 548;
constexpr int kCompositionNameKept = 546;  // characters of a name read back
constexpr int kLayerLinetypeSize = 34;
constexpr int kLayerLinetypeKept = 32;
constexpr int kInsulationNameSize = 550;
constexpr int kInsulationNameKept = 546;
constexpr int kPatternNameKept = 50;

// Fill kinds of a layer.
enum : std::int32_t { FILL_NONE = 0, FILL_HATCH = 1, FILL_INSULATION = 2 };

struct composition_layer {
    double width;              // drawing units
    std::int32_t fill_kind;    // FILL_NONE, FILL_HATCH, FILL_INSULATION
    std::int32_t width_fixed;  // 0: the layer shares what the fixed core layers leave of the wall (core only)
    std::int32_t fill_colour;  // 256 BYLAYER
    wchar_t linetype[kLayerLinetypeSize];  // of the layer's boundary line
    std::int32_t line_colour;
    wchar_t insulation[kInsulationNameSize];  // a section of quavex.isl, or "~file,name"
    hatch_data hatch;
};

struct wall_composition {
    wchar_t name[kCompositionNameSize];  // empty for the built-in default
    std::int32_t core_count;             // layers between the faces, after the front ones
    std::int32_t front_count;            // layers in front of face "L", first in the array
    std::int32_t back_count;             // layers behind face "P", last in the array
    std::int32_t closing_mode;           // 0 to 4: how layers stop at openings
    double closing_value;                // the set-back of a rebate, drawing units
    std::int32_t closing_value_scaled;   // 1 once closing_value is in drawing units (not stored)
    std::int32_t add_openings;           // 1: openings are cut into the layers
    std::int32_t to_wall;                // 1: along drawn walls; 0: along a border
    grow_array layers;                   // composition_layer: front, core, back
};

inline composition_layer* CompositionLayers(const wall_composition& c) {
    return static_cast<composition_layer*>(c.layers.data);
}
inline std::int32_t LayerCount(const wall_composition& c) { return c.layers.count; }

// The template of every new layer, its scale in drawing units.
void DefaultLayer(composition_layer* layer);
// The built-in default over an empty layer array (the array's storage must already be free).
void SetDefaultComposition(wall_composition* c);
// Copies a composition with its own layer array (the copy's must be free); 0, or -1 without memory.
int CopyComposition(const wall_composition* source, wall_composition* copy);
void FreeCompositionLayers(wall_composition* c);

// The current composition of the working drawing (the built-in default until one is loaded).
wall_composition* CurrentComposition();
// Makes the current composition the one stored in the drawing, or the built-in default. 0.
int LoadComposition();
// Writes the current composition into the drawing; a failure is reported and the save goes on. 0.
int SaveComposition();
// As SaveComposition, then forgets the drawing's composition (the drawing is closing). 0.
int SaveFreeComposition();
// The block "QXHK_DEF_SWS13" with the composition, replacing an older one. 0, or -1 when it cannot be made.
int WriteCompositionBlock(const wall_composition* c);
// Reads the block into c, whose layer array must be empty; 0, or -1 (c is then partly written).
int ReadCompositionBlock(wall_composition* c);
// The same from the block's xdata items, from its application's name on.
int ReadCompositionXdata(const resbuf* items, wall_composition* c);

// Rebuilds the composition from the strata of a drawn sandwich wall; flipped and layer (33 characters and the zero)
// receive the last values read. 0, or -1 when the set cannot be read (c unchanged).
int CompositionFromStrata(const ads_name ss, wall_composition* c, int* flipped, wchar_t* layer);
// The composition of a picked sandwich wall (message 3534). 0, or -1.
int CompositionFromPickedWall(wall_composition* c);
// A picked wall's composition, heights and thickness; flags bit 1 heights, 2 thickness, 4 composition; the layer
// key (3 characters) receives characters 6 and 7 of the picked entity's layer. 0, or -1.
int GetWallParamsFromDrawing(wall_composition* c, double* top, double* bottom, double* width, int* flags,
                             wchar_t* layer_key);
// Heights from the 3D faces and thickness between the plan lines of the two faces of the set's wall entities.
int WallParamsFromEntities(const ads_name ss, double* top, double* bottom, double* width, int* flags);

// The values of a fresh load: every drawing's composition forgotten (part of ResetSandwichModule).
void ResetCompositions();
