#include "commands/command_line.h"

#include <cstdarg>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "ads.h"
#include "apps/command_stack.h"
#include "core/text.h"
#include "db/database.h"
#include "dcl/dialog_runtime.h"
#include "editor/input_functions.h"
#include "lisp/evaluator.h"
#include "lisp/functions.h"

namespace qx {

namespace {

int g_depth = 0;
bool g_ended_inside = false;
std::wstring g_command_at_end;
std::wstring g_last_command;  // what Enter at the command prompt runs again
bool g_session_ended = false;
bool g_changes_discarded = false;

int cmdecho() {
    resbuf rb{};
    if (acedGetVar(L"CMDECHO", &rb) != RTNORM) return 1;
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
    return rb.restype == RTSHORT ? rb.resval.rint : 1;
}

const HostCommand* find_host_command(const std::wstring& name) {
    const std::wstring key = upper(name);
    for (const HostCommand& c : host_commands()) {
        if (key == c.name) return &c;
    }
    return nullptr;
}

// Runs a command body, noting when the input ran out while it waited. A command run from the command line is
// one step of the undo journal, even when it changes nothing: "U" takes it back as a whole, and nothing before it.
// A LISP expression is one step when it changed something.
template <class F>
int guarded(const std::wstring& name, F&& body, bool lisp_text = false) {
    const bool outermost = g_depth == 0;
    const std::wstring key = upper(name);
    const bool own_step = outermost && key != L"UNDO" && key != L"U";
    if (outermost) {
        reset_end_of_input();
        // A command that made another drawing current left its step open in the drawing it ran in.
        db::current_database().end_command();
    }
    if (own_step) db::current_database().begin_command(key, !lisp_text);
    ++g_depth;
    const int status = body();
    --g_depth;
    if (own_step) db::current_database().end_command();
    if (outermost && end_of_input_reached() && !g_ended_inside) {
        g_ended_inside = true;
        g_command_at_end = name;
    }
    return status;
}

void print_unknown(const std::wstring& typed) {
    const std::wstring message = L"Unknown command \"" + trim(typed) + L"\".";
    acutPrintf(L"\n%ls", message.c_str());
    note_script_error(message);
}

bool is_lisp_text(const std::wstring& text) {
    return !text.empty() && (text[0] == L'(' || (text[0] == L'!' && text.size() > 1));
}

// Evaluates a LISP text typed at the command line and prints its value or its error.
int run_lisp(const std::wstring& text) {
    bool error = false;
    const std::wstring result = lisp::evaluate_text(text, &error);
    acutPrintf(L"\n%ls", result.c_str());
    if (error) note_script_error(result);
    return error ? RTERROR : RTNORM;
}

// Reads the lines that finish a LISP expression begun at the command line, while its lists or its text are open.
void finish_lisp_text(std::wstring& text) {
    while (lisp::read_lisp(text).incomplete) {
        Answer a = read_answer(L"\n(_> ");
        if (a.kind == Answer::Kind::Cancel) return;  // read as it stands: the reader says what is missing
        if (a.kind == Answer::Kind::Item && a.item.kind != InputItem::Kind::Line) return;
        text += L"\n" + (a.kind == Answer::Kind::Enter ? std::wstring() : a.item.text);
    }
}

// Runs the command a name finds; nullopt when no command has the name.
std::optional<int> try_command(const std::wstring& typed) {
    const CommandName name = split_command_name(typed);
    if (name.name.empty()) return RTNORM;
    if (dcl::dialog_is_running()) {
        acutPrintf(L"\n** That command may not be invoked while a dialog is open **");
        return RTREJ;
    }
    if (!name.builtin) {
        if (auto registered = find_registered_command(name)) {
            return guarded(name.name, [&] {
                registered->function();
                return RTNORM;
            });
        }
        const std::wstring lisp_name = L"C:" + name.name;
        if (is_lisp_function_defined(lisp_name)) {
            return guarded(name.name, [&] { return call_lisp_function(lisp_name, nullptr).status; });
        }
        // A command defined in LISP: (defun c:name () ...).
        if (lisp::lisp_function_defined(lisp_name)) {
            return guarded(name.name, [&] { return run_lisp(L"(" + lisp_name + L")"); });
        }
    }
    if (const HostCommand* host = find_host_command(name.name)) return guarded(name.name, host->run);
    if (name.builtin) {
        if (auto registered = find_registered_command(name)) {
            return guarded(name.name, [&] {
                registered->function();
                return RTNORM;
            });
        }
    }
    return std::nullopt;
}

}  // namespace

int run_command(const std::wstring& typed) {
    if (const std::optional<int> status = try_command(typed)) return *status;
    print_unknown(typed);
    return RTERROR;
}

void run_command_line() {
    while (!g_session_ended) {
        set_command_level_input(true);
        Answer a = read_answer(L"\nCommand: ");
        if (a.kind == Answer::Kind::Cancel) {
            set_command_level_input(false);
            if (end_of_input_reached()) return;
            continue;
        }
        if (a.kind == Answer::Kind::Item && a.item.kind != InputItem::Kind::Line) {
            set_command_level_input(false);
            continue;
        }
        // Enter runs the last command again.
        std::wstring text = a.kind == Answer::Kind::Enter ? g_last_command : trim(a.item.text);
        // A LISP expression goes on over the next lines until its lists are closed.
        if (is_lisp_text(text)) finish_lisp_text(text);
        set_command_level_input(false);
        if (text.empty()) continue;
        // A LISP expression, or "!symbol" for a symbol's value.
        if (is_lisp_text(text)) {
            guarded(
                text, [&] { return run_lisp(text[0] == L'!' ? text.substr(1) : text); }, true);
        } else if (try_command(text)) {
            g_last_command = text;  // an unknown name is not run again by Enter
        } else {
            print_unknown(text);
        }
        if (g_ended_inside) return;
    }
}

void end_session(bool discard_changes) {
    g_session_ended = true;
    g_changes_discarded = discard_changes;
}

bool session_ended() { return g_session_ended; }

bool changes_discarded() { return g_changes_discarded; }

bool input_ended_inside_command() { return g_ended_inside; }
const std::wstring& command_at_end_of_input() { return g_command_at_end; }

void reset_command_line() {
    g_ended_inside = false;
    g_command_at_end.clear();
    g_last_command.clear();
    g_session_ended = false;
    g_changes_discarded = false;
}

bool command_active() { return g_depth > 0; }

}  // namespace qx

