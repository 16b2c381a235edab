// The drawing's layer and block tables as the generator keeps them, the group values of the entity being read, the
// frames of the block references the walk stands in, and the walk of the selection: polylines through their vertices,
// block references to any depth, BYBLOCK colours and linetypes and the layer "0" resolved, every cell of a multiple
// insert repeated.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ads.h"

// Entity kinds: the index of the type name in this order.
enum : int {
    KIND_POINT = 0,
    KIND_LINE = 1,
    KIND_3DLINE = 2,
    KIND_3DFACE = 3,
    KIND_INSERT = 4,
    KIND_POLYLINE = 5,
    KIND_ARC = 6,
    KIND_CIRCLE = 7,
    KIND_TRACE = 8,
    KIND_SOLID = 9,
    KIND_VERTEX = 10,
    KIND_SEQEND = 11,
    KIND_LWPOLYLINE = 12,  // taken as the old-style 2D polyline it replaced
    KIND_COUNT = 13,
};

struct layer_rec {
    std::wstring name;      // without an xref prefix
    std::wstring linetype;  // without an xref prefix, resolved with EnsureLinetype
    std::int32_t colour = -1;
};

struct block_rec {
    std::wstring group8;
    std::wstring name;
    std::int16_t flags = 0;
    double base[3] = {0, 0, 0};
    ads_name first = {0, 0};  // the first entity of the definition
};

// Group values of the entity being read; the decomposition rewrites kind and points.
struct ent_values {
    int kind = 0;
    std::wstring texts[10];  // groups 1-9 (8 layer, 6 linetype, 2 block name)
    double x[10] = {};       // groups 10-19
    double y[10] = {};
    double z[30] = {};  // z of groups 10-17, then the reals of groups 38-59
    std::int32_t ints[20] = {};
    double extrusion[3] = {};                        // group 210
    std::vector<std::array<double, 3>> lw_vertices;  // x, y and bulge of each vertex of a lightweight polyline
};

// Access by group code.
double* ValueReal(ent_values& v, int group);  // 38-59
std::int32_t& ValueInt(ent_values& v, int group);
void GetValuePoint(const ent_values& v, int group, double p[3]);  // 10-17
void SetValuePoint(ent_values& v, int group, const double p[3]);
std::wstring& ValueText(ent_values& v, int group);

// One block reference the walk stands in.
struct insert_frame {
    std::wstring layer;
    std::wstring linetype;
    std::wstring block_name;
    std::int32_t colour = -1;
    double insertion[3] = {};
    double scale[3] = {1, 1, 1};
    double rotation[9] = {};
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    std::int32_t column = 0;
    std::int32_t row = 0;
    double column_spacing = 0;
    double row_spacing = 0;
    double ocs[9] = {};
    const block_rec* block = nullptr;
    ads_name current = {0, 0};  // the entity of the definition the walk stands on
    bool has_current = false;
};

// Reads the LAYER table; 0 when it yields no entry.
int ReadLayerTable();
int AddLayerRecord(resbuf* entry);
// Index of the layer of that name (case matters), or -1.
int FindLayer(const std::wstring& name);
int ReadBlockTable();
const block_rec* FindBlock(const std::wstring& name);

// Reads the LISP arguments of the call: the selection set and the optional load command and option; 0 after 3153.
int ReadLispArguments();
// Fills the segment bounds and walks the selection; 0 after a message or a user break.
int WalkSelection();
// 1 use the entity, 3 skip it (its layer is unusable or filtered out), 4 it cannot be read or has another type
// (counted by its type for ReportLeftOut).
int ReadEntityValues(const ads_name ent, std::wstring& type);
// Says how many entities of each type the walk left out because the section takes no entity of that type.
void ReportLeftOut();
void ClearEntityValues(ent_values& v);
std::wstring AfterLastBar(const std::wstring& text);
std::wstring EnsureLinetype(const std::wstring& name);
bool LayerMatchesFilter(const std::vector<std::wstring>& filters, const std::wstring& layer);
// Stores one primitive (kinds 0-3) once per cell of every enclosing frame; 0 after a message.
int StoreThroughInserts(int kind);

// Pushes a frame for the INSERT in the entity values when its block is known; 1 also when it is not.
int InsertFrameCreate();
int InsertFrameApply(const insert_frame& frame, const block_rec& block, const double in[3], double out[3],
                     int direction);
