// The roof-window dialog on the caller's block: the size slots chosen from their lists, typed values, the write-back
// and its end codes, Cancel, the opening layouts, the opening type, the exports around the dialog.
#include <algorithm>

#include "common/typed_input.h"
#include "editor/input_queue.h"
#include "rwin/rwin_fixture.h"

using namespace rwin_test;

namespace {

struct SlotCase {
    const wchar_t* events;                                                   // before OK
    std::vector<std::pair<char16_t*, std::wstring>> (*changes)(rwin_data&);  // fields the write-back changes
};

// Fields of a block and the texts they get.
std::vector<std::pair<char16_t*, std::wstring>> Placeholders(rwin_data& b, const wchar_t* size8) {
    return {{b.size8, size8}, {b.manufacturer, L"Výrobce"}, {b.product, L"Výrobek"}};
}

void Apply(rwin_data& block, const std::vector<std::pair<char16_t*, std::wstring>>& changes) {
    for (const auto& [field, text] : changes) {
        const size_t width = field == block.manufacturer || field == block.product ? 100 : 11;
        SetBlockText(field, width, text);
    }
}

}  // namespace

// Each slot: its label clicked in the preview, an entry picked from its list; OK writes the block back with slot 8
// computed through the slope, and a new size 1 or 2 drops the product chosen from the library.
TEST_F(RoofWindow, EachSlotChosenFromItsList) {
    const SlotCase cases[] = {
        {L"lclick 1025\nselect 1006 2",
         [](rwin_data& b) {
             auto c = Placeholders(b, L"1.3302");
             c.push_back({b.size1, L"0.5500"});
             return c;
         }},
        {L"lclick 1024\nselect 1007 5",
         [](rwin_data& b) {
             auto c = Placeholders(b, L"1.5402");
             c.push_back({b.size2, L"1.6000"});
             return c;
         }},
        {L"lclick 1023\nselect 1005 1",
         [](rwin_data& b) {
             return std::vector<std::pair<char16_t*, std::wstring>>{{b.size8, L"1.3302"}, {b.size3, L"0.0500"}};
         }},
        {L"lclick 1026\nselect 1012 1",
         [](rwin_data& b) {
             return std::vector<std::pair<char16_t*, std::wstring>>{{b.size8, L"1.3302"}, {b.size4, L"0.0300"}};
         }},
        {L"lclick 1027\nselect 1011 4",
         [](rwin_data& b) {
             return std::vector<std::pair<char16_t*, std::wstring>>{{b.size8, L"1.3302"}, {b.size5, L"0.0700"}};
         }},
        {L"lclick 1028\nselect 1013 6",
         [](rwin_data& b) {
             return std::vector<std::pair<char16_t*, std::wstring>>{{b.size8, L"1.4302"}, {b.size6, L"1.1000"}};
         }},
        {L"lclick 1029\nselect 1020 3",
         [](rwin_data& b) {
             return std::vector<std::pair<char16_t*, std::wstring>>{{b.size8, L"1.3302"}, {b.size7, L"0.1500"}};
         }},
        // slot 8 gives slot 6 back through the slope
        {L"lclick 1030\nselect 1021 15",
         [](rwin_data& b) {
             return std::vector<std::pair<char16_t*, std::wstring>>{{b.size8, L"2.0000"}, {b.size6, L"1.6698"}};
         }},
        // a typed value committed with Enter, shown with four decimals; 0 is taken in slot 5
        {L"lclick 1025\nset 1006 0.7\nkey 1006 enter",
         [](rwin_data& b) {
             auto c = Placeholders(b, L"1.3302");
             c.push_back({b.size1, L"0.7000"});
             return c;
         }},
        {L"lclick 1027\nset 1011 0\nkey 1011 enter",
         [](rwin_data& b) {
             return std::vector<std::pair<char16_t*, std::wstring>>{{b.size8, L"1.3302"}, {b.size5, L"0.0000"}};
         }},
        // a typed value is taken also when the list loses the focus, here to OK
        {L"lclick 1024\nset 1007 1.2",
         [](rwin_data& b) {
             auto c = Placeholders(b, L"1.3402");
             c.push_back({b.size2, L"1.2000"});
             return c;
         }},
    };
    for (const SlotCase& c : cases) {
        rwin_data block = FilledBlock();
        rwin_data expected = block;
        Apply(expected, c.changes(expected));
        EXPECT_EQ(Run(block, std::wstring(c.events) + L"\nclick 1\n"), 1) << c.events;
        EXPECT_TRUE(SameBytes(block, expected))
            << c.events << "\nsize1 " << BlockText(block.size1) << " size2 " << BlockText(block.size2) << " size6 "
            << BlockText(block.size6) << " size8 " << BlockText(block.size8) << " manufacturer "
            << BlockText(block.manufacturer);
        EXPECT_EQ(qx::script_error_count(), 0) << c.events;
    }
}

