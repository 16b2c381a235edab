// qxcad at a terminal (a pseudo-terminal here): lines are edited and commands recalled, Escape and Ctrl-C cancel the
// command and the session goes on, Ctrl-D ends it as QUIT does.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

class Terminal {
public:
    explicit Terminal(const std::vector<std::string>& args) {
        pid_ = forkpty(&fd_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            setenv("TERM", "xterm", 1);
            const std::string program = std::string(QX_OUT_DIR) + "/qxcad";
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Terminal() {
        if (pid_ > 0 && status_ < 0) kill(pid_, SIGKILL), waitpid(pid_, nullptr, 0);
        if (fd_ >= 0) close(fd_);
    }

    // Waits (at most a few seconds, a bound and no timing) until the output since the last wait holds the text.
    bool Expect(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            const size_t at = out_.find(text, seen_);
            if (at != std::string::npos) {
                seen_ = at + text.size();
                return true;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[512];
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            out_.append(buf, static_cast<size_t>(n));
        }
        return false;
    }
    // Waits until the line editor shows the prompt (it draws it again from the line's start) and has the terminal
    // in its own mode: keys typed before that would meet the terminal's line discipline (Ctrl-D as end of file).
    bool Prompt(const std::string& text) {
        if (!Expect("\r" + text)) return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        termios mode{};
        while (tcgetattr(fd_, &mode) == 0 && (mode.c_lflag & ICANON)) {
            if (std::chrono::steady_clock::now() > until) return false;
            usleep(1000);
        }
        return true;
    }
    void Type(const std::string& keys) { ASSERT_EQ(write(fd_, keys.data(), keys.size()), ssize_t(keys.size())); }
    // Keys typed, each followed by the prompt they lead to; false at the first prompt that does not come.
    bool Steps(std::initializer_list<std::pair<std::string, std::string>> steps) {
        for (const auto& [keys, prompt] : steps) {
            Type(keys);
            if (!Prompt(prompt)) return false;
        }
        return true;
    }
    int Wait() {
        Expect("\x01never");  // drain what is left until the program closes the terminal
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == 0) {
            kill(pid_, SIGKILL);  // still running after the bound
            waitpid(pid_, &raw, 0);
        }
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return status_;
    }
    const std::string& Output() const { return out_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    int status_ = -1;
    std::string out_;
    size_t seen_ = 0;
};

TEST(Terminal, EditingHistoryEscapeAndCtrlC) {
    const std::string out = TempPath("terminal-session.dxf").string();
    Terminal t({"--no-modules", "-i", "-o", out});
    ASSERT_TRUE(t.Prompt("Command: ")) << t.Output();

    // Escape alone cancels the command.
    t.Type("LINE\r");
    ASSERT_TRUE(t.Prompt("Specify first point: ")) << t.Output();
    t.Type("0,0\r");
    ASSERT_TRUE(t.Prompt("Specify next point or [Undo]: ")) << t.Output();
    t.Type("\x1b");
    ASSERT_TRUE(t.Expect("*Cancel*")) << t.Output();
    ASSERT_TRUE(t.Prompt("Command: ")) << t.Output();

    // A typing error mended with Backspace; Ctrl-C cancels and the program goes on.
    t.Type(
        "CIRX\x7f"
        "CLE\r");
    ASSERT_TRUE(t.Prompt("Specify center point")) << t.Output();
    t.Type("0,0\r");
    ASSERT_TRUE(t.Prompt("Specify radius")) << t.Output();
    t.Type("\x03");
    ASSERT_TRUE(t.Expect("*Cancel*")) << t.Output();
    ASSERT_TRUE(t.Prompt("Command: ")) << t.Output();

    // Up recalls CIRCLE: the history holds the commands typed, not the answers to their prompts (its centre).
    t.Type("\x1b[A\r");
    ASSERT_TRUE(t.Prompt("Specify center point")) << t.Output();
    t.Type("1,1\r");
    ASSERT_TRUE(t.Prompt("Specify radius")) << t.Output();
    t.Type("2\r");
    ASSERT_TRUE(t.Prompt("Command: ")) << t.Output();
    t.Type("\x04");
    EXPECT_EQ(t.Wait(), 0) << t.Output();
    EXPECT_EQ(Entities(out), "CIRCLE\n");
}

// Ctrl-D at a command's prompt cancels the command and ends the session as QUIT does: it asks about the unsaved
// changes, and the drawing saved holds what was drawn before, not the cancelled line.
TEST(Terminal, CtrlDInsideACommandCancelsItAndQuits) {
    const std::string out = TempPath("ctrl-d.dxf").string();
    fs::remove(out);
    Terminal t({"--no-modules", "-i"});
    ASSERT_TRUE(t.Prompt("Command: ")) << t.Output();
    ASSERT_TRUE(t.Steps({
        {"LINE\r", "Specify first point: "},
        {"0,0\r", "Specify next point or [Undo]: "},
        {"1,0\r", "Specify next point or [Undo]: "},
        {"\r", "Command: "},
        {"LINE\r", "Specify first point: "},
        {"5,5\r", "Specify next point or [Undo]: "},
        {"\x04", "Save changes to Drawing1.dxf? [Yes/No/Cancel] <Yes>: "},
        {"Y\r", "Save drawing as <Drawing1.dxf>: "},
    })) << t.Output();
    t.Type(out + "\r");
    EXPECT_EQ(t.Wait(), 0) << t.Output();
    EXPECT_EQ(Geometry(out), "LINE 0,0 1,0\n");
}

// A save to -o that fails as the session ends at the terminal (its folder went away meanwhile) leaves the user at
// "Command: " with the reason and the drawing; QUIT then asks about the changes, and they are saved where he says.
// The exit status still tells that -o was not written.
TEST(Terminal, AFinalSaveThatFailsKeepsTheSession) {
    const fs::path folder = TempPath("vanishing");
    fs::create_directories(folder);
    const std::string out = (folder / "x.dxf").string();
    const std::string other = TempPath("saved-instead.dxf").string();
    fs::remove(other);
    Terminal t({"--no-modules", "-i", "-o", out});
    ASSERT_TRUE(t.Prompt("Command: ")) << t.Output();
    ASSERT_TRUE(t.Steps({
        {"LINE\r", "Specify first point: "},
        {"0,0\r", "Specify next point or [Undo]: "},
        {"1,0\r", "Specify next point or [Undo]: "},
        {"\r", "Command: "},
    })) << t.Output();
    fs::remove_all(folder);
    t.Type("\x04");
    ASSERT_TRUE(t.Expect("cannot write " + out)) << t.Output();
    ASSERT_TRUE(t.Steps({
        {"", "Command: "},
        {"QUIT\r", "Save changes to Drawing1.dxf? [Yes/No/Cancel] <Yes>: "},
        {"\r", "Save drawing as <Drawing1.dxf>: "},
    })) << t.Output();
    t.Type(other + "\r");
    EXPECT_EQ(t.Wait(), 1) << t.Output();
    EXPECT_EQ(Geometry(other), "LINE 0,0 1,0\n");
}

// A refused answer stands on a line of its own and the line editor shows the prompt again after it, also a prompt
// that was printed before the input was asked for; typing errors at the terminal do not fail the session.
TEST(Terminal, RefusalThenThePromptAgain) {
    Terminal t({"--no-modules", "-i"});
    ASSERT_TRUE(t.Prompt("Command: ")) << t.Output();
    t.Type("(progn (princ \"\\nSide [A/B]: \") (initget \"A B\") (getkword))\r");
    ASSERT_TRUE(t.Prompt("Side [A/B]: ")) << t.Output();
    t.Type("C\r");
    ASSERT_TRUE(t.Expect("Invalid option keyword.")) << t.Output();
    ASSERT_TRUE(t.Prompt("Side [A/B]: ")) << t.Output();
    t.Type("A\r");
    ASSERT_TRUE(t.Expect("\"A\"")) << t.Output();
    ASSERT_TRUE(t.Prompt("Command: ")) << t.Output();
    t.Type("\x04");
    EXPECT_EQ(t.Wait(), 0) << t.Output();
}

}  // namespace
