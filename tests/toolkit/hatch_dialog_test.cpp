// The hatch dialog "srafy" from session scripts: a named pattern and user-defined lines edited, the checks of OK,
// settings copied from picked entities, a pattern chosen from the pages of "select_hatch"; and the readers of hatch
// settings and angle units underneath.
#include "toolkit/hatch_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "editor/transcript.h"
#include "support/input_session.h"
#include "toolkit/dialog_runner.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A scripted session with the dialog file loaded and the settings that the expected texts depend
// on already fixed. It has to be built before RunHatchDialog runs, because the dialog's input
// comes from its script and the file's id from its constructor.
class DialogSession : public supporttest::InputSession {
public:
    // The base session comes first, so loading and settings act on a running session. The runner's
    // stack is reset so that nothing from an earlier dialog stays on it. AUNITS 0 makes angles
    // appear in decimal degrees, which the expected "30" relies on.
    explicit DialogSession(const std::wstring& script) : supporttest::InputSession(script) {
        const std::wstring file = (std::filesystem::path(QX_SOURCE_DIR) / "data/QX058.DCL").wstring();
        EXPECT_EQ(ads_load_dialog(file.c_str(), &dcl), RTNORM);
        DlgStackReset();
        supporttest::SetShortVar(L"MEASUREMENT", 0);
        supporttest::SetShortVar(L"AUNITS", 0);
        // The chooser test expects BOX, one of the names listed here, to be absent from the first
        // page.
        supporttest::DictionaryTexts()[{4, 100}] = L"BOX,STARS";
    }
    // Entry n is the dialog as it stood before event n, counted from 0. The set, click, expect and
    // cancel lines count, but points typed for a pick do not. Past the end it gives an empty text,
    // static so that the reference stays valid, and a test can use that to see that no further
    // event reached a dialog.
    const std::wstring& shown(std::size_t n) const {
        static const std::wstring none;
        return n < dialogs().size() ? dialogs()[n] : none;
    }
    int dcl = -1;
};

// A pattern record in which all fields not set here are zero, so double_hatch starts off. The
// angle is in radians. The copy has no bounds check, so the name must fit h.name with its
// terminator.
hatch_data Named(const wchar_t* name, double scale, double angle) {
    hatch_data h{};
    h.is_pattern = 1;
    std::wcscpy(h.name, name);
    h.scale = scale;
    h.angle = angle;
    h.spacing = 0.1;
    return h;
}

// Shared by the whole file, so a test that checks the count must set it to 0 before running the
// dialog.
int ok_calls = 0;
void CountOk(hatch_data*) { ++ok_calls; }

// 30 degrees in radians, pi / 6.
constexpr double kThirty = 0.5235987755982988;

// The record holds radians while the box shows degrees: pi / 6 appears as "30", and the typed 45
// comes back as pi / 4. The name was not edited and must survive, and the callback must run once
// for the one OK.
TEST(HatchDialog, ANamedPatternShownInDegreesAndEdited) {
    DialogSession s(L"expect srafy\nset e_scale 2\nset e_angle 45\nclick accept\n");
    hatch_data h = Named(L"ANSI31", 1, kThirty);
    ok_calls = 0;
    ASSERT_EQ(RunHatchDialog(s.dcl, &h, CountOk), 0);
    EXPECT_THAT(s.shown(0), HasSubstr(L"[e_angle] \"Angle\" = \"30\""));
    EXPECT_THAT(s.shown(0), HasSubstr(L"[e_scale] \"Scale\" = \"1.0000\""));
    EXPECT_THAT(s.shown(0), HasSubstr(L"[e_space] \"Spacing\" = \"0.100\" (disabled)"));
    EXPECT_THAT(s.shown(0), HasSubstr(L"[typ] \"Kind\" = \"ulozeny\""));
    EXPECT_EQ(h.scale, 2);
    EXPECT_NEAR(h.angle, M_PI / 4, 1e-15);
    EXPECT_EQ(std::wstring(h.name), L"ANSI31");
    EXPECT_EQ(ok_calls, 1);
}