// A typed size the dialog puts the old one back for (0 or less, too long for the block) is refused, told in a message
// box: from a script the dialog ends cancelled where the size is committed (Enter, OK), the block as it was; at the
// terminal the dialog stays open showing the old size and takes the one typed next. A size shown rounded to four
// decimals is taken.
TEST_F(RoofWindow, RefusedTypedSizes) {
    for (const wchar_t* script :
         {L"lclick 1025\nset 1006 0\nkey 1006 enter\nclick 1\n", L"lclick 1025\nset 1006 -1\nclick 1\n",
          L"lclick 1025\nset 1006 123456789\nkey 1006 enter\nclick 1\n"}) {
        qx::clear_transcript();
        rwin_data block = FilledBlock();
        const rwin_data original = block;
        EXPECT_EQ(Run(block, script), 2) << script;
        EXPECT_TRUE(SameBytes(block, original)) << script;
        EXPECT_EQ(qx::script_error_count(), 1) << script;
        EXPECT_NE(qx::transcript().text.find(L"the dialog refused the value of control 1006: it shows \"0.7800\""),
                  std::wstring::npos)
            << qx::transcript().text;
    }

    qx::clear_transcript();
    rwin_data block = FilledBlock();
    {
        qx::clear_input();
        const qxtest::TypedInput typed(L"lclick 1025\nset 1006 -1\nclick 1\nclick 1\nset 1006 1.23456\nclick 1\n");
        EXPECT_EQ(dialog_(&block, kResources.c_str()), 1);
    }
    EXPECT_EQ(qx::script_error_count(), 0);
    EXPECT_NE(qx::transcript().text.find(L"the dialog refused the value of control 1006: it shows \"0.7800\""),
              std::wstring::npos)
        << qx::transcript().text;
    EXPECT_EQ(BlockText(block.size1), L"1.2346");
}

// Cancel, by button or Escape, leaves the caller's block as it was, whatever the user did before.
TEST_F(RoofWindow, CancelLeavesTheBlockByteForByte) {
    UseSampleLibrary();
    rwin_data empty_sizes = FilledBlock();
    SetBlockText(empty_sizes.size1, L"");
    SetBlockText(empty_sizes.manufacturer, L"");  // the product choice is reset when the dialog opens
    rwin_data named = FilledBlock();
    SetBlockText(named.name, L"Roof window 7");
    rwin_data mode0 = FilledBlock();
    mode0.mode = 0;
    const rwin_data blocks[] = {FilledBlock(), empty_sizes, named, mode0};
    const wchar_t* scripts[] = {
        L"cancel\n",
        L"click 1066\n",
        L"lclick 1025\nselect 1006 2\nclick 1044\nclick 1060\ncancel\n",
        L"click 1004\nexpect CRwinLib\nselect 1031 1\nselect 1032 1\nclick 1\nexpect CRwinDlg\nclick 1066\n",
        L"click 1001\nexpect CRwinOpen\nclick 1077\nclick 1\nlclick 65,154\ncancel\n",
    };
    for (const rwin_data& original : blocks) {
        for (const wchar_t* script : scripts) {
            rwin_data block = original;
            EXPECT_EQ(Run(block, script), 2) << script;
            EXPECT_TRUE(SameBytes(block, original)) << script;
        }
    }
}

