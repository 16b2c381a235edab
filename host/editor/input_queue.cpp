#include "editor/input_queue.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <iostream>
#include <iterator>
#include <sstream>

#include "core/files.h"
#include "core/paths.h"

namespace qx {

namespace {

struct ScriptLine {
    std::wstring text;
    std::wstring source;
    int line = 0;  // in its script, from 1
};

struct Queue {
    std::deque<ScriptLine> script_lines;
    std::vector<std::deque<InputItem>> command_frames;
    bool terminal = false;
    bool command_level = false;
    bool last_from_script = false;
    bool end_reached = false;
    std::wstring last_source;
    int last_line = 0;
    int script_errors = 0;
    std::wstring first_script_error;
};

TerminalReader& terminal_reader() {
    static TerminalReader reader;
    return reader;
}

std::atomic<bool> g_break_requested{false};

// A line of standard input, without its end.
std::optional<std::string> read_standard_input() {
    std::string raw;
    if (!std::getline(std::cin, raw)) return std::nullopt;
    return raw;
}

Queue& queue() {
    static Queue q;
    return q;
}

// What typed input is called where the user is told of it: the terminal's line editor, or standard input read as it
// comes (a pipe or a file).
std::wstring typed_input_source() { return terminal_reader() ? L"terminal" : L"standard input"; }

void strip_line_end(std::wstring& line) {
    while (!line.empty() && (line.back() == L'\r' || line.back() == L'\n')) line.pop_back();
}

bool is_comment(const std::wstring& line) { return !line.empty() && line[0] == L';'; }

// The next line from the scripts, then the terminal; comments skipped. A user break asked for while nothing read
// input cancels the prompt that reads next.
std::optional<ScriptLine> next_base_line() {
    Queue& q = queue();
    if (g_break_requested.exchange(false)) return ScriptLine{L"<esc>", typed_input_source(), 0};  // typed, not echoed
    while (!q.script_lines.empty()) {
        ScriptLine line = std::move(q.script_lines.front());
        q.script_lines.pop_front();
        if (is_comment(line.text)) continue;
        q.last_from_script = true;
        q.last_source = line.source;
        q.last_line = line.line;
        return line;
    }
    while (q.terminal) {
        const std::optional<std::string> raw = terminal_reader() ? terminal_reader()() : read_standard_input();
        if (!raw) {
            q.terminal = false;
            break;
        }
        std::wstring text = name_from_bytes(*raw);
        strip_line_end(text);
        if (is_comment(text)) continue;
        q.last_from_script = false;
        q.last_source = typed_input_source();
        return ScriptLine{text, q.last_source};
    }
    q.end_reached = true;
    return std::nullopt;
}

std::deque<InputItem>* active_frame() {
    Queue& q = queue();
    if (q.command_frames.empty() || q.command_frames.back().empty()) return nullptr;
    return &q.command_frames.back();
}

}  // namespace

void queue_script_text(const std::wstring& text, const std::wstring& name) {
    std::wistringstream in(text);
    std::wstring line;
    for (int number = 1; std::getline(in, line); ++number) {
        strip_line_end(line);
        queue().script_lines.push_back({line, name, number});
    }
}

bool queue_script_file(const std::wstring& path) {
    std::optional<std::string> read = read_file_bytes(to_path(path));
    if (!read) return false;
    std::string& bytes = *read;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    queue_script_text(name_from_bytes(bytes), path);
    return true;
}

void set_terminal_input(bool on) { queue().terminal = on; }

void set_terminal_reader(TerminalReader reader) { terminal_reader() = std::move(reader); }

void request_user_break() { g_break_requested = true; }

void clear_input() {
    queue() = Queue{};
    g_break_requested = false;
}

std::optional<std::wstring> next_input_line() {
    if (auto item = next_input_item()) {
        if (item->kind == InputItem::Kind::Line) return item->text;
        return std::wstring();  // a value passed by acedCommand is no dialog event: read as an empty line
    }
    return std::nullopt;
}

std::optional<InputItem> next_input_item() {
    if (std::deque<InputItem>* frame = active_frame()) {
        InputItem item = std::move(frame->front());
        frame->pop_front();
        if (item.kind != InputItem::Kind::Pause) return item;
    }
    auto line = next_base_line();
    if (!line) return std::nullopt;
    InputItem item;
    item.text = std::move(line->text);
    item.from_terminal = line->line == 0;  // script lines count from 1
    return item;
}

void push_command_items(std::vector<InputItem> items) {
    queue().command_frames.emplace_back(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

bool command_items_pending() { return active_frame() != nullptr; }

void pop_command_items() {
    Queue& q = queue();
    if (!q.command_frames.empty()) q.command_frames.pop_back();
}

void set_command_level_input(bool on) { queue().command_level = on; }

bool command_level_input() { return queue().command_level; }

bool terminal_is_next() {
    Queue& q = queue();
    if (!q.terminal || active_frame()) return false;
    return std::all_of(q.script_lines.begin(), q.script_lines.end(),
                       [](const ScriptLine& line) { return is_comment(line.text); });
}

bool last_input_from_script() { return queue().last_from_script; }

bool end_of_input_reached() { return queue().end_reached; }

void reset_end_of_input() { queue().end_reached = false; }

std::wstring last_input_place() {
    const Queue& q = queue();
    if (!q.last_from_script) return q.last_source;
    return (q.last_source.empty() ? L"script" : q.last_source) + L" line " + std::to_wstring(q.last_line);
}

void end_input() {
    Queue& q = queue();
    q.script_lines.clear();
    q.terminal = false;
}

void note_script_error(const std::wstring& what) {
    Queue& q = queue();
    if (!q.last_from_script) return;
    if (q.script_errors++ == 0) q.first_script_error = last_input_place() + L": " + what;
}

int script_error_count() { return queue().script_errors; }

const std::wstring& first_script_error() { return queue().first_script_error; }

bool take_user_break() {
    if (g_break_requested.exchange(false)) return true;
    Queue& q = queue();
    while (!q.script_lines.empty() && is_comment(q.script_lines.front().text)) q.script_lines.pop_front();
    if (q.script_lines.empty() || q.script_lines.front().text != L"<break>") return false;
    q.script_lines.pop_front();
    return true;
}

}  // namespace qx
