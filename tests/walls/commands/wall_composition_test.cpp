// The composition tiles of the wall dialog: the drawing's composition chosen from the library or edited, the wall
// thickness it implies or one of the standard thicknesses, and Cancel in any of the dialogs behind the tiles leaving
// the composition as it was. The library is the product's with a composition of two fixed layers in front.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "wall_session.h"

namespace {

namespace fs = std::filesystem;
using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// A user hatch 0.1 thick and a layer without fill 0.25 thick, both fixed: a wall 0.35 thick.
const char* const kFixedRecord =
    "*FIXED,Two fixed layers\n2, 0, 0\n"
    " 0.100000, 1\n \"CONTINUOUS\", 256\n 1, \"\", 3\n 0, 1.000000, 0, 0.785398, 0.050000, 0, \"\"\n"
    " 0.250000, 1\n \"CONTINUOUS\", 256\n 0, \"\", 256\n 0, 1.000000, 1, 0.000000, 1.000000, 0, \"\"\n";

struct WallComposition : WallSession {
    fs::path data;  // the test's QXDAT

    void SetUp() override {
        data = fs::path(QX_TEST_TMP) /
               ("wall-composition-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(data);
        fs::create_directories(data);
        for (const char* file : {"QX058.PAR", "quavex.isl"})
            fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / file, data / file);
        std::ifstream in(fs::path(QX_SOURCE_DIR) / "data/QXWALL.TXT", std::ios::binary);
        std::stringstream library;
        library << kFixedRecord << in.rdbuf();
        std::ofstream(data / "QXWALL.TXT", std::ios::binary) << library.str();
        setenv("QXDAT", data.string().c_str(), 1);
        WallSession::SetUp();
    }
    void TearDown() override {
        WallSession::TearDown();
        unsetenv("QXDAT");
    }
    // The tile's value (its last quoted text) as shown before event n.
    std::wstring Value(std::size_t n, const std::wstring& key) const {
        const std::wstring line = Tile(n, key);
        const std::size_t close = line.rfind(L'"');
        const std::size_t open = close == std::wstring::npos || close == 0 ? close : line.rfind(L'"', close - 1);
        return open == std::wstring::npos ? L"" : line.substr(open + 1, close - open - 1);
    }
    // The plan lines of walls ending at x 5 with the y given (3 decimals).
    static long PlanLinesAt(const std::wstring& y) {
        long n = 0;
        for (const auto& line : Summary())
            if (line.starts_with(L"LINE ") && line.find(L"(5.000," + y + L",0.000)") != std::wstring::npos) ++n;
        return n;
    }
};

// The library's composition of fixed layers sets the thickness to their sum and locks it; the run drawn then has
// walls 0.35 thick, and after the face pick each wall gets the hatch of the first layer and the boundary 0.1 from the
// picked face. The 2D dialog carries the same tiles.
TEST_F(WallComposition, ALibraryCompositionGivesItsThicknessAndStrata) {
    for (const wchar_t* mode : {L"3", L"2"}) {
        SCOPED_TRACE(mode);
        shown.clear();
        ASSERT_TRUE(Run(std::wstring(L"(setq QXZO \"") + mode +
                        L"\")\n(setq QXE5 0)\nqx050-00x\n"
                        L"click layers_lib_but_key\nclick image1\nclick accept\nclick accept\n0,0\n5,0\nFinish\n"
                        L"2.5,0.175\n"));
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_NE(shown[0].find(mode == std::wstring(L"2") ? L"Dialog wall_2D_dlg" : L"Dialog wall_3D_dlg"),
                  std::wstring::npos);
        EXPECT_EQ(Value(3, L"wall_width_edt_key"), L"0.3500");
        EXPECT_TRUE(Disabled(Tile(3, L"wall_width_edt_key")));
        EXPECT_TRUE(Disabled(Tile(3, L"wall_width_pop_key")));
        EXPECT_EQ(Value(3, L"wall_width_txt_key"), L"Sum of the widths  =  0.3500");
        EXPECT_EQ(Lines(L"LINE S1TK0012S"),
                  (V{L"LINE S1TK0012S G1:00 QX_WW:PL1 (0.000,-0.175,0.000) (5.000,-0.175,0.000)",
                     L"LINE S1TK0012S QX_WW:LL1 G1:00 (0.000,0.175,0.000) (5.000,0.175,0.000)"}));
        EXPECT_EQ(Count(L"INSERT S1TK0012H"), 1);
        EXPECT_EQ(Lines(L"LINE S1TK0012H"), (V{L"LINE S1TK0012H G1:00 (0.000,0.075,0.000) (5.000,0.075,0.000)"}));
        ASSERT_TRUE(Run(L"ERASE\nALL\n\n"));
    }
}

// The popup offers the title and the standard thicknesses of QX058.PAR above the core: the outside walls' line for
// walls, the inside walls' line for partitions; the chosen one is the thickness of the run.
TEST_F(WallComposition, ThePopupSetsTheThickness) {
    ASSERT_TRUE(Run(L"(setq QXE5 0)\nqx050-00x\nselect wall_width_pop_key 4\nclick accept\n0,0\n5,0\nFinish\n"));
    EXPECT_EQ(Value(1, L"wall_width_edt_key"), L"0.4000");
    EXPECT_EQ(PlanLinesAt(L"0.200"), 1);
    EXPECT_NE(Tile(0, L"wall_width_pop_key").find(L"0=\"Thickness\" 1=\"0.300\" 2=\"0.365\""), std::wstring::npos)
        << Tile(0, L"wall_width_pop_key");
    shown.clear();
    ASSERT_TRUE(Run(L"qx050-01x\nselect wall_width_pop_key 1\nclick accept\n0,10\n5,10\nFinish\n"));
    EXPECT_NE(Tile(0, L"wall_width_pop_key").find(L"0=\"Thickness\" 1=\"0.080\" 2=\"0.100\""), std::wstring::npos)
        << Tile(0, L"wall_width_pop_key");
    EXPECT_EQ(PlanLinesAt(L"10.040"), 1);
}

// Cancel or Escape in each dialog behind the tiles, and Cancel of the wall dialog after a change, keep the default
// composition: the next run is 0.3 thick and asks for no face.
TEST_F(WallComposition, CancelKeepsTheComposition) {
    const wchar_t* const cancelled[] = {
        L"click layers_lib_but_key\nclick image1\ncancel\n",
        L"click layers_img_key\nclick library_button\nclick image1\nclick accept\ncancel\n",
        L"click layers_img_key\nclick layers_image_button\nset width_edit 0.1\ncancel\ncancel\n",
        L"click layers_img_key\nclick layers_image_button\nset width_edit 0.1\nclick accept\ncancel\n",
        L"click layers_img_key\nclick layers_image_button\nclick width_button\n<esc>\ncancel\ncancel\n",
        L"click layers_lib_but_key\nclick image1\nclick accept\ncancel\nqx050-00x\n",
    };
    for (const wchar_t* script : cancelled) {
        SCOPED_TRACE(script);
        qx::clear_transcript();
        ASSERT_TRUE(Run(std::wstring(L"(setq QXE5 0)\nqx050-00x\n") + script + L"click accept\n0,0\n5,0\nFinish\n"));
        EXPECT_EQ(PlanLinesAt(L"0.150"), 1);
        EXPECT_FALSE(Printed(L"Pick the wall edge"));
        ASSERT_TRUE(Run(L"ERASE\nALL\n\n"));
    }
}

// The composition dialog behind the image, accepted, gives the wall dialog its layers: a width picked in the layer
// edit dialog (every dialog closed meanwhile) fixes the only layer and with it the thickness. "New" gives back one
// free layer, and the thickness can be typed again.
TEST_F(WallComposition, EditedLayersSetTheThickness) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0)\nqx050-00x\nclick layers_img_key\nclick layers_image_button\nclick width_button\n0.12\n"
            L"click accept\nclick accept\nclick layers_empty_but_key\nset wall_width_edt_key 0.2\nclick accept\n"
            L"0,0\n5,0\nFinish\n"));
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(Value(5, L"wall_width_edt_key"), L"0.1200");
    EXPECT_TRUE(Disabled(Tile(5, L"wall_width_edt_key")));
    EXPECT_FALSE(Disabled(Tile(6, L"wall_width_edt_key")));
    EXPECT_EQ(Value(6, L"wall_width_txt_key"), L"Sum of the widths  >  0.0000");
    EXPECT_EQ(PlanLinesAt(L"0.100"), 1);
}

