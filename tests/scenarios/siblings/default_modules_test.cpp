// The family's stand-in modules as qxcad loads them by default: the message dictionaries and the layer manager answer
// at the command line and through acedInvoke, and the layer manager's functions are missing when it is not loaded.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ads.h"
#include "ads/ads_resbuf.h"
#include "apps/modules.h"
#include "common/qxcad_run.h"
#include "core/document.h"

namespace {

namespace fs = std::filesystem;

// Runs qxcad with arguments, the given lines typed at the terminal; stdout and stderr together.
qxrun::Result Qxcad(std::vector<std::string> args, const std::string& typed) {
    args.push_back("-i");
    return qxrun::Qxcad(args, typed);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DefaultModules, DictionaryAndLayerManagerAnswerAtTheCommandLine) {
    const qxrun::Result r = Qxcad({}, "(qxads02 1330)\n(qxads02 32000)\n(QC014A \"TK\" 1)\n(getvar \"CLAYER\")\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "\n\"Walls\"\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "; error: function QXADS02 failed")) << "an unknown message number\n" << r.out;
    // The wall group's base on the current floor is made and becomes the current layer.
    EXPECT_TRUE(Has(r.out, "\n\"S1TK001\"\nCommand: \n\"S1TK001\"\n")) << r.out;
}

TEST(DefaultModules, WithoutTheLayerManagerItsFunctionsAreMissing) {
    const qxrun::Result r =
        Qxcad({"--no-modules", "--load", "qxmsgdict"}, "(qxads02 1330)\n(QC014A \"TK\" 1)\n(getvar \"CLAYER\")\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "\n\"Walls\"\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "; error: no function definition: QC014A")) << r.out;
    EXPECT_TRUE(Has(r.out, "\n\"0\"\n")) << "the current layer stays\n" << r.out;
    EXPECT_FALSE(Has(r.out, "S1TK001")) << r.out;
}

TEST(DefaultModules, NoModulesLoadsNone) {
    const qxrun::Result r = Qxcad({"--no-modules"}, "(qxads02 1330)\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "; error: no function definition: QXADS02")) << r.out;
}

// The stand-ins loaded through the host's module loader, called as the product calls them.
class LoadedStandIns : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(qx::load_module(L"qxmsgdict"), L""); }
    void TearDown() override {
        qx::unload_module(L"qclayers", true);
        qx::unload_module(L"qxmsgdict", true);
    }

    // acedInvoke of (name arg...) built by the caller; the status and the answer's first item.
    static int Invoke(resbuf* call, qx::RbPtr& answer) {
        qx::RbPtr owned(call);
        resbuf* result = nullptr;
        const int status = acedInvoke(call, &result);
        answer.reset(result);
        return status;
    }
};

TEST_F(LoadedStandIns, DictionaryNamesAreCaseInsensitive) {
    qx::RbPtr upper, lower;
    ASSERT_EQ(Invoke(acutBuildList(RTSTR, L"QXADS02", RTSHORT, 1330, 0), upper), RTNORM);
    ASSERT_EQ(Invoke(acutBuildList(RTSTR, L"qxads02", RTSHORT, 1330, 0), lower), RTNORM);
    ASSERT_TRUE(upper && lower);
    ASSERT_EQ(upper->restype, RTSTR);
    ASSERT_EQ(lower->restype, RTSTR);
    EXPECT_STREQ(upper->resval.rstring, L"Walls");
    EXPECT_STREQ(lower->resval.rstring, upper->resval.rstring);

    qx::RbPtr none;
    EXPECT_EQ(Invoke(acutBuildList(RTSTR, L"qxads02", RTSHORT, 32000, 0), none), RTERROR);
    EXPECT_EQ(none, nullptr);
}

// The product's layer calls fail until the layer manager is loaded; then QC014A makes the wall layer base current.
TEST_F(LoadedStandIns, LayerManagerCallsNeedItsModule) {
    qx::RbPtr answer;
    EXPECT_EQ(Invoke(acutBuildList(RTSTR, L"QC014A", RTSTR, L"TK", RTSHORT, 1, 0), answer), RTERROR);

    ASSERT_EQ(qx::load_module(L"qclayers"), L"");
    ASSERT_EQ(Invoke(acutBuildList(RTSTR, L"QC014A", RTSTR, L"TK", RTSHORT, 1, 0), answer), RTNORM);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->restype, RTSTR);
    EXPECT_STREQ(answer->resval.rstring, L"S1TK001");
    resbuf clayer{};
    ASSERT_EQ(acedGetVar(L"CLAYER", &clayer), RTNORM);
    EXPECT_STREQ(clayer.resval.rstring, L"S1TK001");
    free(clayer.resval.rstring);
}

}  // namespace
