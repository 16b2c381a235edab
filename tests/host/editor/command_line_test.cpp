// The command line as the host's: Enter repeats the last command, errors in scripts are counted while the session
// goes on, and QUIT ends the session asking about unsaved changes.
#include <gtest/gtest.h>

#include "apps/document.h"
#include "apps/session.h"
#include "host/editor/editor_session.h"

namespace {

using edtest::Session;
using edtest::Types;
using V = std::vector<std::wstring>;

TEST(CommandLine, EnterRepeatsTheLastCommand) {
    Session s(
        L"\n"  // nothing to repeat yet
        L"LINE\n0,0\n1,0\n\n"
        L"\n2,0\n3,0\n\n"
        L"(setq a 1)\n\n4,0\n5,0\n\n");  // a LISP expression is not repeated: LINE is
    s.run();
    EXPECT_EQ(Types(s.db()), (V{L"LINE", L"LINE", L"LINE"}));
    EXPECT_EQ(qx::script_error_count(), 0) << qx::first_script_error();
}

// Enter after an unknown name runs the last command that ran, not the unknown name again; the message shows the name
// as it was typed.
TEST(CommandLine, EnterAfterAnUnknownNameRepeatsTheLastCommand) {
    Session s(L"LINE\n0,0\n1,0\n\nfrob\n\n2,0\n3,0\n\n");
    s.run();
    EXPECT_EQ(Types(s.db()), (V{L"LINE", L"LINE"})) << s.transcript();
    EXPECT_EQ(qx::script_error_count(), 1) << qx::first_script_error();
    EXPECT_EQ(qx::first_script_error(), L"script line 5: Unknown command \"frob\".");
}

TEST(CommandLine, ScriptErrorsAreCountedAndTheSessionGoesOn) {
    Session s(
        L"FOO\n"
        L"LINE\n0,0\nbad\n1,1\n\n"
        L"(nosuch)\n"
        L"CIRCLE\n0,0\n-1\n1\n");
    s.run();
    EXPECT_EQ(Types(s.db()), (V{L"LINE", L"CIRCLE"}));
    EXPECT_EQ(qx::script_error_count(), 4);
    EXPECT_EQ(qx::first_script_error(), L"script line 1: Unknown command \"FOO\".");
}

struct Quit : testing::Test {
    void TearDown() override { qx::set_session_output(L""); }
};

// Escape and Cancel keep the session; No ends it dropping the changes; the lines after QUIT are not run.
TEST_F(Quit, AsksAboutUnsavedChanges) {
    Session s(
        L"LINE\n0,0\n1,0\n\n"
        L"QUIT\n<esc>\n"
        L"EXIT\nCancel\n"
        L"QUIT\nN\nCIRCLE\n0,0\n1\n");
    s.run();
    EXPECT_EQ(Types(s.db()), V{L"LINE"});
    EXPECT_TRUE(qx::session_ended());
    EXPECT_TRUE(qx::changes_discarded());
    const std::wstring question = L"Save changes to Drawing1.dxf? [Yes/No/Cancel] <Yes>: ";
    EXPECT_NE(s.transcript().find(L"QUIT\n" + question + L"<esc>"), std::wstring::npos) << s.transcript();
    EXPECT_NE(s.transcript().find(L"EXIT\n" + question + L"Cancel"), std::wstring::npos);
    EXPECT_NE(s.transcript().find(L"QUIT\n" + question + L"N"), std::wstring::npos);
}

TEST_F(Quit, NothingChangedNothingAsked) {
    Session s(L"QUIT\nLINE\n0,0\n1,0\n\n");
    s.run();
    EXPECT_TRUE(Types(s.db()).empty());
    EXPECT_TRUE(qx::session_ended());
    EXPECT_EQ(s.transcript().find(L"Save changes"), std::wstring::npos);
}

// When the program saves at its end (-o), QUIT has nothing to ask.
TEST_F(Quit, WithAnOutputItDoesNotAsk) {
    Session s(L"LINE\n0,0\n1,0\n\nQUIT\nLINE\n");
    qx::set_session_output(L"out.dxf");
    s.run();
    EXPECT_TRUE(qx::session_ended());
    EXPECT_FALSE(qx::changes_discarded());
    EXPECT_EQ(s.transcript().find(L"Save changes"), std::wstring::npos);
}

}  // namespace

namespace {

// Ctrl-C: a user break that the running command may take; when none does, the next prompt is cancelled.
TEST(UserBreak, TakenOnceOrCancelsTheNextPrompt) {
    Session s(L"LINE\n0,0\n1,0\n\nCIRCLE\n0,0\n1\n");
    qx::request_user_break();
    EXPECT_EQ(acedUsrBrk(), 1);
    EXPECT_EQ(acedUsrBrk(), 0);
    qx::request_user_break();
    s.run();
    EXPECT_EQ(Types(s.db()), (V{L"LINE", L"CIRCLE"})) << "the cancelled prompt took no script line";
    EXPECT_EQ(s.transcript().find(L"\nCommand: \n*Cancel*"), 0u) << s.transcript();
}

}  // namespace
