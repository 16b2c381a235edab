// Wall layer names: a 7-character base (characters 6 and 7 the floor code) and a suffix by what the entity is:
// "3" faces, "M" the wire outline, "2O" / "2U" / "2S" plan lines of an element above 1 m, below the plan cut or cut,
// "2I", "2W", "2H", "2C" holes, foundations and strata. Each layer is made once per command through the layer
// manager; a mask remembers which suffixes were made.
#pragma once

#include <cstdint>

struct seg_data;

// A caller's name buffer that stands for the current layer's base.
inline constexpr const wchar_t* kCurrentBase = L"#########";
// Room a name buffer needs: a base, a suffix of two characters and the zero.
constexpr int kWallLayerSize = 16;

extern std::int16_t made_layers;
// The colour of rubber-band lines and the arc preview; kept between commands.
extern std::int16_t drag_color;

// The values of a fresh load: no layer made, no rubber-band colour (part of ResetWallsModule).
void ResetWallLayers();

struct remembered_layer {
    wchar_t name[20];
    remembered_layer* next;
};

// Kind 0 clears the mask. Kinds -1 (wire outline), -2 (faces), -3 (plan lines): the current base stands in for
// kCurrentBase, and for a short name with kinds -1 and -2; with a segment the kind's suffix is appended; a full name
// is made through the layer manager unless the command made its suffix already. Other kinds only make a full name.
// The name buffer must hold kWallLayerSize characters.
void MakeWallLayer(const seg_data* s, std::int16_t kind, wchar_t* name);
// The plan suffix of a segment: "2O", "2U" or "2S".
const wchar_t* PlanSuffix(const seg_data* s);
// drag_color from the layer manager's colour of the segment's plan suffix.
void SetDragColor(const seg_data* s);
// A locked layer is unlocked and appended to the list, so that the owner can lock it again at the end.
void RememberLayer(remembered_layer** head, const wchar_t* name);
