// The interactive terminal through libedit: emacs-style editing and a history of the lines typed. Characters are read
// here rather than by libedit so that a lone Escape (no sequence following) and Ctrl-C end the line as "<esc>".
#include "qxcad/terminal.h"

#include <histedit.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>

#include "core/paths.h"
#include "core/text.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"

namespace qx {

namespace {

constexpr int kHistorySize = 500;
constexpr int kEscapeWaitMs = 50;  // the bytes of a key's escape sequence arrive together; a lone Escape stands alone

struct Terminal {
    EditLine* editor = nullptr;
    HistoryW* history = nullptr;
    std::wstring prompt;
    std::string pending;  // bytes read from the terminal and not yet given to the editor
    bool cancelled = false;
    bool ended = false;  // Ctrl-D
    struct sigaction previous_sigint {};
};

Terminal* g_terminal = nullptr;

void on_sigint(int) { request_user_break(); }

wchar_t* prompt_of(EditLine*) { return g_terminal->prompt.data(); }

// The next byte of the terminal; false at its end. `cancel` when the user pressed Escape alone or Ctrl-C.
bool read_byte(char& c, bool& cancel) {
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) {
            if (take_user_break()) return cancel = true;
            continue;
        }
        if (n <= 0) return false;
        if (c == '\x03') return cancel = true;
        if (c == '\x1b') {
            pollfd next{STDIN_FILENO, POLLIN, 0};
            if (poll(&next, 1, kEscapeWaitMs) == 0) return cancel = true;
        }
        return true;
    }
}

// One character of the terminal: UTF-8 decoded, a byte that is no UTF-8 kept as file names keep it. Escape alone and
// Ctrl-C end the line as cancelled.
int read_character(EditLine*, wchar_t* out) {
    Terminal& t = *g_terminal;
    bool cancel = false;
    char c = 0;
    if (t.pending.empty()) {
        if (!read_byte(c, cancel)) return 0;
        if (cancel) {
            t.cancelled = true;
            *out = L'\n';
            return 1;
        }
        t.pending.push_back(c);
    }
    // The rest of a sequence its first byte announces; a byte that does not continue it waits for the next call.
    const auto lead = static_cast<unsigned char>(t.pending[0]);
    const std::size_t wanted = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 1;
    while (t.pending.size() < wanted && read(STDIN_FILENO, &c, 1) == 1) {
        t.pending.push_back(c);
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) break;
    }
    wchar_t code = 0;
    std::size_t used = utf8_sequence(t.pending, 0, code);
    if (used == 0) {
        used = 1;
        code = name_from_bytes(t.pending.substr(0, 1))[0];
    }
    t.pending.erase(0, used);
    *out = code;
    return 1;
}

// A UTF-8 character set for what libedit shows; the line's own bytes do not depend on it.
void use_utf8_display() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::optional<std::string> read_line() {
    Terminal& t = *g_terminal;
    // The prompt is on screen already (the transcript echoes it): libedit draws it again from the line's start.
    const std::wstring& shown = transcript().text;
    const std::size_t line_start = shown.find_last_of(L'\n');
    t.prompt = line_start == std::wstring::npos ? shown : shown.substr(line_start + 1);
    std::fputs("\r", stdout);
    std::fflush(stdout);
    t.cancelled = false;
    int count = 0;
    const wchar_t* line = el_wgets(t.editor, &count);
    transcript().echo_at_line_start = true;  // the editor ended the line
    if (t.cancelled) {
        el_reset(t.editor);
        return std::string("<esc>");
    }
    if (!line || count <= 0) {
        t.ended = true;
        return std::nullopt;
    }
    std::wstring text(line, static_cast<std::size_t>(count));
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    // Up-arrow brings back commands and LISP expressions, not the answers given to a command's prompts.
    if (!text.empty() && command_level_input()) {
        HistEventW event;
        history_w(t.history, &event, H_ENTER, text.c_str());
    }
    return name_to_bytes(text);
}

}  // namespace

bool start_terminal() {
    if (g_terminal) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    use_utf8_display();
    g_terminal = new Terminal;
    Terminal& t = *g_terminal;
    t.history = history_winit();
    HistEventW event;
    history_w(t.history, &event, H_SETSIZE, kHistorySize);
    t.editor = el_init("qxcad", stdin, stdout, stderr);
    el_wset(t.editor, EL_EDITOR, L"emacs");
    el_wset(t.editor, EL_SIGNAL, 0);
    el_wset(t.editor, EL_PROMPT, prompt_of);
    el_wset(t.editor, EL_HIST, history_w, t.history);
    el_wset(t.editor, EL_GETCFN, read_character);

    struct sigaction action {};
    action.sa_handler = on_sigint;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a read in progress ends so that the line can be cancelled
    sigaction(SIGINT, &action, &t.previous_sigint);

    set_terminal_reader(read_line);
    return true;
}

void stop_terminal() {
    if (!g_terminal) return;
    set_terminal_reader(nullptr);
    sigaction(SIGINT, &g_terminal->previous_sigint, nullptr);
    el_end(g_terminal->editor);
    history_wend(g_terminal->history);
    delete g_terminal;
    g_terminal = nullptr;
}

bool take_terminal_end() { return g_terminal && std::exchange(g_terminal->ended, false); }

}  // namespace qx
