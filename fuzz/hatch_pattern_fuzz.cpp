// Hatch pattern files: any bytes as acad.pat, each pattern read by name as the strata fills read it, turned and
// scaled, and laid over a small boundary by the hatch-line generator; every piece it hands out lies inside.
#include <cmath>
#include <cstdlib>

#include "sections.h"
#include "toolkit/contour.h"
#include "toolkit/hatch_lines.h"

namespace {

// A rectangle 2 x 1 with a bulging arc on its right side (through its middle vertex).
contour& Boundary() {
    static contour c = [] {
        contour b;
        ContourInit(&b);
        ContourAddVertex(&b, 0, 0, 0, kContourVertex);
        ContourAddVertex(&b, 2, 0, 0, kContourVertex);
        ContourAddVertex(&b, 2.3, 0.5, 0, kContourArcMiddle);
        ContourAddVertex(&b, 2, 1, 0, kContourVertex);
        ContourAddVertex(&b, 0, 1, 0, kContourVertex);
        return b;
    }();
    return c;
}

int Piece(const ads_point start, const ads_point end) {
    for (const double* p : {start, end}) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || p[0] < -1e-6 || p[0] > 2.3 + 1e-6 || p[1] < -1e-6 ||
            p[1] > 1 + 1e-6)
            std::abort();
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ForEachSection("acad.pat", data, size, [](const wchar_t* name) {
        grow_array pattern{};
        if (ReadHatchPattern(name, &pattern) == 0) {
            HatchPatRotate(&pattern, 0.5);
            HatchPatScale(&pattern, 0.7);
            HatchSetWarned(0);
            HatchFill(&Boundary(), &pattern, Piece);
        }
        FreeHatchPattern(&pattern);
    });
    return 0;
}
