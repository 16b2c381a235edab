// The global wall parameters through the LISP symbols and the default sets in the drawing.
#include "walls/wall_params.h"

#include <cwchar>
#include <string>

#include "toolkit/default_sets.h"
#include "walls_fixture.h"

namespace {

using WallParams = wallstest::WallsTest;

TEST_F(WallParams, ReadChangeWriteReadAgainThroughTheDrawing) {
    Lisp(kWallSymbols);
    Lisp(kCarriedSymbols);
    Lisp(L"(setq QX_UNITS_M-MM T QXA1 0.05 QXH1 2.75)");
    EXPECT_EQ(ReadGlobalParams(), 0);
    EXPECT_DOUBLE_EQ(wall_params.axis_offset, 50);
    EXPECT_DOUBLE_EQ(wall_params.height, 2750);
    EXPECT_DOUBLE_EQ(QXD1, 300);
    EXPECT_EQ(wall_params.side, 1);
    EXPECT_EQ(wall_params.solid_colour, 8);
    EXPECT_STREQ(wall_params.linetype, L"CONTINUOUS");

    wall_params.height = 3000;
    wall_params.base_elevation = 150;
    wall_params.top_faces = 0;
    wall_params.auto_crossing = 6;
    QXD1N = 175;
    WriteGlobalParams();
    EXPECT_EQ(Eval(L"QXH1"), L"3.0");
    EXPECT_EQ(Eval(L"QXD1N"), L"0.175");
    EXPECT_EQ(Eval(L"QX_050_5"), L"6");
    SaveDefaults();

    // A drawing whose symbols are gone takes them from its default set and goes on.
    Lisp(L"(setq QXH1 nil QXB1 nil QXHP nil QXD1N nil QX_050_5 nil)");
    const wall_params_t written = wall_params;
    wall_params = wall_params_t{};
    EXPECT_EQ(ReadGlobalParams(), 0);
    EXPECT_DOUBLE_EQ(wall_params.height, written.height);
    EXPECT_DOUBLE_EQ(wall_params.base_elevation, 150);
    EXPECT_EQ(wall_params.top_faces, 0);
    EXPECT_EQ(wall_params.auto_crossing, 6);
    EXPECT_DOUBLE_EQ(QXD1N, 175);
    EXPECT_EQ(qx::transcript().text.find(L"Unable to init defaults! - QXHK_DEF_TK13"), std::wstring::npos);
}

TEST_F(WallParams, WithoutSymbolsAndSetsTheFieldsKeepTheirValues) {
    wall_params.height = 2.8;
    wall_params.input_mode = 1;
    EXPECT_EQ(ReadGlobalParams(), 0);
    EXPECT_DOUBLE_EQ(wall_params.height, 2.8);
    EXPECT_EQ(wall_params.input_mode, 1);
    EXPECT_NE(qx::transcript().text.find(L"Unable to init defaults! - QXHK_DEF_TK13"), std::wstring::npos);
}

TEST_F(WallParams, WallModeFromQXZO) {
    const struct {
        const wchar_t* value;
        int mode;
    } cases[] = {{L"\"2\"", -3}, {L"\"3\"", -2}, {L"2", -1}, {L"nil", -1}, {L"\"4\"", -1}};
    for (const auto& c : cases) {
        Lisp(std::wstring(L"(setq QXZO ") + c.value + L")");
        ReadWallModeSymbol();
        EXPECT_EQ(wall_params.wall_mode, c.mode) << c.value;
    }
}

TEST_F(WallParams, ElementNamesFromTheNamedSymbols) {
    Lisp(L"(setq CM00 \"obvodova\" CM02 5)");
    std::wcscpy(wall_params.element_symbol, L"CM00");
    std::wcscpy(wall_params.axis_element_symbol, L"CM02");
    ReadElementNames();
    EXPECT_STREQ(wall_params.element_name, L"obvodova");
    EXPECT_STREQ(wall_params.axis_element_name, L"_");
    Lisp(L"(setq CM00 \"a-name-longer-than-twenty\")");
    wall_params.axis_element_symbol[0] = L'\0';
    ReadElementNames();
    EXPECT_STREQ(wall_params.element_name, L"a-name-longer-than-t");
    EXPECT_STREQ(wall_params.axis_element_name, L"_");
}

// A colour name too long for the remembered value is left alone rather than cut.
TEST_F(WallParams, RememberedColourAndLinetype) {
    Lisp(kWallSymbols);
    SetStringVar(L"CECOLOR", L"1");
    ReadGlobalParams();
    EXPECT_EQ(StringVar(L"CECOLOR"), L"BYLAYER");
    EXPECT_STREQ(remembered_cecolor, L"1");
    EXPECT_STREQ(remembered_celtype, L"BYLAYER");
    RestoreColourAndLinetype();
    EXPECT_EQ(StringVar(L"CECOLOR"), L"1");
}

TEST_F(WallParams, ApproximationGoesBackOnlyWhenSaved) {
    Lisp(kWallSymbols);
    ReadGlobalParams();
    wall_params.aprox_mode = 2;
    wall_params.aprox_count = 7;
    wall_params.aprox_len_seg = 0.5;
    SaveAproxFromParams();
    EXPECT_EQ(Eval(L"QX_APROX_TYPE"), L"2");
    EXPECT_EQ(Eval(L"QX_APROX_NR_SEG"), L"7");
    wall_params.aprox_mode = 0;
    ReadGlobalParams();
    EXPECT_EQ(wall_params.aprox_mode, 2);
    EXPECT_EQ(wall_params.aprox_count, 7);
}

}  // namespace
