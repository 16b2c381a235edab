// The records the sandwich walls read back from a drawing: the composition kept in QX_WS3 xdata, the fill and
// boundary records of strata (QX_WS1, ACAD, QX_WS2) and the wall entities' QX_WW and group xdata. Any chain of items,
// of any codes in any order, is read without a fault; a reader that fails answers -1.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "ads.h"
#include "fuzz/entity_input.h"
#include "sandwich/composition.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_model.h"
#include "toolkit/contour.h"

namespace {

const wchar_t* const kTexts[] = {L"",       L"QX_WS1", L"QX_WS2", L"QX_WS3", L"ACAD", L"HATCH", L"_U",
                                 L"{",      L"}",      L"QX_WW",  L"LL1",    L"PL1",  L"$1A",   L"QX_OP",
                                 L"ZIGZAG", L"ANSI31", L"~f,X",   L"INSERT", L"LINE", L"ARC"};
const int kCodes[] = {1000, 1001, 1002, 1070, 1040, 1041, 1011};

resbuf* Item(int code, Bytes& in) {
    const std::uint8_t v = in.next();
    const ads_point p = {v * 0.25, (v % 5) * 1.0, 0};
    switch (code) {
        case 1070:
            return acutBuildList(code, static_cast<int>(static_cast<std::int8_t>(v)), 0);
        case 1040:
        case 1041:
            return acutBuildList(code, v * 0.125 - 4, 0);
        case 1011:
            return acutBuildList(code, p, 0);
        default:
            return acutBuildList(code, kTexts[v % std::size(kTexts)], 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputDocument document;

    Bytes in{data, size};
    // The entity's own groups, then the xdata marker and the items.
    const wchar_t* const kinds[] = {L"INSERT", L"LINE", L"ARC", L"POINT"};
    const ads_point a = {1, 2, 0.5}, b = {3, 4, 0.5};
    resbuf* list = acutBuildList(RTDXF0, kinds[in.next() % 4], 8, L"TKWAL012H", 10, a, 11, b, 40, 2.0, 50, 0.5, 51,
                                 0.25, 62, 3, -3, 0);
    resbuf* tail = list;
    while (tail->rbnext) tail = tail->rbnext;
    resbuf* items = nullptr;
    while (in.size && tail) {
        tail->rbnext = Item(kCodes[in.next() % std::size(kCodes)], in);
        if (!items) items = tail->rbnext;
        while (tail->rbnext) tail = tail->rbnext;
    }

    wall_composition c{};
    c.layers = {0, 0, 3, nullptr};
    ReadCompositionXdata(items, &c);
    FreeCompositionLayers(&c);

    composition_layer layer;
    DefaultLayer(&layer);
    int number = 0, flipped = 0, first = 0, closing = 0, kind = 0, colour = 0;
    wchar_t group[kWallGroupAppSize], name[kStrataLayerSize], linetype[kStrataLinetypeSize];
    double elevation = 0, s[3], m[3], e[3], centre[3];
    contour outline;
    ContourInit(&outline);
    ReadHatchStratum(list, &layer, &number, &flipped, group, name, &elevation, &outline, &first, &closing);
    ContourFree(&outline);
    boundary_record values{};
    ReadBandStratum(list, &kind, s, m, e, centre, &elevation, linetype, name, group, &colour, &values);
    ResetPointPool();
    model_wall wall;
    model_edge edge;
    ReadWallEntity(list, &wall, &edge);
    FreePointPool();
    acutRelRb(list);
    return 0;
}