TEST_F(RoofWindow, EndCodesAndWhatTheyWriteBack) {
    struct Case {
        int mode;
        const wchar_t* events;
        int result;
        bool written;
    };
    const Case cases[] = {
        {0, L"click 1019", 251, true}, {1, L"click 1000", 253, true},  {1, L"click 1008", 254, true},
        {1, L"click 1033", 255, true}, {2, L"click 1072", 252, false}, {1, L"key 1 enter", 1, true},
    };
    for (const Case& c : cases) {
        rwin_data block = FilledBlock();
        block.mode = c.mode;
        EXPECT_EQ(Run(block, std::wstring(c.events) + L"\n"), c.result) << c.events;
        EXPECT_EQ(BlockText(block.size8) == L"1.3302", c.written) << c.events;
        EXPECT_EQ(block.mode, c.result == 1 ? 1 : c.mode) << c.events;  // OK: the state of check box 1071
    }
    // A path that names no resource library: nothing happens.
    rwin_data block = FilledBlock();
    const rwin_data original = block;
    EXPECT_EQ(dialog_(&block, L"/no/such/QXRWIN.QXR"), 0);
    EXPECT_TRUE(SameBytes(block, original));
}

// The edit entry of a list ends the dialog with 255 + slot and the list's title (with the units) in `name`.
TEST_F(RoofWindow, EditEntryRequestsTheListToEdit) {
    rwin_data block = FilledBlock();
    EXPECT_EQ(Run(block, L"lclick 1027\nselect 1011 0\n"), 260);
    EXPECT_EQ(BlockText(block.name), L"Šířka rámu v pohledu [m]");
    EXPECT_EQ(BlockText(block.size8), L"1.3302");  // written back before
    EXPECT_EQ(BlockText(block.manufacturer), L"Lumen");

    SetSymbol(L"QX_UNITS_M-MM");
    block = FilledBlock();
    EXPECT_EQ(Run(block, L"lclick 1025\nselect 1006 0\n"), 256);
    EXPECT_EQ(BlockText(block.name), L"Šířka okna [mm]");
    EXPECT_EQ(BlockText(block.manufacturer), L"Výrobce");  // choosing in slot 1 still drops the product
}

// The opening layouts by mode, thickness and slope, as the user sees them.
TEST_F(RoofWindow, OpeningLayouts) {
    qxwin::record_dialog_views(true);
    rwin_data block = FilledBlock();
    block.mode = 0;
    SetBlockText(block.box1060, L"0");
    Run(block, L"click 1\n");
    const std::wstring mode0 = qxwin::dialog_views().front();
    EXPECT_FALSE(Shows(mode0, L"1051 checkbox") || Shows(mode0, L"1071 checkbox") || Shows(mode0, L"1072 button"));
    EXPECT_TRUE(Shows(mode0, L"1060 checkbox \"Podrobně\" [x] (disabled)"));
    EXPECT_TRUE(Shows(mode0, L"1019 button \"Vložit\"\n"));  // enabled
    EXPECT_TRUE(Shows(mode0, L"\"Střešní okno\""));
    EXPECT_EQ(block.mode, 1);  // 1071 was set when the detail switch was off (step 13)

    qxwin::record_dialog_views(true);
    block = FilledBlock();
    block.mode = 2;
    block.thickness = 0;
    Run(block, L"click 1\n");
    const std::wstring thin = qxwin::dialog_views().front();
    EXPECT_FALSE(Shows(thin, L"1039 radio") || Shows(thin, L"1042 radio"));
    EXPECT_TRUE(Shows(thin, L"\"Střešní okno - úprava\"") && Shows(thin, L"1072 button"));
    EXPECT_TRUE(Shows(thin, L"1019 button \"Vložit\" (disabled)"));
    EXPECT_EQ(BlockText(block.height_ref), L"1");  // no underside: measured from the roof's top
    EXPECT_EQ(BlockText(block.size8), L"1.5900");

    for (const auto& [slope, disabled] : {std::pair{46.0, true}, std::pair{45.0, false}}) {
        qxwin::record_dialog_views(true);
        block = FilledBlock();
        block.slope = slope;
        SetBlockText(block.position, L"2");
        Run(block, L"click 1\n");
        EXPECT_EQ(Shows(qxwin::dialog_views().front(), L"1041 radio \"\" icon 228 [ ] (disabled)"), disabled);
        EXPECT_EQ(BlockText(block.position), disabled ? L"0" : L"2") << slope;
    }
}