// A thickness below the core layers, typed at the terminal, is refused while the walls get their layers; with the
// solid fill on, the layers' tiles are disabled and any thickness is taken.
TEST_F(WallComposition, SolidFillFreesTheThickness) {
    ASSERT_TRUE(
        RunTyped(L"(setq QXE5 0)\nqx050-00x\nclick layers_lib_but_key\nclick image4\nclick accept\n"
                 L"set wall_width_edt_key 0.15\nset solid_toggle 1\nset wall_width_edt_key 0.15\n"
                 L"click accept\n0,0\n5,0\nFinish\n2.5,0.075\n"))
        << Transcript();
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(Value(4, L"error"), L"The thickness is below the core.");
    EXPECT_EQ(Value(4, L"wall_width_edt_key"), L"0.3000");
    EXPECT_FALSE(Disabled(Tile(4, L"layers_img_key")));
    for (const wchar_t* key :
         {L"layers_img_key", L"layers_empty_but_key", L"layers_lib_but_key", L"wall_width_txt_key"})
        EXPECT_TRUE(Disabled(Tile(6, key))) << key;
    EXPECT_EQ(Value(6, L"wall_width_edt_key"), L"0.1500");
}

// "From a drawn wall": the dialog takes the picked wall's composition (after New had replaced it), its thickness and
// its heights, and draws the next run with them. Escape at the pick says that nothing could be read.
TEST_F(WallComposition, ParametersFromADrawnWall) {
    ASSERT_TRUE(
        Run(L"(setq QXE5 0)\nqx050-00x\nclick layers_lib_but_key\nclick image1\nclick accept\n"
            L"set base_height_edt_key 0.5\nset wall_height_edt_key 2\nclick accept\n0,0\n5,0\nFinish\n2.5,0.175\n"));
    shown.clear();
    ASSERT_TRUE(
        Run(L"qx050-00x\nclick layers_empty_but_key\nset base_height_edt_key 0\nset wall_height_edt_key 3\n"
            L"click pars_by_drawing_key\n2.5,0.175\nclick accept\n0,10\n5,10\nFinish\n2.5,10.175\n"));
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(Value(3, L"wall_width_txt_key"), L"Sum of the widths  >  0.0000");
    EXPECT_EQ(Value(4, L"wall_width_txt_key"), L"Sum of the widths  =  0.3500");
    EXPECT_EQ(Value(4, L"wall_width_edt_key"), L"0.3500");
    EXPECT_EQ(Value(4, L"base_height_edt_key"), L"0.500");
    EXPECT_EQ(Value(4, L"wall_height_edt_key"), L"2.000");
    EXPECT_FALSE(Printed(L"taken"));
    EXPECT_EQ(PlanLinesAt(L"10.175"), 1);
    EXPECT_EQ(Count(L"INSERT S1TK0012H"), 2);

    const auto before = Summary();
    ASSERT_TRUE(Run(L"qx050-00x\nclick pars_by_drawing_key\n<esc>\ncancel\n"));
    EXPECT_TRUE(Printed(L"\nThe picked wall cannot be read.\n"));
    EXPECT_EQ(Summary(), before);
}

// A wall of the floor's clear height standing on the floor: heights by floor come on with the clear height. A wall
// without strata gives no composition, and the dialog says what it took.
TEST_F(WallComposition, AWallOfTheClearHeightSwitchesHeightsByFloorOn) {
    ASSERT_TRUE(Run(L"(setq QXE5 0)\nqx050-00x\nset wall_height_edt_key 2.6\nclick accept\n0,0\n5,0\nFinish\n"));
    shown.clear();
    ASSERT_TRUE(Run(L"qx050-00x\nset wall_height_edt_key 2\nclick pars_by_drawing_key\n2.5,0.15\ncancel\n"));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(Value(1, L"pars_by_floor_key"), L"0");
    EXPECT_EQ(Value(2, L"pars_by_floor_key"), L"1");
    EXPECT_FALSE(Disabled(Tile(2, L"butt_sv_by_floor")));
    EXPECT_EQ(Value(2, L"wall_height_edt_key"), L"2.600");
    EXPECT_EQ(Value(2, L"wall_width_edt_key"), L"0.3000");
    EXPECT_TRUE(Printed(L"\nWidth and heights taken.\n"));
}

}  // namespace
