// The construction/floor cluster with the layer manager's stand-in module and the installed element-type lists, and
// the list file format on its own.
#include "walls/construction_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/modules.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/panel_session.h"
#include "walls/wall_layers.h"

namespace {

using ::testing::HasSubstr;
using toolkittest::PanelSession;

struct ConstDialog {
    const_floor_data record{};
    ads_hdlg handle = nullptr;
    const wchar_t* current = L"";
    const wchar_t* suffix = L"02";
};
ConstDialog panel;

int ConstInit(ads_hdlg handle, void*) { return ConstPanelSetup(handle, &panel.record, panel.current, panel.suffix); }

// A panel session whose family-1 dictionary names the list files as the installed data does.
struct ConstSession : PanelSession {
    ConstSession(const std::wstring& script, bool layer_manager) : PanelSession(script), loaded(layer_manager) {
        supporttest::DictionaryTexts()[{1, 775}] = L"QXTYPES";
        if (loaded) {
            EXPECT_EQ(qx::load_module(L"qclayers"), L"");
        }
    }
    ~ConstSession() {
        if (loaded) qx::unload_module(L"qclayers", true);
    }
    int run(const wchar_t* current, const wchar_t* suffix) {
        panel = ConstDialog{};
        panel.current = current;
        panel.suffix = suffix;
        const int status = DlgRun(dcl, &panel.handle, L"const_test", NULLCB, ConstInit, nullptr, nullptr, nullptr);
        return status;
    }
    bool loaded;
};

std::vector<std::wstring> Names(const grow_array& names) {
    std::vector<std::wstring> out;
    for (int n = 0; n < names.count; ++n) out.push_back(static_cast<const wchar_t(*)[kEntityTypeSize]>(names.data)[n]);
    return out;
}

// The floor button hides the dialog, the layer manager asks for the floor, and the dialog comes back showing it.
TEST(ConstructionPanel, FloorChangedThroughTheLayerManager) {
    ConstSession s(L"click floor_but_key\n02\nselect entyp_pop_key 1\nclick accept\n", true);
    made_layers = 4;
    EXPECT_EQ(s.run(L"CONCRETE_ARC", L"02"), DLGOK);
    EXPECT_THAT(s.shown(0), HasSubstr(L"text [const_txt_key] \"S1 Building\""));
    EXPECT_THAT(s.shown(0), HasSubstr(L"text [floor_txt_key] \"01 Ground floor\""));
    EXPECT_THAT(s.shown(0), HasSubstr(L"popup_list [entyp_pop_key] \"Element type\" = \"2\" list: 0=\"_\" "
                                      L"1=\"BRICK_ARC\" 2=\"CONCRETE_ARC\" 3=\"BLOCK_ARC\"\n"));
    EXPECT_THAT(s.transcript(), HasSubstr(L"\nFloor <01>: 02"));
    EXPECT_THAT(s.shown(1), HasSubstr(L"text [floor_txt_key] \"02 First floor\""));
    EXPECT_STREQ(panel_floor, L"02 First floor");
    EXPECT_EQ(made_layers, 0);  // the wall layers are made again on the new floor
    EXPECT_EQ(panel.record.selected, 1);
    EXPECT_TRUE(s.all_input_used());
    ArrayFree(&panel.record.entity_types);
}

// Without the layer manager the buttons say so on the command line and change nothing.
TEST(ConstructionPanel, WithoutTheLayerManager) {
    ConstSession s(L"click floor_but_key\nclick const_but_key\nclick accept\n", false);
    EXPECT_EQ(s.run(L"NOT_IN_THE_LIST", L"02"), DLGOK);
    EXPECT_THAT(s.transcript(), HasSubstr(L"Unable to invoke QC_DO_UCS !"));
    EXPECT_THAT(s.transcript(), HasSubstr(L"Unable to invoke QC_DO_KON !"));
    EXPECT_THAT(s.shown(2), HasSubstr(L"text [floor_txt_key] \"\""));
    EXPECT_THAT(s.shown(2), HasSubstr(L"text [const_txt_key] \"\""));
    EXPECT_THAT(s.shown(0), HasSubstr(L"popup_list [entyp_pop_key] \"Element type\" = \"0\""));  // not in the list: "_"
    resbuf clayer{};
    ASSERT_EQ(acedGetVar(L"CLAYER", &clayer), RTNORM);
    EXPECT_STREQ(clayer.resval.rstring, L"0");
    std::free(clayer.resval.rstring);
    ArrayFree(&panel.record.entity_types);
}

// A suffix without a list file leaves only "_", and the popup is disabled.
TEST(ConstructionPanel, MissingListFile) {
    ConstSession s(L"click accept\n", false);
    EXPECT_EQ(s.run(L"BRICK", L"99"), DLGOK);
    EXPECT_EQ(Names(panel.record.entity_types), std::vector<std::wstring>{L"_"});
    EXPECT_EQ(panel.record.selected, -1);
    EXPECT_THAT(s.shown(0), HasSubstr(L"popup_list [entyp_pop_key] \"Element type\" = \"0\" list: 0=\"_\" (disabled)"));
    ArrayFree(&panel.record.entity_types);
}

struct ListCase {
    const wchar_t* text;
    std::vector<std::wstring> names;
};

const ListCase kListCases[] = {
    // A heading, a line of 30 characters, a line holding only a name: one name.
    {L"Types\nBRICK      a brick wall      \nSHORT\n", {L"BRICK"}},
    {L"Types\r\nBRICK      a brick wall      \r\nSHORT\r\n", {L"BRICK"}},
    {L"Types\nBRICK      a brick wall      \nLAST", {L"BRICK", L"LAST"}},  // the last line has no line end
    {L"BRICK              heading lines never count\n", {}},
    {L"Types\nNINETEEN_CHARACTERS\nEIGHTEEN_CHARACTER\n", {L"NINETEEN_CHARACTERS"}},
    {L"Types\nA_NAME_LONGER_THAN_NINETEEN described\n", {L"A_NAME_LONGER_THAN_"}},
    {L"Types\nTAB\tNAME          described\n   BLANK_FIRST       \n", {L"TAB"}},
    {L"", {}},
    {L"\n\n\n", {}},
};

TEST(ConstructionPanel, ListFileLines) {
    for (const ListCase& c : kListCases) {
        grow_array names{};
        const std::wstring text = c.text;
        AddEntityTypeNames(text.c_str(), text.size(), &names);
        EXPECT_EQ(Names(names), c.names) << text;
        ArrayFree(&names);
    }
}

// A list file of binary junk and endless lines gives names of at most 19 characters.
TEST(ConstructionPanel, MalformedListFile) {
    std::wstring text = L"\x01\x02\n" + std::wstring(5000, L'\x7f') + L"\n\n" + std::wstring(30, L'\0') + L"x\n" +
                        L"ZERO" + std::wstring(20, L'\0');
    grow_array names{};
    AddEntityTypeNames(text.c_str(), text.size(), &names);
    EXPECT_EQ(Names(names), (std::vector<std::wstring>{std::wstring(19, L'\x7f'), L"ZERO"}));
    ArrayFree(&names);
}

TEST(ConstructionPanel, ColourNames) {
    supporttest::InputSession s;
    const std::pair<int, const wchar_t*> cases[] = {{1, L"qcads02#1"}, {7, L"qcads02#7"}, {0, L"0"},
                                                    {8, L"8"},         {256, L"256"},     {-1, L"-1"}};
    for (const auto& [colour, name] : cases) EXPECT_STREQ(ColourName(colour), name) << colour;
}

TEST(ConstructionPanel, FloorLevels) {
    ConstSession s(L"", true);
    double level = -1, second = -1;
    EXPECT_EQ(GetFloorLevels(L"02 First floor", &level, &second, 4), 0);
    EXPECT_DOUBLE_EQ(level, 3);
    EXPECT_DOUBLE_EQ(second, 2.6);
    EXPECT_EQ(GetFloorLevels(L"77 Unknown", &level, &second, 4), -1);
    EXPECT_DOUBLE_EQ(level, 0);
    EXPECT_DOUBLE_EQ(second, 0.5);
    EXPECT_EQ(PrepareElementGroup(L"NK"), 0);
    EXPECT_EQ(PrepareElementGroup(L"??"), -1);
}

}  // namespace