// Entry 1 is the dialog just after the switch to user-defined lines, before the spacing is typed.
// Scale and the pattern button are disabled by then. The null callback shows that OK works without
// one.
TEST(HatchDialog, UserDefinedLinesWithADoubleSet) {
    DialogSession s(L"click uzivatel\nset e_space 0.25\nclick dvojite\nclick accept\n");
    hatch_data h = Named(L"ANSI31", 1, kThirty);
    ASSERT_EQ(RunHatchDialog(s.dcl, &h, nullptr), 0);
    EXPECT_THAT(s.shown(1), HasSubstr(L"[e_scale] \"Scale\" = \"1.0000\" (disabled)"));
    EXPECT_THAT(s.shown(1), HasSubstr(L"[vzor] \"Choose...\" (disabled)"));
    EXPECT_THAT(s.shown(1), Not(HasSubstr(L"[e_space] \"Spacing\" = \"0.100\" (disabled)")));
    EXPECT_EQ(h.is_pattern, 0);
    EXPECT_EQ(h.spacing, 0.25);
    EXPECT_EQ(h.double_hatch, 1);
    EXPECT_DOUBLE_EQ(h.angle, kThirty);
}

// A number box reads its text by its kind's rule where it is typed: a refused one fails the script there with the
// reason and leaves the record. The pattern name is checked at OK: a bad one stays in the dialog with its message and
// the focus on its box.
TEST(HatchDialog, EveryValueCheckedWithItsReason) {
    // The pattern flag picks the kind in which the tested box can be edited: scale and name need
    // 1, spacing needs 0. Several rows sit near a limit: a scale of 1e6 passes, a spacing of 2e6
    // does not, and a scale of 0.00005 is refused with a different message than -1. The lower-case
    // "grid" shows that case does not matter in a name.
    const struct {
        int pattern;
        const wchar_t* key;
        const wchar_t* value;
        const wchar_t* message;  // null: accepted
    } cases[] = {
        {1, L"e_angle", L"30x", L"qxads02#2748"},   {1, L"e_angle", L"30 x", L"qxads02#2748"},
        {1, L"e_angle", L"", L"qxads02#2748"},      {1, L"e_angle", L"1e308", L"qxads02#3648"},
        {1, L"e_angle", L"-400", nullptr},          {1, L"e_scale", L"0.00005", L"qxads02#3528"},
        {1, L"e_scale", L"-1", L"qxads02#3649"},    {1, L"e_scale", L"inf", L"qxads02#2748"},
        {1, L"e_scale", L"1e6", nullptr},           {1, L"e_vzor", L"", L"qxads02#3529"},
        {1, L"e_vzor", L"NOSUCH", L"qxads02#3530"}, {1, L"e_vzor", L"grid", nullptr},
        {0, L"e_space", L"0", L"qxads02#3649"},     {0, L"e_space", L"2e6", L"qxads02#3648"},
        {0, L"e_space", L"1e-3", nullptr},
    };
    for (const auto& c : cases) {
        // The closing cancel serves the refused names, whose dialog is still open after OK. With
        // an accepted value the dialog has ended by then and the line stays unused.
        const std::wstring script = std::wstring(L"set ") + c.key + L" " + c.value + L"\nclick accept\ncancel\n";
        DialogSession s(script);
        hatch_data h = Named(L"ANSI31", 1, kThirty);
        h.is_pattern = c.pattern;
        const hatch_data before = h;
        const bool number_box = std::wstring(c.key) != L"e_vzor";
        // Cancel and OK both answer 0, so the result alone cannot tell a refused name from an
        // accepted value; the branches below do that through entry 2.
        EXPECT_EQ(RunHatchDialog(s.dcl, &h, nullptr), c.message && number_box ? -1 : 0) << c.key << " " << c.value;
        if (c.message && number_box) {
            EXPECT_THAT(s.transcript(),
                        HasSubstr(L"the dialog refused the value of \"" + std::wstring(c.key) + L"\": " + c.message))
                << c.key << " " << c.value;
            EXPECT_EQ(std::memcmp(&h, &before, sizeof h), 0) << "the record is left";
        } else if (c.message) {
            // Events 0, 1 and 2 are set, accept and cancel, so entry 2 shows the dialog after OK
            // was refused and before it is cancelled.
            EXPECT_THAT(s.shown(2), HasSubstr(L"text [error] \"" + std::wstring(c.message) + L"\""))
                << c.key << " " << c.value;
            EXPECT_THAT(s.shown(2), HasSubstr(std::wstring(L"[") + c.key + L"]")) << c.key;
            EXPECT_THAT(s.shown(2), HasSubstr(L"(focus)"));
            EXPECT_EQ(std::memcmp(&h, &before, sizeof h), 0) << "cancel leaves the record";
        } else {
            EXPECT_EQ(s.shown(2), L"") << "the dialog ended: " << c.key << " " << c.value;
        }
    }
}