using namespace qx;

namespace {

InputItem line_item(const std::wstring& text) {
    InputItem item;
    item.text = text;
    if (text == L"\\") item.kind = InputItem::Kind::Pause;
    return item;
}

InputItem point_item(const double* p, bool three_d) {
    InputItem item;
    item.kind = InputItem::Kind::Point;
    item.point[0] = p[0];
    item.point[1] = p[1];
    item.point[2] = three_d ? p[2] : 0;
    return item;
}

InputItem real_item(double r) {
    InputItem item;
    item.kind = InputItem::Kind::Real;
    item.real = r;
    return item;
}

InputItem int_item(int i) {
    InputItem item;
    item.kind = InputItem::Kind::Int;
    item.integer = i;
    return item;
}

InputItem entity_item(const std::int64_t* name) {
    InputItem item;
    item.kind = InputItem::Kind::Entity;
    item.entity[0] = name[0];
    item.entity[1] = name[1];
    return item;
}

// Runs the commands of one acedCommand call: the first item names a command, the ones after it are its input;
// when a command ends and items remain, the next one names the next command.
int run_command_items(std::vector<InputItem> items, bool malformed) {
    if (malformed) return RTERROR;
    if (dcl::dialog_is_running()) return RTREJ;
    if (items.empty()) return RTNORM;
    const bool was_quiet = prompts_quiet();
    const bool echo = cmdecho() != 0;
    set_prompts_quiet(was_quiet || !echo);
    push_command_items(std::move(items));
    int status = RTNORM;
    while (command_items_pending()) {
        auto item = next_input_item();
        if (!item) break;
        if (item->kind != InputItem::Kind::Line) {
            status = RTERROR;  // a value where a command name belongs
            break;
        }
        if (trim(item->text).empty()) continue;
        if (!prompts_quiet()) acutPrintf(L"\nCommand: %ls", item->text.c_str());
        status = run_command(item->text);
        if (status != RTNORM) break;
    }
    pop_command_items();
    set_prompts_quiet(was_quiet);
    return status == RTREJ || status == RTCAN ? status : (status == RTNORM ? RTNORM : RTERROR);
}

}  // namespace

int acedCmd(const resbuf* list) {
    std::vector<InputItem> items;
    bool malformed = false;
    for (const resbuf* rb = list; rb; rb = rb->rbnext) {
        switch (rb->restype) {
            case RTSTR:
                items.push_back(line_item(rb->resval.rstring ? rb->resval.rstring : L""));
                break;
            case RTREAL:
                items.push_back(real_item(rb->resval.rreal));
                break;
            case RTANG:
            case RTORINT:
                items.push_back(real_item(rb->resval.rreal * 180 / std::numbers::pi));
                break;
            case RTSHORT:
                items.push_back(int_item(rb->resval.rint));
                break;
            case RTLONG:
                items.push_back(int_item(rb->resval.rlong));
                break;
            case RTPOINT:
            case RT3DPOINT:
                items.push_back(point_item(rb->resval.rpoint, rb->restype == RT3DPOINT));
                break;
            case RTENAME:
            case RTPICKS:
                items.push_back(entity_item(rb->resval.rlname));
                break;
            case RTNONE:
                break;
            default:
                malformed = true;
        }
    }
    return run_command_items(std::move(items), malformed);
}

int acedCommand(int type, ...) {
    std::vector<InputItem> items;
    bool malformed = false;
    va_list args;
    va_start(args, type);
    for (int t = type; t != 0 && t != RTNONE && !malformed; t = va_arg(args, int)) {
        switch (t) {
            case RTSTR: {
                const ACHAR* s = va_arg(args, const ACHAR*);
                items.push_back(line_item(s ? s : L""));
                break;
            }
            case RTREAL:
                items.push_back(real_item(va_arg(args, double)));
                break;
            case RTANG:
            case RTORINT:
                items.push_back(real_item(va_arg(args, double) * 180 / std::numbers::pi));
                break;
            case RTSHORT:
                items.push_back(int_item(va_arg(args, int)));
                break;
            case RTLONG:
                items.push_back(int_item(va_arg(args, int)));  // a 32-bit value as the host's RTLONG
                break;
            case RTPOINT:
            case RT3DPOINT:
                items.push_back(point_item(va_arg(args, const double*), t == RT3DPOINT));
                break;
            case RTENAME:
            case RTPICKS:
                items.push_back(entity_item(va_arg(args, const std::int64_t*)));
                break;
            default:
                malformed = true;  // a type the host cannot read: the rest of the list is unknown
        }
    }
    va_end(args);
    return run_command_items(std::move(items), malformed);
}
