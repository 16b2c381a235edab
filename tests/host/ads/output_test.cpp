// Output calls: the transcript keeps text exactly as printed; formats follow the host's wide conventions.
#include <gtest/gtest.h>

#include "ads.h"
#include "editor/transcript.h"

namespace {

struct Output : ::testing::Test {
    void SetUp() override { qx::clear_transcript(); }
};

TEST_F(Output, PrintfTakesWideStringForPercentS) {
    acutPrintf(L"\nWall %s has %d layers", L"W1 \u010dern\u00e1", 3);
    EXPECT_EQ(qx::transcript().text, L"\nWall W1 \u010dern\u00e1 has 3 layers");
}

TEST_F(Output, WidthConventionsOfStringAndCharacter) {
    ACHAR buf[64];
    acutSPrintf(buf, 64, L"[%s|%hs|%S|%ls|%c|%hc|%C]", L"wide", "narrow", "upper", L"long", L'w', 'n', 'u');
    EXPECT_STREQ(buf, L"[wide|narrow|upper|long|w|n|u]");
}

TEST_F(Output, NarrowStringsAreReadAsUtf8) {
    ACHAR buf[32];
    acutSPrintf(buf, 32, L"<%hs>",
                "\xc4\x8c"
                "esk\xc3\xbd");
    EXPECT_STREQ(buf, L"<\u010cesk\u00fd>");
}

TEST_F(Output, TextIsKeptExactlyWithControlCharactersAndPercent) {
    acutPrintf(L"\r%ld", 40L);
    acedPrompt(L"\b|100%");
    acutPrintf(L"%%n %d%%", 5);
    EXPECT_EQ(qx::transcript().text, L"\r40\b|100%%n 5%");
}

TEST_F(Output, BrokenConversionsPrintAsTheyStand) {
    ACHAR buf[64];
    acutSPrintf(buf, 64, L"50%y done, 100%", 1);
    EXPECT_STREQ(buf, L"50%y done, 100%");
}

TEST_F(Output, SizedPrintCutsAndSaysSo) {
    ACHAR buf[8];
    wmemset(buf, L'#', 8);
    EXPECT_EQ(acutSPrintf(buf, 5, L"%s", L"abcdefgh"), -1);
    EXPECT_STREQ(buf, L"abcd");
    EXPECT_EQ(buf[5], L'#');  // nothing written past the size given
    EXPECT_EQ(acutSPrintf(buf, 8, L"%d", 12), 2);
}

TEST_F(Output, NumbersFollowTheFormat) {
    ACHAR buf[64];
    acutSPrintf(buf, 64, L"%.2f;%5d;%-3s;%I64d;%x", 3.14159, 42, L"a", 1234567890123LL, 255);
    EXPECT_STREQ(buf, L"3.14;   42;a  ;1234567890123;ff");
}

TEST_F(Output, AlertsAndHelpGoToTheirLogs) {
    acedAlert(L"Cannot open file");
    acedHelp(L"Quavex.hlp", L"960", 1);
    EXPECT_EQ(qx::transcript().alerts, std::vector<std::wstring>{L"Cannot open file"});
    ASSERT_EQ(qx::transcript().help_calls.size(), 1u);
    EXPECT_EQ(qx::transcript().help_calls[0].topic, L"960");
    // The user is told what was asked for, as no help viewer shows it.
    EXPECT_EQ(qx::transcript().text,
              L"\nHelp on topic \"960\" of Quavex.hlp was asked for; no help file is installed.");
}

TEST_F(Output, FullRedrawClearsTransientVectors) {
    ads_point a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0};
    acedGrDraw(a, b, 1, 1);
    resbuf* list = acutBuildList(RTSHORT, -2, RTPOINT, b, RTPOINT, c, RTSHORT, 3, RT3DPOINT, a, RT3DPOINT, c, 0);
    EXPECT_EQ(acedGrVecs(list, nullptr), RTNORM);
    acutRelRb(list);
    const auto& v = qx::transcript().vectors;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].colour, 2);
    EXPECT_EQ(v[1].highlight, 1);
    EXPECT_EQ(v[2].colour, 3);
    EXPECT_EQ(v[2].to[1], 1.0);
    ads_name ent{5, 1};
    acedRedraw(ent, kRedrawHighlight);
    EXPECT_EQ(qx::transcript().vectors.size(), 3u);  // an entity redraw keeps them
    EXPECT_EQ(qx::transcript().highlighted.size(), 1u);
    acedRedraw(ent, kRedrawUnhighlight);
    acedRedraw(nullptr, kRedrawFull);
    EXPECT_TRUE(qx::transcript().vectors.empty());
    EXPECT_TRUE(qx::transcript().highlighted.empty());
    EXPECT_EQ(qx::transcript().redraws.size(), 3u);
}

TEST_F(Output, ErasedAndXorVectorsLeaveTheScreen) {
    ads_point a{0, 0, 0}, b{1, 0, 0}, c{2, 0, 0};
    acedGrDraw(a, b, 3, 0);
    acedGrDraw(b, a, 0, 0);  // erased in colour 0, either direction
    acedGrDraw(b, c, -1, 0);
    acedGrDraw(a, c, -1, 0);
    acedGrDraw(b, c, -1, 0);  // XOR twice: gone
    const auto shown = qx::visible_vectors();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].to[0], 2.0);
    EXPECT_EQ(shown[0].from[0], 0.0);
}

TEST_F(Output, GrVecsRefusesAnOddPoint) {
    ads_point a{0, 0, 0};
    resbuf* list = acutBuildList(RTSHORT, 1, RTPOINT, a, 0);
    EXPECT_EQ(acedGrVecs(list, nullptr), RTERROR);
    acutRelRb(list);
    EXPECT_TRUE(qx::transcript().vectors.empty());
}

TEST_F(Output, StatusBarAndFailReportsAreRecorded) {
    acedSetStatusBarProgressMeter(L"Walls", 0, 10);
    acedSetStatusBarProgressMeterPos(4);
    acedRestoreStatusBar();
    EXPECT_EQ(qx::transcript().status_bar, (std::vector<std::wstring>{L"meter Walls 0-10", L"pos 4", L"restore"}));
    acdbFail(L"Cannot run X !");
    EXPECT_EQ(qx::transcript().text, L"Cannot run X !");
}

TEST_F(Output, TextBoxGrowsWithTheText) {
    ads_point ll{9, 9, 9}, ur{9, 9, 9};
    resbuf* text = acutBuildList(RTDXF0, L"TEXT", 1, L"ABCD", 40, 2.0, 41, 0.5, 0);
    ASSERT_EQ(acedTextBox(text, ll, ur), RTNORM);
    acutRelRb(text);
    EXPECT_EQ(ll[0], 0);
    EXPECT_EQ(ur[0], 4.0);
    EXPECT_EQ(ur[1], 2.0);
}

}  // namespace
