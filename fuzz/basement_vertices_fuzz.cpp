// The QX_BASE data of drawn foundations read back: any chain of items, of any codes in any order, after the groups of
// a LINE or an ARC, gives its vertices without a fault, and any vertices give a profile or a clear refusal.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "ads.h"
#include "foundations/basement_read.h"
#include "fuzz/entity_input.h"

namespace {

const wchar_t* const kTexts[] = {L"QX_BASE", L"$1A", L"170", L"171_A", L"QX_ANGLE", L"", L"QX_WW"};
const int kCodes[] = {1000, 1001, 1070, 1040, 1010, 1011};

resbuf* Item(int code, Bytes& in) {
    const std::uint8_t v = in.next();
    const ads_point p = {(v % 7) * 1.0, (v % 3) * 0.5, (v % 4) * 0.1};
    switch (code) {
        case 1070:
            return acutBuildList(code, static_cast<int>(static_cast<std::int8_t>(v)), 0);
        case 1040:
            return acutBuildList(code, v * 0.0625 - 8, 0);
        case 1010:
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
    const bool arc = in.next() % 2;
    const ads_point a = {in.next() * 0.1, in.next() * 0.1, 0}, b = {in.next() * 0.1, in.next() * 0.1, 0};
    resbuf* list = arc ? acutBuildList(RTDXF0, L"ARC", 10, a, 40, in.next() * 0.05, 50, 0.5, 51, 2.0, -3, 0)
                       : acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, -3, 0);
    resbuf* tail = list;
    while (tail->rbnext) tail = tail->rbnext;
    while (in.size && tail) {
        tail->rbnext = Item(kCodes[in.next() % std::size(kCodes)], in);
        while (tail->rbnext) tail = tail->rbnext;
    }
    std::vector<base_vertex> vertices;
    double lower_layer = 0;
    ReadBaseVertices(list, &vertices, &lower_layer);
    basement_params block{};
    ProfileFromVertices(vertices, arc, static_cast<int>(vertices.size() % 6), &block);
    FreeBasementParams(&block.profile);
    acutRelRb(list);
    return 0;
}
