// Drawings as the host shows and picks them: whatever the DXF reader takes is drawn in a small picture of its extents
// (blocks and arrays, hatches, ellipses and splines, texts, dimension texts, linetypes), then picked at and selected
// round its middle.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "db/database.h"
#include "dxf/dxf.h"
#include "editor/picking.h"
#include "screen/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto db = qx::dxf::read_dxf(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!db) return 0;
    qx::db::current_database() = std::move(*db);
    qx::screen::View view{0, 0, 10, 64, 48};
    if (const auto shown = qx::screen::extents_view(view)) view = *shown;
    qx::screen::draw(qx::db::current_database(), view);
    const double reach = view.height / 4;
    const qx::Point3 low{view.centre_x - reach, view.centre_y - reach, 0};
    const qx::Point3 high{view.centre_x + reach, view.centre_y + reach, 0};
    qx::pick_entity({view.centre_x, view.centre_y, 0}, reach);
    qx::entities_in_window(low, high, false);
    qx::entities_in_window(low, high, true);
    qx::draws_within(low, high);
    return 0;
}
