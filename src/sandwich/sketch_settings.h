// Settings of the sketch design: the design settings that each design dialog edits, the start record of the start
// dialog, the list of the passes' compositions, and the operations that apply a pass's settings to the sketch
// entities read in that pass (those without the earlier-pass flag).
#pragma once

#include <cstdint>
#include <vector>

#include "sandwich/composition.h"

struct design_settings {
    std::int32_t first_pass;
    std::int32_t top_faces;
    std::int32_t bottom_faces;
    std::int32_t close_ends;
    wchar_t construction[257];
    wchar_t floor[257];
    wchar_t element_name[21];
    wchar_t arc_element_name[21];
    std::int32_t wall_mode;
    double base_elevation;
    double height;
    double thickness_outside;  // type "00"
    double thickness_inside;   // type "01"
    std::int16_t solid;
    std::int16_t solid_colour;
    wall_composition* composition;
    wchar_t type_code[6];
};

struct start_design_data {
    std::int32_t approximation;  // 0 segment count, 1 largest deviation, 2 segment length
    std::int32_t segment_count;
    double deviation;
    double segment_length;
    std::int32_t crossing_mode;  // bits 0-1: 1 always merged, 2 never merged; bit 2: joints in the crossing colour
    std::int16_t crossing_colour;
    std::int32_t remove_sketch;
    wchar_t arc_element_name[21];
};

extern design_settings g_design_settings;
extern start_design_data g_start_design;
extern int g_design_initialised;

// The built-in values of both records (composition: the drawing's current one); sets the initialised flag.
void DesignSettingsDefaults();

std::vector<wall_composition>& CompositionList();
void CompositionListInit();
int CompositionListAdd(const wall_composition* composition);
void CompositionListFree();

void SetPassThickness(double thickness);
void SetPassElevations(double base, double top);
void SetPassFlags(int close_ends, int top_faces, int bottom_faces);
void SetPassComposition(int index);
void SetPassNames(const wchar_t* plan, const wchar_t* face, const wchar_t* axis, const wchar_t* type_code,
                  const wchar_t* element, const wchar_t* arc_element);
void ResetPassSides();
void SetSideOfEntity(int entity, int side);
// Asks for the side of each wall of the current pass; -1 when a pick was cancelled.
int PickWallSides();
// One pick beside the edge: 1 the wall lies right of its axis, -1 left of it, 0 cancelled.
int PickSideOfEdge(int edge);
