// The DXF text writer: the lines it writes, its answers, and a file of its groups read back by ezdxf.
#include "generator/dxf_text_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/shell.h"

namespace {

namespace fs = std::filesystem;

struct DxfTextWriterTest : ::testing::Test {
    fs::path path;
    void SetUp() override {
        path = fs::path(QX_TEST_TMP) / ("dxf-text-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dxf");
    }
    void TearDown() override { fs::remove(path); }
    std::string Written() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // A LINE, a POINT and a TEXT between the section's start and the file's end.
    void WriteDrawing() const {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(DxfBeginEntities(f), 1);
        EXPECT_EQ(DxfWriteText(f, 0, L"LINE"), 0);
        EXPECT_EQ(DxfWriteText(f, 8, L"WALL"), 0);
        EXPECT_EQ(DxfWriteInt(f, 62, 3), 0);
        EXPECT_EQ(DxfWriteDouble(f, 10, 1.5), 0);
        EXPECT_EQ(DxfWriteDouble(f, 20, -2), 0);
        EXPECT_EQ(DxfWriteFloat(f, 30, 0), 0);
        EXPECT_EQ(DxfWriteDouble(f, 11, 4.25), 0);
        EXPECT_EQ(DxfWriteDouble(f, 21, 5), 0);
        EXPECT_EQ(DxfWriteFloat(f, 31, 0), 0);
        EXPECT_EQ(DxfWriteText(f, 0, L"POINT"), 0);
        EXPECT_EQ(DxfWriteText(f, 8, L"0"), 0);
        for (int code : {10, 20, 30}) EXPECT_EQ(DxfWriteFloat(f, code, 7), 0);
        EXPECT_EQ(DxfWriteText(f, 0, L"TEXT"), 0);
        EXPECT_EQ(DxfWriteText(f, 8, L"0"), 0);
        for (int code : {10, 20, 30}) EXPECT_EQ(DxfWriteFloat(f, code, 0), 0);
        EXPECT_EQ(DxfWriteFloat(f, 40, 2.5), 0);
        EXPECT_EQ(DxfWriteText(f, 1, L"100% %s %d"), 0);
        EXPECT_EQ(DxfEndFile(f), 1);
    }
};

TEST_F(DxfTextWriterTest, LinesAsWritten) {
    WriteDrawing();
    const std::string text = Written();
    EXPECT_TRUE(text.starts_with("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nWALL\n 62\n     3\n 10\n1.500000\n"))
        << text;
    EXPECT_NE(text.find(" 20\n-2.000000\n 30\n0.000000\n 11\n4.250000\n"), std::string::npos);
    EXPECT_NE(text.find("  1\n100% %s %d\n"), std::string::npos);  // written, not interpreted
    EXPECT_TRUE(text.ends_with("  0\nENDSEC\n  0\nEOF\n"));
}

TEST_F(DxfTextWriterTest, ReadBackByEzdxf) {
    WriteDrawing();
    const qxtest::ShellResult r = qxtest::Shell(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); a=d.audit(); "
        "e=list(d.modelspace()); print(len(a.errors), [x.dxftype() for x in e], e[0].dxf.layer, e[0].dxf.color, "
        "tuple(e[0].dxf.start), tuple(e[0].dxf.end), tuple(e[1].dxf.location), e[2].dxf.text)\" " +
        path.string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "0 ['LINE', 'POINT', 'TEXT'] WALL 3 (1.5, -2.0, 0.0) (4.25, 5.0, 0.0) (7.0, 7.0, 7.0) 100% %s %d\n");
}

// A line that does not go out whole answers -1; without a stream nothing is written and the end answers 1.
TEST_F(DxfTextWriterTest, FailedWrites) {
    std::ofstream(path) << "x";
    std::FILE* read_only = std::fopen(path.c_str(), "rb");
    ASSERT_NE(read_only, nullptr);
    EXPECT_EQ(DxfWriteText(read_only, 0, L"LINE"), -1);
    EXPECT_EQ(DxfWriteInt(read_only, 70, 1), -1);
    EXPECT_EQ(DxfWriteDouble(read_only, 10, 1), -1);
    EXPECT_EQ(DxfBeginEntities(read_only), 1);
    EXPECT_EQ(DxfEndFile(read_only), 1);  // closes it
    EXPECT_EQ(DxfWriteText(nullptr, 0, L"LINE"), -1);
    EXPECT_EQ(DxfWriteFloat(nullptr, 10, 1), -1);
    EXPECT_EQ(DxfBeginEntities(nullptr), 1);
    EXPECT_EQ(DxfEndFile(nullptr), 1);
    EXPECT_EQ(Written(), "x");
}

}  // namespace