// The height of slot 8 in a metre drawing without a thickness: 1.0 + 1.2 x sin 30 degrees.
TEST_F(RoofWindow, HeightThroughTheSlope) {
    rwin_data block = FilledBlock();
    block.thickness = 0;
    SetBlockText(block.size2, L"1.2");
    EXPECT_EQ(Run(block, L"click 1\n"), 1);
    EXPECT_EQ(BlockText(block.size8), L"1.6000");
    // The heights follow the position and the height reference chosen on the markers.
    block = FilledBlock();
    EXPECT_EQ(Run(block, L"click 1040\nlclick 385,122\nclick 1\n"), 1);
    EXPECT_EQ(BlockText(block.position), L"1");
    EXPECT_EQ(BlockText(block.height_ref), L"1");
    EXPECT_EQ(BlockText(block.size8), L"1.5900");  // from the roof's top: the thickness does not count
}

// A block without size 1 opens with the defaults, whatever its other fields hold; a flag reads as set unless "0".
TEST_F(RoofWindow, BlockWithoutSizesOpensWithDefaults) {
    rwin_data block = FilledBlock();
    SetBlockText(block.size1, L"");
    SetBlockText(block.box1002, L"");
    SetBlockText(block.position, L"3");
    SetBlockText(block.type_code, L"ER");
    EXPECT_EQ(Run(block, L"click 1\n"), 1);
    EXPECT_EQ(BlockText(block.size2), L"");
    EXPECT_EQ(BlockText(block.box1002), L"0");
    EXPECT_EQ(BlockText(block.position), L"0");
    EXPECT_EQ(BlockText(block.type_code), L"");
    EXPECT_EQ(BlockText(block.box1060), L"0");
    EXPECT_EQ(BlockText(block.manufacturer), L"Lumen");  // kept: manufacturer and product are both there

    block = FilledBlock();
    SetBlockText(block.box1070, L"");
    SetBlockText(block.side, L"x");
    EXPECT_EQ(Run(block, L"click 1\n"), 1);
    EXPECT_EQ(BlockText(block.box1070), L"1");
    EXPECT_EQ(BlockText(block.side), L"1");
}

// Opening types: the radio buttons set plain codes; E and ER are mirror images and keep the product, other
// changes drop it; the editor's code keeps it when it is the old code's mirror image.
TEST_F(RoofWindow, OpeningTypeAndTheProductChoice) {
    struct Case {
        const wchar_t* code;
        const wchar_t* events;
        const wchar_t* result;
        bool product_kept;
    };
    const Case cases[] = {
        {L"E", L"click 1048", L"ER", true},
        {L"B", L"click 1048", L"ER", false},
        {L"E", L"click 1043", L"", false},
        {L"EOL", L"click 1001\nexpect CRwinOpen\nclick 1080\nclick 1", L"ER", true},
        {L"EOL", L"click 1001\nexpect CRwinOpen\nclick 1084\nclick 1080\nclick 1", L"ER", true},
        {L"ERO", L"click 1001\nclick 1084\nclick 1", L"EI", false},
        {L"EOL", L"click 1001\nclick 1077\nclick 1066", L"EOL", true},  // cancelled
        {L"EOL", L"click 1001\nclick 1", L"EOL", true},                 // unchanged
        {L"ELI", L"rclick 30,30\nexpect CRwinOpen\nclick 1085\nclick 1", L"EIR", false},
    };
    for (const Case& c : cases) {
        rwin_data block = FilledBlock();
        SetBlockText(block.type_code, c.code);
        EXPECT_EQ(Run(block, std::wstring(c.events) + L"\nclick 1\n"), 1) << c.events;
        EXPECT_EQ(BlockText(block.type_code), c.result) << c.events;
        EXPECT_EQ(BlockText(block.manufacturer) == L"Lumen", c.product_kept) << c.events;
        EXPECT_EQ(qx::script_error_count(), 0) << c.events;
    }
}

