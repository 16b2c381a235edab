// Output of the result into the drawing: points as POINT, line and face-edge pieces as LINE, section pieces as
// two-vertex POLYLINEs with the section width, each on a layer derived from its own ("...2A" visible, "...2P"
// hidden, "...2S" section) that the layer manager makes.
#pragma once

#include <cstdint>
#include <string>

int OutputPoints();
int OutputLines();
int OutputFaceEdges();
// Points, lines and face edges; when one of them fails, what this run drew is erased again.
int OutputAll();
// The layer, colour and linetype a piece or point of that kind is drawn with; 0 for kinds that are not drawn.
int OutputLayer(std::int32_t kind, const std::wstring& layer, std::int32_t colour, const std::wstring& linetype,
                std::wstring& out_layer, std::int32_t& out_colour, std::wstring& out_linetype);
int InvokeQC008e(const std::wstring& layer, int colour, const std::wstring& linetype, int first_use);
int InvokeQC014a(const std::wstring& layer_type, int colour_mode);
