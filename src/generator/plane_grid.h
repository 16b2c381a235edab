// A uniform grid over boxes in the drawing plane (view x and height), so that the pair passes test only the pairs
// whose boxes can touch instead of every pair. Queries answer in ascending item order, the order in which the passes
// take the pairs, so that the result is the same as when every pair is tested.
#pragma once

#include <cstdint>
#include <vector>

struct plane_box {
    double x0, x1, y0, y1;
};

class plane_grid {
public:
    // Items are numbered in the order given; each box is widened by the margin on every side.
    void Build(const std::vector<plane_box>& boxes, double margin);
    // The items from `from` on whose widened boxes touch the box, in ascending order. With `every` set (the
    // passes as first written, the reference the grid must equal) all items from `from` on.
    void Query(const plane_box& box, std::int32_t from, bool every, std::vector<std::int32_t>& out);
    void Clear();

private:
    int Column(double x) const;
    int Row(double y) const;

    std::vector<plane_box> boxes_;
    double x0_ = 0, y0_ = 0, cell_ = 1;
    int columns_ = 0, rows_ = 0;
    std::vector<std::int32_t> cell_start_;  // items of cell c: items_[cell_start_[c] .. cell_start_[c + 1])
    std::vector<std::int32_t> items_;
    std::vector<std::uint32_t> seen_;  // the query that last found an item
    std::uint32_t query_ = 0;
};

// A little wider than the largest distance at which two things still count as touching (1e-5 and the run's
// tolerance), and than rounding at the drawing's scale.
double GridMargin(const std::vector<plane_box>& boxes, double tolerance);
