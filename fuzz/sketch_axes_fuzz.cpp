// The sketch of wall axes as the design reads it from a drawing: LINEs, ARCs and polyline segments of any position,
// size and bulge, with any thickness and side, go through every stage of the design (splitting at crossings, node
// table, corners, face polygons and their union, wall pieces and the top and bottom faces covering them) without a
// fault.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ads.h"
#include "core/document.h"
#include "sandwich/sketch_corners.h"
#include "sandwich/sketch_cover.h"
#include "sandwich/sketch_design.h"
#include "sandwich/sketch_model.h"
#include "sandwich/sketch_nodes.h"
#include "sandwich/sketch_pieces.h"
#include "sandwich/wall_model.h"
#include "toolkit/contour.h"

namespace {

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t next() {
        if (!size) return 0;
        --size;
        return *data++;
    }
    // Coordinates on a coarse grid, so that axes meet, cross and overlap often.
    double coordinate() { return (next() % 64) * 0.5 - 8; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto document = std::make_unique<qx::Document>();
    qx::Document& previous = qx::current_document();
    qx::Document* current = document.get();
    qx::open_documents().push_back(std::move(document));
    qx::set_current_document(*current);
    g_contour_hooks.print = nullptr;

    Bytes in{data, size};
    ResetPointPool();
    DesignArraysInit();
    std::int64_t serial = 1;
    for (int axes = 0; in.size && axes < 24; ++axes) {
        const ads_name name = {serial++, 0};
        const ads_point a = {in.coordinate(), in.coordinate(), 0}, b = {in.coordinate(), in.coordinate(), 0};
        const std::uint8_t kind = in.next() % 3;
        if (kind == 0) {
            resbuf* list = acutBuildList(-1, name, RTDXF0, L"LINE", 10, a, 11, b, 0);
            ReadSketchEntity(list);
            acutRelRb(list);
        } else if (kind == 1) {
            resbuf* list = acutBuildList(-1, name, RTDXF0, L"ARC", 10, a, 40, (in.next() % 16) * 0.5, 50,
                                         in.next() * 0.05, 51, in.next() * 0.05, 0);
            ReadSketchEntity(list);
            acutRelRb(list);
        } else {
            AddPolylineSegment(a, b, (static_cast<std::int8_t>(in.next())) / 32.0, name, in.next() % 4);
        }
        std::vector<sketch_entity>& entities = SketchEntities();
        if (!entities.empty()) {
            entities.back().thickness = (in.next() % 8) * 0.1;
            entities.back().side = static_cast<int>(in.next() % 3) - 1;
        }
    }
    IntersectSketchEdges();
    BuildNodeTable();
    ComputeCorners();
    BuildFacePolygons();
    if (MergeFacePolygons(AddPieceFromContour) == 0) {
        OrientPieces();
        SortPieces();
        JoinTouchingPieces();
        AnalyseFaces();
        AddJointPieces(256);
        ExtendPolylineJoints(256);
        std::vector<double> angles;
        double centre[3], radius = 0;
        for (const design_piece& p : DesignPieces())
            if (p.flags & PIECE_ARC) ArcFacetAngles(p, centre, &radius, angles);
        WallCovers();
    }
    DesignArraysFree();
    FreePointPool();

    qx::set_current_document(previous);
    std::erase_if(qx::open_documents(), [&](const auto& d) { return d.get() == current; });
    return 0;
}
