// Insulation pattern files: any bytes as an .isl file, each pattern read by the name a layer gives it
// ("~file,section"), then laid along a straight band of walls as the strata fills lay it; every point it hands out
// is a number.
#include <cmath>
#include <cstdlib>
#include <string>

#include "sandwich/strata_fills.h"
#include "sections.h"

namespace {

void Piece(const double (*points)[3], double angle, int kind) {
    const int count = kind == PATTERN_REPEAT ? 1 : kind == PATTERN_START || kind == PATTERN_END ? 0 : kind;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(points[i][0]) || !std::isfinite(points[i][1])) std::abort();
    if (!std::isfinite(angle)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ForEachSection("fuzz.isl", data, size, [](const wchar_t* section) {
        const std::wstring name = L"~fuzz.isl," + std::wstring(section);
        isl_info info{0, 1, 0};
        grow_array items{0, 0, 10, nullptr};
        if (ReadIsolationPattern(name.c_str(), &info, &items) == 0) {
            // A band 3 long and 0.3 wide; the pattern's band (y from 0 to 1) laid across it.
            const double width = 0.3;
            const strip_band band{2,
                                  {{0, 0, 0}, {3, 0, 0}, {0, 0, 0}},
                                  {{0, -0.15, 0}, {0, 0.15, 0}, {3, -0.15, 0}, {3, 0.15, 0}},
                                  width};
            isl_item* item = static_cast<isl_item*>(items.data);
            for (int i = 0; i < items.count; ++i) {
                for (auto& p : item[i].points) {
                    p[0] *= width;
                    p[1] = (p[1] - 0.5) * width;
                }
            }
            PatternAlongPath(&band, &items, info.repeat_length * width, width, Piece);
        }
        ArrayFree(&items);
    });
    return 0;
}
