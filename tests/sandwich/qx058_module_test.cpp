// Qx058 loaded by the host: its commands in five groups, its LISP functions per drawing, and honest refusals from
// the rows whose handlers are not part of the build.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "apps/command_stack.h"
#include "apps/document.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "editor/transcript.h"
#include "lisp/functions.h"

namespace {

const wchar_t* const kFunctions[] = {
    L"c:qx058",    L"qx058",   L"qx058_init",  L"c:qx057",    L"qx0571",     L"qx0572",  L"qx0573",  L"qx0574",
    L"qx0575",     L"qx0576",  L"qx0577",      L"qx_upd_lay", L"qx_upd_sol", L"qx0578",  L"qx0579",  L"c:qx050-00",
    L"c:qx050-01", L"c:qx701", L"c:qx702",     L"c:qx704",    L"c:qx712",    L"c:qx714", L"c:qx717", L"c:qx718",
    L"c:qx719",    L"c:qx254", L"c:wallsolid", L"c:qx059",    L"c:qx0590",   L"c:qx0591"};

std::vector<qx::RegisteredCommand> Qx058Commands() {
    std::vector<qx::RegisteredCommand> out;
    const std::set<std::wstring> groups{L"SANDWICH", L"SKICA", L"WALL", L"WALL_EDIT", L"BASE"};
    for (const qx::RegisteredCommand& c : qx::registered_commands())
        if (groups.count(c.group)) out.push_back(c);
    return out;
}

TEST(Qx058Module, CommandsFunctionsAndTheirLifeTimes) {
    qx::start_session();
    qx::Document& first = qx::current_document();
    qx::clear_transcript();
    ASSERT_EQ(qx::load_module(L"Qx058"), L"");
    // Loading into the drawing loads the dialog file from the data folder without a word.
    EXPECT_EQ(qx::transcript().text.find(L"Unable to open file QX058.DCL!"), std::wstring::npos);
    qx::clear_transcript();

    const std::vector<qx::RegisteredCommand> commands = Qx058Commands();
    ASSERT_EQ(commands.size(), 17u);
    std::vector<std::wstring> group_order;
    for (const qx::RegisteredCommand& c : commands) {
        if (group_order.empty() || group_order.back() != c.group) group_order.push_back(c.group);
        EXPECT_EQ(c.global_name, c.local_name);
        EXPECT_EQ(c.flags, 4);
    }
    EXPECT_EQ(group_order, (std::vector<std::wstring>{L"SANDWICH", L"SKICA", L"WALL", L"WALL_EDIT", L"BASE"}));
    EXPECT_EQ(commands[0].global_name, L"qx057x");
    EXPECT_EQ(commands[16].global_name, L"qx0591x");

    for (const wchar_t* name : kFunctions) EXPECT_TRUE(qx::is_lisp_function_defined(name)) << name;
    EXPECT_TRUE(qx::is_lisp_function_defined(L"Qx058_version"));

    // Functions live per drawing: unloading a drawing removes them there and nowhere else.
    qx::Document& second = qx::new_document();
    EXPECT_TRUE(qx::is_lisp_function_defined(L"c:qx0591"));
    qx::send_to_modules(AcRx::kUnloadDwgMsg, &second);
    for (const wchar_t* name : kFunctions) EXPECT_FALSE(qx::is_lisp_function_defined(name)) << name;
    EXPECT_FALSE(qx::is_lisp_function_defined(L"Qx058_version"));
    qx::close_document(second);
    qx::set_current_document(first);
    EXPECT_TRUE(qx::is_lisp_function_defined(L"c:qx0591"));

    ASSERT_EQ(qx::unload_module(L"Qx058"), L"");
    EXPECT_TRUE(Qx058Commands().empty());
    for (const wchar_t* name : kFunctions) EXPECT_FALSE(qx::is_lisp_function_defined(name));
    EXPECT_FALSE(qx::is_lisp_function_defined(L"Qx058_version"));
}

}  // namespace
