// Help display, message 805 and file search through environment values.
#include "support/help_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ads.h"
#include "ads/ads_environment.h"
#include "core/files.h"
#include "editor/transcript.h"
#include "fresh_document.h"

namespace {

struct HelpFiles : ::testing::Test {
    std::wstring data_folder = qx::data_folder();
    void SetUp() override {
        qx::clear_transcript();
        qx::reset_environment();
        unsetenv("QUAVEX_DIR");
        const std::string empty_folder = QX_TEST_TMP;  // no environment file there: nothing set by default
        qx::set_data_folder(std::wstring(empty_folder.begin(), empty_folder.end()));
    }
    void TearDown() override {
        qx::reset_environment();
        qx::set_data_folder(data_folder);
    }
};

TEST_F(HelpFiles, FindEnvFileJoinsFolderAndFile) {
    acedSetEnv(L"QXK", L"/opt/qx/data");
    wchar_t path[kEnvPathSize] = L"untouched";
    EXPECT_EQ(FindEnvFile(L"QX058.DCL", L"QXK", path), 1);
    EXPECT_STREQ(path, L"/opt/qx/data/QX058.DCL");

    testing::internal::CaptureStdout();
    EXPECT_EQ(FindEnvFile(L"QX058.DCL", L"QX_NOT_SET", path), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nCan't find 'QX_NOT_SET' variable!");
    EXPECT_STREQ(path, L"/opt/qx/data/QX058.DCL");
    EXPECT_TRUE(qx::transcript().text.empty());  // the console, not the command line
}

TEST_F(HelpFiles, FindEnvFileRefusesAPathThatDoesNotFit) {
    acedSetEnv(L"QXDAT", std::wstring(160, L'd').c_str());
    wchar_t path[kEnvPathSize] = L"untouched";
    EXPECT_EQ(FindEnvFile(L"QXWALL.TXT", L"QXDAT", path), -1);
    EXPECT_STREQ(path, L"untouched");
    wchar_t small[8] = L"same";
    acedSetEnv(L"QXDAT", L"/data");
    EXPECT_EQ(FindEnvFile(L"QXWALL.TXT", L"QXDAT", small), -1);
    EXPECT_STREQ(small, L"same");
}

TEST_F(HelpFiles, HelpOfANamedFileOrByContextInTheDefaultFile) {
    help_ref named{L"walls.chm", L"composition"};
    EXPECT_EQ(ShowHelp(&named), RTNORM);
    help_ref by_number{L"", L"960"};
    acedSetEnv(L"QUAVEX_DIR", L"/opt/quavex");
    EXPECT_EQ(ShowHelp(&by_number), RTNORM);
    const auto& calls = qx::transcript().help_calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, L"walls.chm");
    EXPECT_EQ(calls[0].topic, L"composition");
    EXPECT_EQ(calls[0].command, 0);
    EXPECT_EQ(calls[1].file, L"/opt/quavex/Quavex.hlp");
    EXPECT_EQ(calls[1].topic, L"960");
    EXPECT_EQ(calls[1].command, 1);
}

TEST_F(HelpFiles, DefaultHelpWithoutItsFolderShowsNothing) {
    help_ref ref{L"", L"960"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(ShowHelp(&ref), RTERROR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nCan't find 'QUAVEX_DIR' variable!");
    EXPECT_TRUE(qx::transcript().help_calls.empty());
}

int Dictionary805() {
    const resbuf* args = acedGetArgs();
    if (!args || args->restype != RTSHORT || args->resval.rint != 805) return 3;
    acedRetStr(L"Parts of an older drawing are stored anew (100%).");
    return 1;
}

TEST_F(HelpFiles, Message805PrintedWhenTheDictionaryAnswers) {
    supporttest::FreshDocument doc;
    PrintMsg805();
    EXPECT_TRUE(qx::transcript().text.empty());
    ASSERT_EQ(acedDefun(L"qcads02", 0), RTNORM);
    ASSERT_EQ(acedRegFunc(Dictionary805, 0), RTNORM);
    PrintMsg805();
    EXPECT_EQ(qx::transcript().text, L"\nParts of an older drawing are stored anew (100%).");
}

}  // namespace
