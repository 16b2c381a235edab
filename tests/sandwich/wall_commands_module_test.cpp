// The wall and foundation commands of the loaded Qx058 as a user runs them, with and without the layer manager.
#include <gtest/gtest.h>

#include <string>

#include "ads.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "commands/command_line.h"
#include "editor/transcript.h"
#include "lisp/functions.h"

namespace {

bool layer_manager_present = false;

int QC014A() {
    if (!layer_manager_present) return qx::kFunctionError;
    acedRetStr(L"S1TK001");
    return qx::kFunctionResult;
}

int EntityCount() {
    ads_name ent;
    if (acdbEntNext(nullptr, ent) != RTNORM) return 0;
    int n = 1;
    while (acdbEntNext(ent, ent) == RTNORM) ++n;
    return n;
}

bool Has(const std::wstring& text) { return qx::transcript().text.find(text) != std::wstring::npos; }

TEST(WallCommandsModule, TheLayerManagerDecidesWhetherAWallCommandRuns) {
    qx::start_session();
    ASSERT_EQ(qx::load_module(L"Qx058"), L"");
    qx::define_host_function(L"QC014A", QC014A);

    for (const wchar_t* command : {L"qx050-00x", L"qx050-01x", L"qx059x", L"qx0590x"}) {
        qx::clear_transcript();
        qx::run_command(command);
        EXPECT_TRUE(Has(L"Unable to invoke QC014A !")) << command;
        EXPECT_FALSE(Has(L"is not available")) << command;  // no worker ran
        EXPECT_EQ(EntityCount(), 0);
    }

    // With the layer manager the frame goes on to the drawing loop, whose dialog the end of input cancels.
    layer_manager_present = true;
    qx::clear_transcript();
    qx::run_command(L"qx050-00x");
    EXPECT_FALSE(Has(L"Unable to invoke QC014A !"));
    EXPECT_FALSE(Has(L"is not available"));
    EXPECT_EQ(EntityCount(), 0);
    // Every editing command runs its own worker now; the end of input ends each at its first prompt or dialog.
    for (const wchar_t* command :
         {L"qx701x", L"qx702x", L"qx704x", L"qx712x", L"qx717x", L"qx718x", L"qx719x", L"qx254x"}) {
        qx::clear_transcript();
        qx::run_command(command);
        EXPECT_FALSE(Has(L"is not available")) << command;
        EXPECT_EQ(EntityCount(), 0) << command;
    }

    ASSERT_EQ(qx::unload_module(L"Qx058"), L"");
}

}  // namespace
