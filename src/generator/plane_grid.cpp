// The grid of the pair passes.
#include "generator/plane_grid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Cells per item at most, and the side of a cell against the items' mean size.
constexpr double kCellsPerItem = 2;

}  // namespace

double GridMargin(const std::vector<plane_box>& boxes, double tolerance) {
    double extent = 0;
    for (const plane_box& b : boxes)
        extent = std::max({extent, std::fabs(b.x0), std::fabs(b.x1), std::fabs(b.y0), std::fabs(b.y1)});
    return 1e-4 + 2 * tolerance + 1e-9 * extent;
}

void plane_grid::Clear() { *this = plane_grid{}; }

int plane_grid::Column(double x) const {
    return std::clamp(static_cast<int>(std::floor((x - x0_) / cell_)), 0, columns_ - 1);
}

int plane_grid::Row(double y) const {
    return std::clamp(static_cast<int>(std::floor((y - y0_) / cell_)), 0, rows_ - 1);
}

void plane_grid::Build(const std::vector<plane_box>& boxes, double margin) {
    Clear();
    boxes_ = boxes;
    for (plane_box& b : boxes_) b = {b.x0 - margin, b.x1 + margin, b.y0 - margin, b.y1 + margin};
    seen_.assign(boxes_.size(), 0);
    if (boxes_.empty()) return;
    double x1 = boxes_[0].x1, y1 = boxes_[0].y1, size = 0;
    x0_ = boxes_[0].x0;
    y0_ = boxes_[0].y0;
    for (const plane_box& b : boxes_) {
        x0_ = std::min(x0_, b.x0);
        y0_ = std::min(y0_, b.y0);
        x1 = std::max(x1, b.x1);
        y1 = std::max(y1, b.y1);
        size += std::max(b.x1 - b.x0, b.y1 - b.y0);
    }
    const double width = x1 - x0_, height = y1 - y0_;
    // Cells about as large as the items, but not more of them than a few per item.
    cell_ = std::max({size / static_cast<double>(boxes_.size()),
                      std::sqrt(width * height / (kCellsPerItem * static_cast<double>(boxes_.size()))), 1e-9});
    columns_ = std::max(1, static_cast<int>(std::ceil(width / cell_)));
    rows_ = std::max(1, static_cast<int>(std::ceil(height / cell_)));
    cell_start_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
    for (const plane_box& b : boxes_)
        for (int r = Row(b.y0); r <= Row(b.y1); ++r)
            for (int c = Column(b.x0); c <= Column(b.x1); ++c)
                ++cell_start_[static_cast<std::size_t>(r) * columns_ + c + 1];
    std::partial_sum(cell_start_.begin(), cell_start_.end(), cell_start_.begin());
    items_.resize(cell_start_.back());
    std::vector<std::int32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(boxes_.size()); ++i) {
        const plane_box& b = boxes_[i];
        for (int r = Row(b.y0); r <= Row(b.y1); ++r)
            for (int c = Column(b.x0); c <= Column(b.x1); ++c)
                items_[fill[static_cast<std::size_t>(r) * columns_ + c]++] = i;
    }
}

void plane_grid::Query(const plane_box& box, std::int32_t from, bool every, std::vector<std::int32_t>& out) {
    out.clear();
    const std::int32_t count = static_cast<std::int32_t>(boxes_.size());
    if (every) {
        for (std::int32_t i = std::max(from, 0); i < count; ++i) out.push_back(i);
        return;
    }
    if (boxes_.empty() || box.x1 < x0_ || box.y1 < y0_ || box.x0 > x0_ + columns_ * cell_ ||
        box.y0 > y0_ + rows_ * cell_)
        return;
    if (++query_ == 0) {  // the stamps wrapped: start them again
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    for (int r = Row(box.y0); r <= Row(box.y1); ++r)
        for (int c = Column(box.x0); c <= Column(box.x1); ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * columns_ + c;
            for (std::int32_t k = cell_start_[cell]; k < cell_start_[cell + 1]; ++k) {
                const std::int32_t i = items_[k];
                if (i < from || seen_[i] == query_) continue;
                seen_[i] = query_;
                const plane_box& b = boxes_[i];
                if (b.x0 <= box.x1 && box.x0 <= b.x1 && b.y0 <= box.y1 && box.y0 <= b.y1) out.push_back(i);
            }
        }
    std::sort(out.begin(), out.end());
}