// Four picks in one dialog: the hatch's corner, the middle of the line carrying a record, a line
// without one, and an empty place. Entry n shows the result of pick n, since the points themselves
// make no entry.
TEST(HatchDialog, SettingsCopiedFromPickedEntities) {
    DialogSession s(L"click copy\n0,0\nclick copy\n15,0\nclick copy\n2,10\nclick copy\n50,50\nclick accept\n");
    // The line from a to b runs from x 10 to 20, so the pick at 15,0 hits it; the line from c to d
    // runs from x 0 to 5 at y 10, so 2,10 hits that one. Nothing lies near 50,50.
    const ads_point origin = {0, 0, 0}, a = {10, 0, 0}, b = {20, 0, 0}, c = {0, 10, 0}, d = {5, 10, 0};
    // A hatch is picked by its boundary: a square with a corner at the origin.
    const ads_point v1 = {1, 0, 0}, v2 = {1, 1, 0}, v3 = {0, 1, 0};
    resbuf* hatch =
        acutBuildList(RTDXF0, L"HATCH", 10, origin, 2, L"ANSI31", 70, 0, 71, 0, 91, 1, 92, 2, 72, 0, 73, 1, 93, 4, 10,
                      origin, 10, v1, 10, v2, 10, v3, 97, 0, 75, 0, 76, 1, 52, kThirty, 41, 2.0, 77, 0, 98, 0, 0);
    ASSERT_EQ(acdbEntMake(hatch), RTNORM);
    // The drawing has its own entity by now; the list still belongs to the test and must be
    // released here.
    acutRelRb(hatch);
    // The application name has to be registered before an entity can carry extended data under it.
    acdbRegApp(L"ACAD");
    // In this record "_U" marks user-defined lines, followed by the spacing 0.25, the angle 0.0
    // and the double flag 1.
    resbuf* own = acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, -3, 1001, L"ACAD", 1000, L"HATCH", 1002, L"{", 1070, 16,
                                1000, L"_U", 1040, 0.25, 1040, 0.0, 1070, 1, 1002, L"}", 0);
    ASSERT_EQ(acdbEntMake(own), RTNORM);
    acutRelRb(own);
    resbuf* plain = acutBuildList(RTDXF0, L"LINE", 10, c, 11, d, 0);
    ASSERT_EQ(acdbEntMake(plain), RTNORM);
    acutRelRb(plain);

    hatch_data h = Named(L"DASH", 1, 0);
    ASSERT_EQ(RunHatchDialog(s.dcl, &h, nullptr), 0);
    // The host HATCH: name, scale and angle from its groups 2, 41 and 52.
    EXPECT_THAT(s.shown(1), HasSubstr(L"[e_vzor] \"Pattern\" = \"ANSI31\""));
    EXPECT_THAT(s.shown(1), HasSubstr(L"[e_scale] \"Scale\" = \"2.0000\""));
    EXPECT_THAT(s.shown(1), HasSubstr(L"[e_angle] \"Angle\" = \"30\""));
    // The system's own hatch record: user-defined lines.
    EXPECT_THAT(s.shown(2), HasSubstr(L"[typ] \"Kind\" = \"uzivatel\""));
    EXPECT_THAT(s.shown(2), HasSubstr(L"[e_space] \"Spacing\" = \"0.250\""));
    EXPECT_THAT(s.shown(2), HasSubstr(L"[dvojite] \"Double\" = \"1\""));
    // The two failed picks give different messages: one for an entity without hatch settings, one
    // for a point where nothing is found.
    EXPECT_THAT(s.shown(3), HasSubstr(L"text [error] \"qxads02#3525\""));
    EXPECT_THAT(s.shown(4), HasSubstr(L"text [error] \"qxads02#3524\""));
    // The failed picks leave the settings of the second one in force. The angle 0 also shows that
    // the record replaced the 30 degrees copied from the hatch before it.
    EXPECT_EQ(h.is_pattern, 0);
    EXPECT_EQ(h.spacing, 0.25);
    EXPECT_EQ(h.double_hatch, 1);
    EXPECT_EQ(h.angle, 0);
}

