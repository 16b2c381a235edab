// A module loaded with dlopen: its messages in the host's order, its command and LISP functions, and what is left
// after it is unloaded.
#include "apps/modules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "acedcmd.h"
#include "ads.h"
#include "apps/command_stack.h"
#include "apps/document.h"
#include "apps/session.h"
#include "commands/command_line.h"
#include "ads/ads_resbuf.h"
#include "document_manager.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "lisp/functions.h"

namespace {

// The module's reports in order, as it printed them.
std::vector<std::wstring> Reports() {
    std::vector<std::wstring> out;
    const std::wstring& t = qx::transcript().text;
    const std::wstring tag = L"[test module] ";
    for (size_t at = t.find(tag); at != std::wstring::npos; at = t.find(tag, at + 1)) {
        const size_t end = t.find(L'\n', at);
        out.push_back(
            t.substr(at + tag.size(), end == std::wstring::npos ? std::wstring::npos : end - at - tag.size()));
    }
    return out;
}

void RunScript(const std::wstring& script) {
    qx::clear_input();
    qx::reset_command_line();
    qx::queue_script_text(script);
    qx::run_command_line();
}

TEST(Modules, MessagesCommandsAndFunctionsOfALoadedModule) {
    qx::clear_transcript();
    qx::start_session();
    qx::current_document();
    // Looked up without case and without its extension in the build's out folder.
    ASSERT_EQ(acedArxLoad(L"qxtestmodule"), RTNORM);
    resbuf* loaded = acedArxLoaded();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(std::filesystem::path(loaded->resval.rstring).filename(), "QxTestModule.arx");
    acutRelRb(loaded);
    EXPECT_EQ(acedArxLoad(L"QxTestModule.arx"), RTERROR);  // loaded already
    const std::size_t printed = qx::transcript().text.size();
    EXPECT_EQ(acrxLoadApp(L"qxtestmodule", false), RTNORM);  // the linker's load: loaded already is loaded
    EXPECT_EQ(qx::transcript().text.size(), printed);

    RunScript(L"QXTESTCMD\n_QXTESTCMD\nQXTESTLOCAL\nQXTESTLISP\n(c:qxtestlisp)\n(qxtestfn \"a\" 2)\n");
    EXPECT_FALSE(qx::input_ended_inside_command());

    const std::wstring out = (std::filesystem::path(QX_TEST_TMP) / "module-save.dxf").wstring();
    std::wstring error;
    ASSERT_TRUE(qx::save_document(qx::current_document(), out, error)) << std::filesystem::path(error).string();
    ASSERT_EQ(acedArxUnload(L"QXTESTMODULE.ARX"), RTNORM);

    EXPECT_EQ(Reports(),
              (std::vector<std::wstring>{L"init", L"load drawing", L"command ran", L"command ran", L"command ran",
                                         L"invoke", L"C:QXTESTLISP ran", L"invoke", L"C:QXTESTLISP ran", L"invoke",
                                         L"qxtestfn 2 a", L"save", L"unload drawing", L"unload application"}));
    EXPECT_NE(qx::transcript().text.find(L"qxtestfn 2 a\n2"), std::wstring::npos);  // the result printed

    // After the unload neither the command nor the functions exist.
    EXPECT_FALSE(qx::find_registered_command(qx::split_command_name(L"QXTESTCMD")));
    EXPECT_FALSE(qx::is_lisp_function_defined(L"qxtestfn"));
    EXPECT_FALSE(qx::is_lisp_function_defined(L"C:QXTESTLISP"));
    qx::clear_transcript();
    RunScript(L"QXTESTCMD\n(qxtestfn)\n");
    EXPECT_NE(qx::transcript().text.find(L"Unknown command \"QXTESTCMD\""), std::wstring::npos);
    EXPECT_NE(qx::transcript().text.find(L"no function definition: QXTESTFN"), std::wstring::npos);
    EXPECT_EQ(acedArxLoaded(), nullptr);
    EXPECT_EQ(acedArxUnload(L"qxtestmodule"), RTERROR);
}

// A module loaded while two drawings are open gets a load message for each, and defines its functions in each.
TEST(Modules, LoadDrawingPerOpenDocumentAndNewDocuments) {
    qx::clear_transcript();
    qx::Document& first = qx::current_document();
    qx::Document& second = qx::new_document();
    ASSERT_EQ(qx::load_module(L"QxTestModule"), L"");
    qx::Document& third = qx::new_document();
    for (qx::Document* d : {&first, &second, &third}) {
        qx::set_current_document(*d);
        EXPECT_TRUE(qx::is_lisp_function_defined(L"qxtestfn"));
    }
    qx::close_document(third);
    qx::close_document(second);
    EXPECT_EQ(&qx::current_document(), &first);
    // A drawing saved and opened again: the save and load messages, the name it was saved under.
    const std::wstring file = (std::filesystem::path(QX_TEST_TMP) / "reopened.DWG").wstring();
    std::wstring error;
    ASSERT_TRUE(qx::save_document(first, file, error));
    EXPECT_EQ(std::filesystem::path(first.path()).filename(), "reopened.dxf");
    qx::Document* again = qx::open_document(file, error);
    ASSERT_TRUE(again);
    EXPECT_EQ(&qx::current_document(), again);
    EXPECT_TRUE(qx::is_lisp_function_defined(L"qxtestfn"));
    qx::close_document(*again);
    EXPECT_FALSE(qx::open_document(L"/no/such.dxf", error));
    EXPECT_NE(error.find(L"/no/such.dxf"), std::wstring::npos);
    ASSERT_EQ(qx::unload_module(L"qxtestmodule"), L"");
    EXPECT_EQ(Reports(), (std::vector<std::wstring>{L"init", L"load drawing", L"load drawing", L"load drawing",
                                                    L"unload drawing", L"unload drawing", L"save", L"load drawing",
                                                    L"unload drawing", L"unload drawing", L"unload application"}));
}

TEST(Modules, MissingModulesAndTheCommandStack) {
    EXPECT_NE(qx::load_module(L"no-such-module"), L"");
    EXPECT_EQ(acedArxLoad(L"no-such-module"), RTERROR);
    auto noop = [] {};
    EXPECT_EQ(acedRegCmds->addCommand(L"G1", L"QXONE", L"QXEINS", 0, noop), 0);
    EXPECT_NE(acedRegCmds->addCommand(L"G2", L"QXEINS", L"QXOTHER", 0, noop), 0);  // a taken name is refused
    EXPECT_EQ(acedRegCmds->addCommand(L"G1", L"QXTWO", L"QXZWEI", 0, noop), 0);
    EXPECT_TRUE(qx::find_registered_command(qx::split_command_name(L".qxeins")));
    EXPECT_FALSE(qx::find_registered_command(qx::split_command_name(L"_qxeins")));  // "_" asks for global names
    EXPECT_EQ(acedRegCmds->removeGroup(L"g1"), 0);
    EXPECT_TRUE(qx::registered_commands().empty());
    EXPECT_NE(acedRegCmds->removeGroup(L"G1"), 0);
}

TEST(Modules, DocumentActivationCanBeDisabled) {
    qx::Document& first = qx::current_document();
    acDocManager->disableDocumentActivation();
    qx::Document second;
    qx::set_current_document(second);
    EXPECT_EQ(&qx::current_document(), &first);
    acDocManager->enableDocumentActivation();
    EXPECT_TRUE(acDocManager->isDocumentActivationEnabled());
}

}  // namespace