// The editor on its own: ten buttons build the code; OK gives it back, Cancel leaves it; a code longer than the
// caller's field is refused with a beep.
TEST_F(RoofWindow, TypeOpenBuildsACode) {
    wchar_t code[16] = L"";
    EXPECT_EQ(RunEditor(code, L"click 1\n"), 0);  // before any Dialog call there is no template
    rwin_data block = FilledBlock();
    Run(block, L"cancel\n");

    qxwin::record_dialog_views(true);
    EXPECT_EQ(RunEditor(code, L"expect CRwinOpen\nclick 1077\nclick 1082\nclick 1081\nclick 1079\nclick 1\n"), 1);
    EXPECT_STREQ(code, L"BIDE");
    const std::wstring view = qxwin::dialog_views().front();
    EXPECT_TRUE(Shows(view, L"1077 button \"\" icon 231") && Shows(view, L"1085 button \"\" icon 237"));
    EXPECT_TRUE(Shows(view, L"\"Typ otevírání\"") && Shows(view, L"1066 button") && !Shows(view, L"1064 button"));

    EXPECT_EQ(RunEditor(code, L"click 1076\nclick 1080\nclick 1066\n"), 0);
    EXPECT_STREQ(code, L"BIDE");

    std::wstring many = L"click 1076\n";
    for (int i = 0; i < 12; ++i) many += L"click 1081\n";
    EXPECT_EQ(RunEditor(code, many + L"click 1\n"), 1);
    EXPECT_STREQ(code, L"DDDDDDDDDD");
    EXPECT_EQ(qxwin::beeps().size(), 2u);
}

TEST_F(RoofWindow, StringsOfTheLastResourceLibrary) {
    wchar_t text[256] = L"#";
    EXPECT_EQ(get_string_(42, text), 1);
    EXPECT_STREQ(text, L"");  // before any Dialog call
    rwin_data block = FilledBlock();
    Run(block, L"cancel\n");
    EXPECT_EQ(get_string_(42, text), 1);
    EXPECT_STREQ(text, L"<upravit seznam...>");
    EXPECT_EQ(get_string_(9999, text), 1);
    EXPECT_STREQ(text, L"");
}

// QXRWIN.DEF: its values in the lists when it is there, the built-in lists when it is not; nothing reported.
TEST_F(RoofWindow, SizeListsFromTheDefinitionFile) {
    const auto list_after_opening = [&](const std::wstring& label) {
        qxwin::record_dialog_views(true);
        rwin_data block = FilledBlock();
        Run(block, L"lclick " + label + L"\ncancel\n");
        return qxwin::dialog_views().at(1);
    };
    std::wstring view = list_after_opening(L"1027");
    EXPECT_TRUE(Shows(view, L"1: \"0.0300\"") && Shows(view, L"12: \"0.2500\""));  // built in

    WriteDefinitions("QXRW4POP 0.04 0.06\nQXRW1POP 0.60 0.80 x 1.00\n");
    view = list_after_opening(L"1027");
    EXPECT_TRUE(Shows(view, L"*1011 combo \"0.0600\"") && Shows(view, L"1: \"0.0400\"") &&
                Shows(view, L"2: \"0.0600\"") && !Shows(view, L"3: "));
    view = list_after_opening(L"1025");
    EXPECT_TRUE(Shows(view, L"2: \"0.8000\"") && !Shows(view, L"3: "));

    WriteDefinitions("\x01\xff garbage\n\tQXRW1POP 0.5\n" + std::string(3000, 'Q'));
    view = list_after_opening(L"1025");
    EXPECT_TRUE(Shows(view, L"0: \"<upravit seznam...>\"") && !Shows(view, L"1: "));  // nothing usable, no message
    EXPECT_TRUE(qxwin::message_boxes().empty());

    SetSymbol(L"QX_UNITS_M-MM");
    std::filesystem::remove(folder_ / "def" / "QXRWIN.DEF");
    view = list_after_opening(L"1024");
    EXPECT_TRUE(Shows(view, L"1: \"780.0\"") && Shows(view, L"5: \"1600.0\""));
}

