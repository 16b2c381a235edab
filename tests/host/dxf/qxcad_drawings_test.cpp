// Drawings in qxcad with the modules loaded, as a user meets them: opened, worked on with the product's commands,
// saved.
#include <gtest/gtest.h>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

// The sketch example with its outline as an old-style POLYLINE that ezdxf writes (its VERTEX and SEQEND name the
// block record as their owner): SKICA walks the polyline's vertices and designs the same seven walls as from the
// LWPOLYLINE.
TEST(QxcadDrawings, SketchPolylineWrittenByEzdxfGivesItsWalls) {
    const std::string source = QX_SOURCE_DIR;
    const std::string sketch = TempPath("sketch-polyline.dxf").string();
    const Result made = Shell(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); m=d.modelspace(); "
        "lw=m.query('LWPOLYLINE')[0]; p=m.add_polyline2d([], dxfattribs={'layer': lw.dxf.layer}); "
        "p.append_formatted_vertices(lw.get_points('xyb'), format='xyb'); p.close(lw.closed); "
        "m.delete_entity(lw); d.saveas(sys.argv[2])\" " +
        Quote(source + "/examples/sketch_house.dxf") + " " + Quote(sketch));
    ASSERT_EQ(made.status, 0) << made.out;
    const std::string out = TempPath("sketch-polyline-out.dxf").string();
    const Result r = Qxcad({sketch, "-s", source + "/examples/sketch_house.scr", "-o", out});
    ASSERT_EQ(r.status, 0) << r.out;
    const Result walls = Shell(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); m=d.modelspace(); "
        "print(len(d.audit().errors), len(set(k for x in m if x.xdata for k in x.xdata.data if k.startswith('$'))), "
        "len(m.query('ARC[layer==\\\"S1TK0012S\\\"]')))\" " +
        Quote(out));
    EXPECT_EQ(walls.out, "0 7 2\n") << r.out;
}

// The product keeps its settings in the drawing; a drawing that holds them already is saved as it was: open and save
// twice gives the same file twice.
TEST(QxcadDrawings, OpenAndSaveChangesNothing) {
    const std::string first = TempPath("stable-1.dxf").string(), second = TempPath("stable-2.dxf").string(),
                      third = TempPath("stable-3.dxf").string();
    ASSERT_EQ(Qxcad({std::string(QX_SOURCE_DIR) + "/examples/house.dxf", "-o", first}).status, 0);
    ASSERT_EQ(Qxcad({first, "-o", second}).status, 0);
    ASSERT_EQ(Qxcad({second, "-o", third}).status, 0);
    const Result same =
        Shell("cmp " + Quote(first) + " " + Quote(second) + " && cmp " + Quote(second) + " " + Quote(third));
    EXPECT_EQ(same.status, 0) << same.out;
}

}  // namespace
