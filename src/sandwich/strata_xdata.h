// The xdata by which the system knows the strata of a sandwich wall: QX_WS1 on every stratum (boundary lines and
// fills), the ACAD hatch record on hatch fills and QX_WS2 with the outline of a filled strip. Builders, readers
// and the selections of strata by wall group. Built chains belong to the caller (or to the entity queue that
// takes them); readers take an entity's data read with all its xdata.
#pragma once

#include <cstdint>

#include "ads_types.h"
#include "sandwich/composition.h"
#include "sandwich/wall_model.h"
#include "toolkit/contour.h"

constexpr int kStrataLayerSize = 34;  // 33 characters and the zero
constexpr int kStrataLinetypeSize = 33;

// The seven values of a boundary line's record: the line between layers number - 1 and number (-1 for closing
// lines), the group of layer number (0 front, 1 core, 2 back; -1 closing), the fixed flags and widths of the two
// layers, and the flipped flag.
struct boundary_record {
    std::int32_t number;
    std::int32_t group;
    std::int32_t fixed_before;
    double width_before;
    std::int32_t fixed_after;
    double width_after;
    std::int32_t flipped;
};

// The values on closing lines.
inline constexpr boundary_record kClosingRecord{-1, -1, 1, 0.0, 1, 0.0, 0};

// Registers QX_WW, QX_BT, ACAD, QX_WS1 and QX_WS2 in the drawing.
void RegisterWallApps();

// The fill record of a layer's strip (null for a layer without fill): QX_WS1 with the layer's values, its
// insulation name or ACAD hatch record, then QX_WS2 with the two marked boundary edges and the outline.
resbuf* FillXdata(const composition_layer* layer, int number, int flipped, const contour* outline, int first,
                  int closing);
resbuf* BoundaryXdata(const boundary_record& values);
// -3, 1001 app, 1000 code, then the caller's further (application, value) pairs up to a null application.
resbuf* WallPieceXdata(const wchar_t* app, const wchar_t* code, ...);

// 2 for an INSERT carrying QX_WS1, 1 for a LINE or ARC carrying it, -1 otherwise. *data receives the entity's
// data with all xdata (null when unreadable); the caller releases it.
int StratumKind(const ads_name ent, resbuf** data);
// A fill record into a layer (its fill values, colour and hatch or insulation), the outline (type 3 for arc
// middles) and the marked edges. The group buffer holds 21 characters, the layer kStrataLayerSize. 0, or -1.
int ReadHatchStratum(const resbuf* data, composition_layer* layer, int* number, int* flipped, wchar_t* group_app,
                     wchar_t* layer_name, double* elevation, contour* outline, int* first, int* closing);
// A boundary line: kind 0 a line (start, end), 1 an arc (start, middle, end counter-clockwise, centre); points at
// Z 0, the elevation apart. Buffers: linetype kStrataLinetypeSize, layer kStrataLayerSize, group 21. 0, or -1.
int ReadBandStratum(const resbuf* data, int* kind, double* start, double* middle, double* end, double* centre,
                    double* elevation, wchar_t* linetype, wchar_t* layer, wchar_t* group_app, int* colour,
                    boundary_record* values);
// A boundary line read back whole: what ReadBandStratum gives.
struct stratum_band {
    int kind = 0;
    double start[3]{}, middle[3]{}, end[3]{}, centre[3]{};
    double elevation = 0;
    wchar_t linetype[kStrataLinetypeSize] = L"";
    wchar_t layer[kStrataLayerSize] = L"";
    wchar_t group[kWallGroupAppSize] = L"";
    int colour = 256;
    boundary_record values{};
};
// ReadBandStratum into the record; true when it reads.
bool ReadBand(const resbuf* data, stratum_band* b);
// The first "$" application, cut to size - 1 characters: 0, or -1 when there is none.
int XdGroupApp(const resbuf* data, wchar_t* buffer, int size);
void EntLayer(const resbuf* data, wchar_t* buffer, int size);
double EntElevation(const resbuf* data);
// Group 62, 256 when absent.
int EntColour(const resbuf* data);

// Strata of the wall groups met in the selection (on unlocked layers only when asked). 0, or -1; the caller frees
// the set.
int SelectGroupStrata(const ads_name ss, ads_name out, int unlocked_only);
int SelectEntityGroupStrata(const ads_name ent, ads_name out, int unlocked_only);
int SelectGroupStrataByApp(const wchar_t* app, ads_name out, int unlocked_only);
// Deletes every entity of the set and frees it; -1 when the set cannot be measured.
int EraseSelection(ads_name ss);
// Asks for walls and erases the strata of their groups on unlocked layers. 0.
int RemoveStrata();
