// Dash lists of .lin files as the product reads them: any bytes as a .lin file, each linetype read by name, then a
// segment drawn dashed with it; every piece lies on the segment.
#include <cmath>
#include <cstdlib>

#include "sections.h"
#include "toolkit/linetypes.h"

namespace {

// The segment from (1,2) to (7,10), 10 long.
int Piece(const ads_point start, const ads_point end) {
    for (const double* p : {start, end}) {
        const double t = ((p[0] - 1) * 0.6 + (p[1] - 2) * 0.8) / 10;
        const double off = (p[0] - 1) * 0.8 - (p[1] - 2) * 0.6;
        if (!std::isfinite(t) || t < -1e-6 || t > 1 + 1e-6 || std::fabs(off) > 1e-6) std::abort();
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ForEachSection("fuzz.lin", data, size, [](const wchar_t* name) {
        grow_array dashes{};
        double length = 0;
        if (ReadLinetypeDashes(L"fuzz.lin", name, &dashes, &length) == 0) {
            const ads_point start = {1, 2, 0}, end = {7, 10, 0};
            DrawDashedSegment(dashes.count, static_cast<const double*>(dashes.data), start, end, 0.5, Piece);
        }
        ArrayFree(&dashes);
    });
    return 0;
}
