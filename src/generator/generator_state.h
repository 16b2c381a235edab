// The state of the generator module in one place: what a run builds (freed by GenCleanup at the end of every call),
// what stays from call to call, and the seams tests use.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ads.h"
#include "generator/drawing_walk.h"
#include "generator/gen_params.h"
#include "generator/message_file.h"
#include "generator/record_store.h"

// What the decomposition keeps between the entities of one polyline and between the points of one tessellation.
struct polyline_state {
    std::int32_t flags = 0;
    double extrusion[3] = {};
    double thickness = 0;
    std::int32_t mesh_row = 0;
    double first[3] = {};
    double previous[3] = {};
    double previous_bulge = 0;
    std::int32_t vertices = 0;
    std::int32_t row_vertices = 0;
};

// Seams for tests: they change how the run is observed or where memory ends, never what it computes.
struct generator_hooks {
    long page_limit = -1;                            // bytes an array's memory block may hold; -1 no limit
    void (*pass_started)(const wchar_t*) = nullptr;  // called as each pass of the main sequence begins
    bool plain_pairs = false;  // the pair passes test every pair, as first written: the reference for the grid
};

struct generator_module {
    // Kept from call to call.
    gen_params params;
    std::wstring load_command;
    std::wstring load_option;
    std::int16_t first_use[3] = {6, 6, 6};  // per derived-layer suffix: 6 until its first layer is made
    message_table file_messages;            // the formats of QX243.MSG once loaded
    generator_hooks hooks;
    // One run.
    double tolerance = 0;
    std::int32_t overlap_switch = 1;
    ads_name selected = {0, 0};
    std::int32_t progress = -1;
    std::int32_t last_shown = 0;
    bool user_break = false;  // the user has broken the run off
    record_store store;
    std::vector<std::wstring> names;  // the name table of the records
    std::unordered_map<std::wstring, std::int32_t> name_ids;
    std::vector<layer_rec> layers;
    std::map<std::wstring, block_rec> blocks;  // by upper-case name
    ent_values values;
    std::vector<insert_frame> frames;       // innermost last
    std::map<std::wstring, long> left_out;  // entities of types the section does not take, by type
    polyline_state polyline;
    std::vector<double> face_bounds;  // x min, x max, y min, y max per face
};

extern generator_module gen;

// The id of a name in the run's name table, and the name of an id.
std::int32_t NameId(const std::wstring& name);
const std::wstring& NameText(std::int32_t id);
// The progress display and the user break: 0 when the user has pressed the break key.
int ProgressTick();