// The double click both selects the tile and closes the chooser, so the last accept goes to the
// hatch dialog. WOOD in the second tile of the second page checks that the page offset is added to
// the tile number.
TEST(HatchDialog, APatternChosenFromTheSecondPage) {
    DialogSession s(L"click vzor\nexpect select_hatch\nclick next_button\ndclick image2\nclick accept\n");
    hatch_data h = Named(L"DASH", 1, 0);
    ASSERT_EQ(RunHatchDialog(s.dcl, &h, nullptr), 0);
    const std::wstring& first = s.shown(2);  // the first page, as "next_button" is clicked
    EXPECT_THAT(first, HasSubstr(L"text [text1] \"ANSI31\""));
    EXPECT_THAT(first, HasSubstr(L"text [text12] \"HEX\""));
    EXPECT_THAT(first, Not(HasSubstr(L"\"BOX\"")));
    EXPECT_THAT(first, Not(HasSubstr(L"\"SOLID\"")));
    EXPECT_THAT(first, Not(HasSubstr(L": 0 vectors")));  // every preview has lines
    const std::wstring& second = s.shown(3);
    EXPECT_THAT(second, HasSubstr(L"text [text2] \"WOOD\""));
    EXPECT_THAT(second, HasSubstr(L"text [text3] \"\""));
    EXPECT_THAT(second, HasSubstr(L"[next_button] \"Next >\" (disabled)"));
    EXPECT_EQ(std::wstring(h.name), L"WOOD");
}

// Entry 2 is the hatch dialog again after the chooser was cancelled: it shows a message, yet OK
// still works and keeps the old name.
TEST(HatchDialog, ACancelledChooserLeavesTheName) {
    DialogSession s(L"click vzor\ncancel\nclick accept\n");
    hatch_data h = Named(L"DASH", 1, 0);
    ASSERT_EQ(RunHatchDialog(s.dcl, &h, nullptr), 0);
    EXPECT_THAT(s.shown(2), HasSubstr(L"text [error] \"qxads02#3523\""));
    EXPECT_EQ(std::wstring(h.name), L"DASH");
}