// The block's size fields hold 10 characters: a size whose text would not fit never reaches the block cut. A value of
// QXRWIN.DEF that long is left out of its list, a typed one is refused, and a height through the
// slope that long leaves slot 8 as it was; a slope of any size is shown whole.
TEST_F(RoofWindow, SizesTooLongForTheBlockNeverReachItCut) {
    WriteDefinitions("QXRW1POP 0.60 123456789\n");
    qxwin::record_dialog_views(true);
    rwin_data block = FilledBlock();
    block.slope = 1e300;
    EXPECT_EQ(Run(block, L"lclick 1025\ncancel\n"), 2);
    ASSERT_GE(qxwin::dialog_views().size(), 2u);
    const std::wstring& view = qxwin::dialog_views()[1];
    EXPECT_TRUE(Shows(view, L"1: \"0.6000\"") && !Shows(view, L"2: ")) << view;
    EXPECT_TRUE(Shows(view, L"Sklon střechy: 10000000000000000525047602552044202487044685811081591549158541") &&
                Shows(view, L".0\u00b0"))
        << view;

    block = FilledBlock();
    EXPECT_EQ(Run(block, L"lclick 1025\nset 1006 123456789\nkey 1006 enter\nclick 1\n"), 2);
    EXPECT_EQ(BlockText(block.size1), L"0.7800");

    block = FilledBlock();
    block.thickness = 0;
    SetBlockText(block.size6, L"99999.9999");
    EXPECT_EQ(Run(block, L"click 1\n"), 1);
    EXPECT_EQ(BlockText(block.size8), L"");
}

// Context help and the help buttons open QUAVEX.HLP in QUAVEX_DIR at the topic of the control.
TEST_F(RoofWindow, HelpTopics) {
    rwin_data block = FilledBlock();
    Run(block, L"click 1069\nhelp 1017 65,154\nhelp 1017 30,30\nhelp 1018 358,131\nhelp 1027\nhelp 1\ncancel\n");
    const auto& calls = qxwin::help_calls();
    ASSERT_EQ(calls.size(), 6u);
    std::wstring file = (folder_ / "help").wstring() + L"\\QUAVEX.HLP";
    std::replace(file.begin(), file.end(), L'/', L'\\');
    EXPECT_EQ(calls[0].file, file);
    EXPECT_EQ(calls[0].command, HELP_CONTEXT);
    const std::uintptr_t topics[] = {101700, 101710, 101709, 101723, 101722, 1};
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].data, topics[i]) << i;
    EXPECT_EQ(calls[1].command, HELP_CONTEXTPOPUP);
}

// Hovering a marker that is not the chosen one shows it blue until the mouse leaves the areas; the hand cursor
// shows over the labels that open a list.
TEST_F(RoofWindow, HoverOverMarkersAndLabels) {
    qxwin::record_dialog_views(true);
    rwin_data block = FilledBlock();
    Run(block, L"mouse 115,173\nmouse 65,154\nmouse 114,154\nmouse 600,300\ncancel\n");
    const auto& views = qxwin::dialog_views();
    ASSERT_EQ(views.size(), 5u);
    EXPECT_TRUE(Shows(views[1], L", cursor 204"));  // over slot 1's label
    EXPECT_FALSE(Shows(views[2], L"cursor"));       // over marker 9
    EXPECT_TRUE(Shows(views[2], L"tooltip \"Okno umístěné levým dolním rohem\""));
}
