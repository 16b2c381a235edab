// Level marks of foundation strips (qx0591): the level of a strip's base (and of a step between two strips) in a
// framed text dragged into place, with a leader and a dot when the frame lies outside the strip.
#pragma once

#include <cstdint>

#include "ads_types.h"

struct basement_dim {
    wchar_t group[30];
    wchar_t layer[22];
    ads_point edge_a[2];
    ads_point edge_b[2];
    std::int16_t scale;
    double text_height;
    double box_rate;
    double box_height;
    double box_width;
    double angle;
    double angle_setting;
    wchar_t code[22];
    double level;
    double second_level;
    std::int16_t flags;  // 2 sizes as scale rates, 0x20 double, 0x40 width from the text, 0x80 height from the text,
                         // 0x100 text along the element
};

constexpr std::int16_t DIM_BY_SCALE = 0x2;
constexpr std::int16_t DIM_DOUBLE = 0x20;
constexpr std::int16_t DIM_WIDTH_BY_TEXT = 0x40;
constexpr std::int16_t DIM_HEIGHT_BY_TEXT = 0x80;
constexpr std::int16_t DIM_ALONG_ELEMENT = 0x100;

void ResetBasementLevels();

// The worker of qx0591: RTNORM, or the status that ended the command.
int DrawBasementDim();
// The level text of a mark: "%%p" for level 0, the level in metres with three decimals.
void FormatLevelText(double level, wchar_t (&text)[40]);
