// What the ADS calls and the object interface make is a drawing other programs open: written as DXF, audited by
// ezdxf, read back with the same lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "ads/object_api_internal.h"
#include "drawing_fixture.h"
#include "dxf/dxf.h"
#include "object_api.h"

namespace {

using adstest::Drawing;
using adstest::Find;
using adstest::Make;
using adstest::Rb;
using adstest::StringAt;

void MakeEverything() {
    acdbRegApp(L"QX_TEST");
    ads_point o{0, 0, 0}, p{4, 0, 0}, q{4, 3, 0}, r{0, 3, 1};
    ads_name e;
    Make(acutBuildList(RTDXF0, L"LINE", 8, L"WALLS", 62, 1, 6, L"CONTINUOUS", 10, o, 11, p, -3, 1001, L"QX_TEST", 1002,
                       L"{", 1000, L"code", 1070, 3, 1002, L"}", 0),
         e);
    Make(acutBuildList(RTDXF0, L"ARC", 10, o, 40, 2.0, 50, 0.5, 51, std::numbers::pi, 0), e);
    Make(acutBuildList(RTDXF0, L"3DFACE", 10, o, 11, p, 12, q, 13, r, 70, 4, 0), e);
    Make(acutBuildList(RTDXF0, L"POINT", 10, q, 0), e);
    Make(acutBuildList(RTDXF0, L"DIMENSION", 10, p, 13, o, 14, p, 70, 1, 0), e);
    Rb dim(acdbEntGet(e));
    EXPECT_EQ(StringAt(dim.get(), 2), L"*D1") << "a dimension gets its own block";
    Make(acutBuildList(RTDXF0, L"SOLID", 10, o, 11, p, 12, r, 0), e);
    Make(acutBuildList(RTDXF0, L"TEXT", 10, o, 40, 2.5, 1, L"\u010cesk\u00fd text", 50, 0.25, 0), e);
    Make(acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 3, 70, 1, 10, o, 10, p, 42, 0.5, 10, q, 0), e);
    for (auto* list :
         {acutBuildList(RTDXF0, L"POLYLINE", 66, 1, 70, 8, 10, o, 0),
          acutBuildList(RTDXF0, L"VERTEX", 70, 32, 10, o, 0), acutBuildList(RTDXF0, L"VERTEX", 70, 32, 10, r, 0),
          acutBuildList(RTDXF0, L"SEQEND", 0), acutBuildList(RTDXF0, L"BLOCK", 2, L"*U", 70, 1, 10, o, 0),
          acutBuildList(RTDXF0, L"CIRCLE", 10, o, 40, 1.0, 0), acutBuildList(RTDXF0, L"ENDBLK", 0)}) {
        EXPECT_GE(acdbEntMake(list), RTKWORD);
        acutRelRb(list);
    }
    Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"TAGGED", 70, 2, 10, o, 0), e);
    Make(acutBuildList(RTDXF0, L"LINE", 10, o, 11, p, 0), e);
    Make(acutBuildList(RTDXF0, L"ENDBLK", 0), e, RTKWORD);
    for (auto* list : {acutBuildList(RTDXF0, L"INSERT", 2, L"TAGGED", 66, 1, 10, q, 50, 0.5, 0),
                       acutBuildList(RTDXF0, L"ATTRIB", 10, q, 40, 1.0, 1, L"value", 2, L"TAG", 70, 0, 0),
                       acutBuildList(RTDXF0, L"SEQEND", 0)}) {
        EXPECT_EQ(acdbEntMake(list), RTNORM);
        acutRelRb(list);
    }
    AcDbBlockTable* bt = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getBlockTable(bt, AcDb::kForRead);
    AcDbBlockTableRecord* ms = nullptr;
    bt->getAt(L"*Model_Space", ms, AcDb::kForWrite);
    bt->close();
    auto* hatch = new AcDbHatch;
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    AcGePoint2dArray pts;
    AcGeDoubleArray bulges;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 3.0}}) pts.append(AcGePoint2d(x, y));
    hatch->appendLoop(AcDbHatch::kExternal, pts, bulges);
    ms->appendAcDbEntity(hatch);
    hatch->close();
    ms->close();
    ads_name nod, xrec;
    acdbNamedObjDict(nod);
    Make(acutBuildList(RTDXF0, L"XRECORD", 102, L"{PART", 330, e, 102, L"}", 40, 1.5, 0), xrec);
    acdbDictAdd(nod, L"QX_PARTS", xrec);
}

TEST(DrawingFile, WhatAdsMakesIsAValidDrawing) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(QX_TEST_TMP) / "ads_made.dxf";
    {
        Drawing dwg;
        MakeEverything();
        EXPECT_TRUE(qx::open_objects().empty());
        std::string error;
        ASSERT_TRUE(qx::dxf::write_dxf_file(qx::db::current_database(), file, &error)) << error;
        EXPECT_TRUE(qx::dxf::unregistered_xdata_apps(qx::db::current_database()).empty());
    }
    const fs::path log = fs::path(QX_TEST_TMP) / "ads_made.log";
    const std::string command = "/usr/bin/python3 " QX_SOURCE_DIR "/tests/host/dxf/check_dxf.py audit " +
                                file.string() + " >" + log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << output;

    // Read back, the ARC still has its angles in radians.
    std::string error;
    auto db = qx::dxf::read_dxf_file(file, &error);
    ASSERT_NE(db, nullptr) << error;
    for (const auto& [h, obj] : db->objects()) {
        if (obj->type != L"ARC") continue;
        EXPECT_NEAR(obj->real(50), 0.5 * 180 / std::numbers::pi, 1e-9) << "the file keeps degrees";
    }
}

}  // namespace
