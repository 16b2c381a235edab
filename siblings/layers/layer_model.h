// The layer manager's own data: constructions, element groups, floors and layer codes, read from a text file.
//
// A layer base has 7 characters: the construction code (2), the element group's layer part (3, its first two
// characters the group code) and the floor code (2). Layer names are a base followed by a layer code ("2S", "3", ...).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qx::layers {

struct Construction {
    std::wstring code;  // 2 characters
    std::wstring name;
};

struct ElementGroup {
    std::wstring code;        // the key callers pass: "TK", "NK", "FN", ... (at most 4 characters)
    std::wstring layer_part;  // characters 3 to 5 of its layer bases
    int colour = 7;           // colour of its base layers
    std::wstring name;
};

// Heights in drawing units. The floor's named UCS is named by its code and lies at its level.
struct Floor {
    std::wstring code;  // 2 characters
    double level = 0.0;
    double clear_height = 0.0;   // also the plan cut height
    double storey_height = 0.0;  // level to level of the next floor
    std::wstring name;
};

// Colour and linetype the manager gives layers whose names end in the code.
struct LayerCode {
    std::wstring code;  // 1 or 2 characters
    int colour = 7;
    std::wstring linetype;
};

struct LayerModel {
    std::vector<Construction> constructions;
    std::vector<ElementGroup> groups;
    std::vector<Floor> floors;
    std::vector<LayerCode> codes;
    // What is current when a drawing starts: by default the first of each.
    std::wstring start_construction, start_group, start_floor;
};

// One construction, the element groups, two floors and the layer codes.
LayerModel default_layer_model();

struct ModelLoad {
    bool ok = false;
    LayerModel model;
    std::wstring error;  // with the line number, when not ok
};

// Reads the text format described in data/layers/README.md.
ModelLoad parse_layer_model(std::wstring_view text);
// Reads a file of that format (UTF-8 when it is valid UTF-8, else the host's ANSI code page).
ModelLoad load_layer_model(const std::filesystem::path& path);

// Codes compare without regard to case.
bool same_code(std::wstring_view a, std::wstring_view b);

const Construction* find_construction(const LayerModel& m, std::wstring_view code);
const ElementGroup* find_group(const LayerModel& m, std::wstring_view code);
const Floor* find_floor(const LayerModel& m, std::wstring_view code);
const LayerCode* find_layer_code(const LayerModel& m, std::wstring_view code);

// The 7-character base of a construction, group and floor.
std::wstring layer_base(const Construction& c, const ElementGroup& g, const Floor& f);

}  // namespace qx::layers
