// Pieces handed to a callback, collected, and hatch patterns built from families as a pattern file gives them (the
// hatch and linetype tests and the hatch bench).
#pragma once

#include <cmath>
#include <vector>

#include "ads_types.h"
#include "toolkit/pattern_files.h"

namespace fixtures {

struct Piece {
    double x1, y1, x2, y2;
    double Length() const { return std::hypot(x2 - x1, y2 - y1); }
};

inline std::vector<Piece>& Pieces() {
    static std::vector<Piece> pieces;
    return pieces;
}

inline int Collect(const ads_point a, const ads_point b) {
    Pieces().push_back({a[0], a[1], b[0], b[1]});
    return 0;
}

struct Family {
    double angle_degrees, ox, oy, along, across;
    std::vector<double> dashes;
};

// An owned pattern.
struct Pattern {
    grow_array p{};
    explicit Pattern(const std::vector<Family>& families) {
        for (const Family& f : families) {
            pat_line line{};
            line.angle = f.angle_degrees * M_PI / 180;
            line.origin[0] = f.ox;
            line.origin[1] = f.oy;
            line.offset[0] = f.along;
            line.offset[1] = f.across;
            line.dashes.grow = 5;
            for (double d : f.dashes) {
                ArrayAdd(&line.dashes, sizeof d, &d);
                line.length += std::fabs(d);
            }
            ArrayAdd(&p, sizeof line, &line);
        }
    }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    ~Pattern() { FreeHatchPattern(&p); }
    grow_array* operator&() { return &p; }
    const pat_line& operator[](int i) const { return static_cast<const pat_line*>(p.data)[i]; }
};

}  // namespace fixtures