// The first real is the scale for a pattern but the spacing for lines, and the second is the
// angle; a hatch keeps the same pair in groups 41 and 52, with group 76 telling the kind. Two rows
// leave values out, and both must be refused as a whole.
TEST(HatchFromEntity, TheSystemsRecordOrTheHatchGroups) {
    const struct {
        const char* what;
        resbuf* data;
        int result;
        int pattern;
        const wchar_t* name;
        double scale_or_spacing, angle;
    } cases[] = {
        {"record, pattern",
         acutBuildList(RTDXF0, L"LINE", -3, 1001, L"ACAD", 1000, L"HATCH", 1002, L"{", 1070, 16, 1000, L"BRICK", 1040,
                       0.5, 1040, 1.0, 1002, L"}", 0),
         0, 1, L"BRICK", 0.5, 1.0},
        {"record, lines",
         acutBuildList(RTDXF0, L"LINE", -3, 1001, L"ACAD", 1000, L"HATCH", 1000, L"_U", 1040, 0.3, 1040, 2.0, 1070, 0,
                       0),
         0, 0, L"", 0.3, 2.0},
        {"record without its values", acutBuildList(RTDXF0, L"LINE", -3, 1001, L"ACAD", 1000, L"HATCH", 1000, L"_U", 0),
         -1, 0, L"", 0, 0},
        {"hatch, predefined", acutBuildList(RTDXF0, L"HATCH", 2, L"ANSI37", 76, 1, 41, 3.0, 52, 0.25, 77, 0, 0), 0, 1,
         L"ANSI37", 3, 0.25},
        {"hatch, user-defined", acutBuildList(RTDXF0, L"HATCH", 2, L"_USER", 76, 0, 41, 0.2, 52, 0.5, 77, 1, 0), 0, 0,
         L"", 0.2, 0.5},
        {"hatch without its angle", acutBuildList(RTDXF0, L"HATCH", 2, L"ANSI37", 76, 1, 41, 3.0, 0), -1, 0, L"", 0, 0},
        {"a line", acutBuildList(RTDXF0, L"LINE", 0), -1, 0, L"", 0, 0},
    };
    for (const auto& c : cases) {
        hatch_data h{};
        // Neither 0 nor 1, so a reader that writes the flag before it fails is noticed.
        h.is_pattern = -1;
        EXPECT_EQ(HatchFromEntity(c.data, &h), c.result) << c.what;
        // Released before the early continue, so the refused rows free their lists too. The checks
        // below read the record after this point, so it must hold copies.
        acutRelRb(c.data);
        if (c.result != 0) {
            EXPECT_EQ(h.is_pattern, -1) << c.what << ": untouched";
            continue;
        }
        EXPECT_EQ(h.is_pattern, c.pattern) << c.what;
        EXPECT_EQ(std::wstring(h.name), c.name) << c.what;
        EXPECT_EQ(c.pattern ? h.scale : h.spacing, c.scale_or_spacing) << c.what;
        EXPECT_EQ(h.angle, c.angle) << c.what;
    }
}

TEST(HatchDialogAngles, ByAunits) {
    supporttest::InputSession s;
    // For 30 degrees, AUNITS 2 gives 30 * 400 / 360 = 33.33 and AUNITS 4 gives 30 / 90 = 0.33,
    // while 3 leaves radians as they are. AUNITS 1 is refused in both directions and the angle
    // must stay unchanged.
    const struct {
        short aunits;
        int result;
        double shown;
    } cases[] = {{0, 0, 30}, {1, -1, kThirty}, {2, 0, 100.0 / 3}, {3, 0, kThirty}, {4, 0, 1.0 / 3}};
    for (const auto& c : cases) {
        supporttest::SetShortVar(L"AUNITS", c.aunits);
        double a = kThirty;
        EXPECT_EQ(AngleToDialog(&a), c.result) << c.aunits;
        EXPECT_NEAR(a, c.shown, 1e-12) << c.aunits;
        EXPECT_EQ(AngleFromDialog(&a), c.result) << c.aunits;
        EXPECT_NEAR(a, kThirty, 1e-15) << c.aunits;
    }
}

// A name is matched whole and without regard to case: "ansi31" is found, its beginning "ANSI" is
// not.
TEST(HatchPatternExists, SectionsOfThePatternFile) {
    supporttest::InputSession s;
    supporttest::SetShortVar(L"MEASUREMENT", 0);
    supporttest::DictionaryTexts()[{4, 3526}] = L"Cannot find ";
    EXPECT_EQ(HatchPatternExists(L"ansi31"), 1);
    EXPECT_EQ(HatchPatternExists(L"ANSI"), 0);
    // With an empty support path the pattern file cannot be found. The path outlives this call, so
    // it is put back before the last check.
    const auto saved = qx::support_path();
    qx::set_support_path({});
    EXPECT_EQ(HatchPatternExists(L"ANSI31"), 0);
    qx::set_support_path(saved);
    // Comparing the whole list shows that the unknown name "ANSI" raised no alert; the missing
    // file alone did.
    EXPECT_EQ(qx::transcript().alerts, (std::vector<std::wstring>{L"Cannot find acad.pat"}));
}

}  // namespace
