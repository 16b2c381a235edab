// The entry skeleton in a module loaded by the host: commands and groups, LISP functions per drawing, the result
// mapping of the dispatcher and the release-stack check after LISP calls only.
#include "support/entry_skeleton.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads.h"
#include "apps/command_stack.h"
#include "apps/document.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "editor/transcript.h"
#include "lisp/functions.h"

namespace {

const wchar_t* const kFunctions[] = {L"c:qxtnormal", L"c:qxtleak", L"qxt_release", L"qxt_error",
                                     L"qxt_cancel",  L"qxt_kword", L"qxt_none",    L"qxt_count"};

int Count(const std::wstring& text, const std::wstring& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct EntrySkeleton : ::testing::Test {
    void SetUp() override {
        qx::start_session();
        qx::current_document();
        qx::clear_transcript();
        ASSERT_EQ(qx::load_module(L"QxSkeletonTest"), L"");
    }
    void TearDown() override { qx::unload_module(L"QxSkeletonTest", true); }
    static void RunCommand(const wchar_t* name) {
        const auto command = qx::find_registered_command(qx::split_command_name(name));
        ASSERT_TRUE(command) << std::wstring(name).size();
        command->function();
    }
};

TEST_F(EntrySkeleton, LoadRegistersCommandsAndFunctionsAndUnloadRemovesThem) {
    std::vector<std::wstring> groups;
    for (const qx::RegisteredCommand& c : qx::registered_commands()) {
        if (c.group.starts_with(L"QXT_")) groups.push_back(c.group + L":" + c.global_name);
        EXPECT_EQ(c.global_name, c.local_name);
    }
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"QXT_ONE:qxtnormalx", L"QXT_ONE:qxtleakx", L"QXT_TWO:qxtotherx"}));
    for (const wchar_t* name : kFunctions) EXPECT_TRUE(qx::is_lisp_function_defined(name)) << name;
    EXPECT_TRUE(qx::is_lisp_function_defined(L"QxSkeletonTest_version"));

    // The version function prints the three (empty) version texts.
    const qx::LispCallResult version = qx::call_lisp_function(L"qxskeletontest_version", nullptr);
    EXPECT_EQ(version.status, RTNORM);
    EXPECT_EQ(qx::transcript().text, L"\n\n");

    ASSERT_EQ(qx::unload_module(L"QxSkeletonTest"), L"");
    for (const qx::RegisteredCommand& c : qx::registered_commands()) EXPECT_FALSE(c.group.starts_with(L"QXT_"));
    for (const wchar_t* name : kFunctions) EXPECT_FALSE(qx::is_lisp_function_defined(name)) << name;
    EXPECT_FALSE(qx::is_lisp_function_defined(L"QxSkeletonTest_version"));
}

TEST_F(EntrySkeleton, FunctionsLiveAndDiePerDrawing) {
    qx::Document& first = qx::current_document();
    qx::Document& second = qx::new_document();
    EXPECT_TRUE(qx::is_lisp_function_defined(L"c:qxtnormal"));
    qx::close_document(second);
    qx::set_current_document(first);
    EXPECT_TRUE(qx::is_lisp_function_defined(L"c:qxtnormal"));

    // A drawing whose load callback refuses gets neither the table's functions nor the version function; its
    // unload still tries to undefine them and fails quietly.
    acedSetEnv(L"QXT_REFUSE", L"1");
    qx::Document& refused = qx::new_document();
    acedSetEnv(L"QXT_REFUSE", L"0");
    EXPECT_FALSE(qx::is_lisp_function_defined(L"c:qxtnormal"));
    EXPECT_FALSE(qx::is_lisp_function_defined(L"QxSkeletonTest_version"));
    qx::clear_transcript();
    qx::close_document(refused);
    EXPECT_TRUE(qx::transcript().text.empty());
    qx::set_current_document(first);
    EXPECT_TRUE(qx::is_lisp_function_defined(L"c:qxtnormal"));
}

TEST_F(EntrySkeleton, DispatcherMapsHandlerAnswers) {
    struct Case {
        const wchar_t* function;
        int answer;
    };
    const Case cases[] = {
        {L"c:qxtnormal", 1}, {L"qxt_error", 3}, {L"qxt_cancel", 3}, {L"qxt_kword", RTKWORD}, {L"qxt_none", RTNONE},
    };
    for (const Case& c : cases) {
        const qx::LispCallResult r = qx::call_lisp_function(c.function, nullptr);
        EXPECT_EQ(r.answer, c.answer) << std::wstring(c.function).size();
    }
    const qx::LispCallResult normal = qx::call_lisp_function(L"c:qxtnormal", nullptr);
    ASSERT_TRUE(normal.value);
    EXPECT_EQ(normal.value->resval.rint, 7);
    EXPECT_EQ(Count(qx::transcript().text, L"FATAL ERROR"), 0);
}

TEST_F(EntrySkeleton, LeftEntryReportedAfterALispCallButNotAfterTheCommand) {
    qx::call_lisp_function(L"c:qxtleak", nullptr);
    const std::wstring& text = qx::transcript().text;
    EXPECT_EQ(Count(text, L"FATAL ERROR"), 1);
    EXPECT_EQ(Count(text, L"'Resources releasing failed, cur_resource = 1'\n"), 1);
    qx::call_lisp_function(L"qxt_release", nullptr);

    qx::clear_transcript();
    RunCommand(L"qxtleakx");
    EXPECT_NE(qx::transcript().text.find(L"[skeleton] leak"), std::wstring::npos);
    EXPECT_EQ(Count(qx::transcript().text, L"FATAL ERROR"), 0);
    const qx::LispCallResult left = qx::call_lisp_function(L"qxt_count", nullptr);
    EXPECT_EQ(left.value->resval.rint, 1);  // the entry is still there: nothing is released by the check
    qx::call_lisp_function(L"qxt_release", nullptr);
}

TEST_F(EntrySkeleton, CommandRunsTheLispHandlerOfItsName) {
    RunCommand(L"qxtnormalx");
    RunCommand(L"qxtotherx");
    EXPECT_EQ(Count(qx::transcript().text, L"[skeleton] normal"), 2);
}

}  // namespace

// Beside acrxEntryPoint the module exports the host's two further entry points: the interface revision it was built
// for, and the setter of the host's runtime pointer.
TEST_F(EntrySkeleton, ExportsTheHostEntryPoints) {
    void* module = dlopen(QX_OUT_DIR "/QxSkeletonTest.arx", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    for (const char* name : {"acrxEntryPoint", "acrxGetApiVersion", "_SetacrxPtp"})
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    if (auto version = reinterpret_cast<int (*)()>(dlsym(module, "acrxGetApiVersion"))) {
        EXPECT_EQ(version(), kAcrxApiVersion);
    }
    if (auto set_ptp = reinterpret_cast<void (*)(void*)>(dlsym(module, "_SetacrxPtp"))) set_ptp(nullptr);
    dlclose(module);
}
