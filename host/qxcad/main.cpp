// qxcad: opens a drawing (or starts a new one), loads the modules, runs the session scripts and then the terminal,
// and saves the result.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "apps/document.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "commands/command_line.h"
#include "core/file_writer.h"
#include "core/files.h"
#include "core/paths.h"
#include "db/database.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"
#include "qxcad/terminal.h"
#include "screen/screen.h"

#ifndef QX_VERSION
#define QX_VERSION "0"
#endif

namespace {

const char kUsage[] =
    "usage: qxcad [drawing.dxf] [-s script.scr]... [-o out.dxf] [--png out.png] [-i] [--no-modules] [--load "
    "module]...\n";

const char kHelp[] =
    "\n"
    "Opens the drawing (or starts a new one), loads the modules, runs the session scripts in order and then, with -i\n"
    "or when no script is given, reads commands typed at the terminal.\n"
    "\n"
    "Options:\n"
    "  drawing.dxf       the DXF drawing to open (a .dwg name opens the .dxf of the same base name)\n"
    "  -s script.scr     a session script; may be given more than once\n"
    "  -o out.dxf        save the drawing to out.dxf at the end (a file it replaces is kept as out.bak)\n"
    "  --png out.png     draw the current view of the drawing at the end into a PNG picture (all of the drawing\n"
    "                    when that view shows none of it)\n"
    "  -i                read the terminal after the scripts\n"
    "  --no-modules      load none of the default modules (DEFAULT_MODULES)\n"
    "  --load module     load one more module after the default ones; may be given more than once\n"
    "  -h, --help        show this help\n"
    "  --version         show the version\n"
    "\n"
    "A session script holds one input a line, as typed at the terminal:\n"
    "  a command name or a LISP expression   at the \"Command: \" prompt; Enter there runs the last command again\n"
    "  x,y or x,y,z       a point in the current UCS\n"
    "  @dx,dy  @d<angle   a point relative to the last one; angles in degrees\n"
    "  a number, a keyword (any abbreviation the prompt accepts) or a text\n"
    "  an empty line      Enter\n"
    "  <esc>              Escape: cancels the command\n"
    "  <break>            a user break\n"
    "  ; comment          ignored\n"
    "While a dialog is open its lines are events: set KEY VALUE, enter KEY [TEXT], click KEY, select KEY INDEX,\n"
    "dclick KEY INDEX, image KEY X,Y, cancel, expect DIALOG_NAME.\n"
    "\n"
    "An -o or --png file that cannot be written (a folder, no regular file, read-only, an empty name), or a picture\n"
    "named as the drawing or as the .bak of the -o file, is refused before anything is read.\n"
    "\n"
    "QUIT or EXIT ends the session, asking about unsaved changes when -o is not given. At the terminal, lines can be\n"
    "edited and recalled; Escape and Ctrl-C cancel the command; Ctrl-D cancels it and ends the session as QUIT does.\n"
    "\n"
    "The exit status is 0 when everything ran; 1 when a file is missing, a drawing cannot be read or saved, the input\n"
    "ends inside a command, a dialog event of a script fails, or a script names an unknown command, gives a refused\n"
    "answer or a LISP expression that fails, or a command of it cannot write or read a file; 2 for a wrong command\n"
    "line. The session goes on after a failure in a script and still saves: a command left waiting is cancelled, a\n"
    "failed dialog event cancels its dialog and command and the input after it is not read. A file is never written\n"
    "over in place: a full disk leaves the old one whole.\n";

// The modules of the build that every session loads, in this order (unless --no-modules): the stand-ins for the
// message dictionaries, the layer manager and its zoom service, then the product's modules that call them, and the
// roof-window module that opens the dialogs of QXRWIN.
const std::vector<std::wstring> kDefaultModules = {L"qxmsgdict", L"qclayers", L"Qx058", L"ZuQxModule", L"qxadssa",
                                                   L"QXRWIN.ARX"};

struct Options {
    std::wstring drawing;
    std::vector<std::wstring> scripts;
    std::wstring output;
    std::wstring png;
    bool interactive = false;
    bool no_modules = false;
    std::vector<std::wstring> modules;
};

std::string narrow(const std::wstring& w) { return qx::name_to_bytes(w); }

// The help, naming the modules the program loads by default.
std::string help() {
    std::string modules;
    for (const std::wstring& m : kDefaultModules) modules += (modules.empty() ? "" : ", ") + narrow(m);
    const std::string marker = "DEFAULT_MODULES";
    std::string text = kHelp;
    return text.replace(text.find(marker), marker.size(), modules);
}

void error_line(const std::wstring& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "qxcad: %s\n", narrow(message).c_str());
}

// Parses the command line; answers false (with a message printed) when it is wrong. `done` when it asked for help or
// the version, which are printed.
bool parse(int argc, char** argv, Options& opt, bool& done) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::wstring& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "qxcad: %s needs a value\n%s", arg.c_str(), kUsage);
                return false;
            }
            if (argv[++i][0] == '\0') {
                std::fprintf(stderr, "qxcad: an empty name given to %s\n%s", arg.c_str(), kUsage);
                return false;
            }
            out = qx::name_from_bytes(argv[i]);
            return true;
        };
        if (arg == "-s") {
            if (!value(opt.scripts.emplace_back())) return false;
        } else if (arg == "-o") {
            if (!value(opt.output)) return false;
        } else if (arg == "--png") {
            if (!value(opt.png)) return false;
        } else if (arg == "--load") {
            if (!value(opt.modules.emplace_back())) return false;
        } else if (arg == "-i") {
            opt.interactive = true;
        } else if (arg == "--no-modules") {
            opt.no_modules = true;
        } else if (arg == "-h" || arg == "--help") {
            std::printf("%s%s", kUsage, help().c_str());
            done = true;
            return true;
        } else if (arg == "--version") {
            std::printf("qxcad %s\n", QX_VERSION);
            done = true;
            return true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "qxcad: unknown option %s\n%s", arg.c_str(), kUsage);
            return false;
        } else if (arg.empty()) {
            std::fprintf(stderr, "qxcad: an empty name given as the drawing\n%s", kUsage);
            return false;
        } else if (opt.drawing.empty()) {
            opt.drawing = qx::name_from_bytes(arg);
        } else {
            std::fprintf(stderr, "qxcad: more than one drawing given (%s)\n%s", arg.c_str(), kUsage);
            return false;
        }
    }
    return true;
}

int fail(const std::wstring& message) {
    error_line(message);
    qx::unload_all_modules();
    return 1;
}

// Why the outputs are refused, before anything is typed or run for them: the drawing or the picture cannot be written
// where -o and --png say, or the picture would take the place of the drawing opened or saved, or of the backup the
// save keeps. Empty when both may be written.
std::wstring why_outputs_refused(const Options& opt) {
    for (const std::wstring& file : {opt.output.empty() ? L"" : qx::drawing_file_path(opt.output), opt.png}) {
        if (file.empty()) continue;
        if (std::wstring why = qx::why_not_writable(qx::to_path(file)); !why.empty()) return why;
    }
    if (opt.png.empty()) return L"";
    return qx::picture_over_drawing(opt.png, opt.drawing.empty() ? L"" : qx::drawing_file_path(opt.drawing));
}

int run(int argc, char** argv) {
    Options opt;
    bool done = false;
    if (!parse(argc, argv, opt, done)) return 2;
    if (done) return 0;
    qx::set_session_output(opt.output);
    if (const std::wstring why = why_outputs_refused(opt); !why.empty()) {
        error_line(why);
        return 1;
    }

    qx::transcript().echo = true;
    qx::start_session();
    qx::Document& doc = qx::current_document();
    if (!opt.drawing.empty()) {
        std::wstring error;
        if (!qx::read_into_current_document(opt.drawing, error)) return fail(error);
    }
    qx::load_startup_lisp();

    std::vector<std::wstring> modules;
    if (!opt.no_modules) modules = kDefaultModules;
    modules.insert(modules.end(), opt.modules.begin(), opt.modules.end());
    for (const std::wstring& m : modules) {
        const std::wstring error = qx::load_module(m);
        if (!error.empty()) return fail(error);
    }

    for (const std::wstring& script : opt.scripts) {
        if (!qx::queue_script_file(script))
            return fail(L"cannot open script " + script + L": " + qx::why_not_readable(qx::to_path(script)));
    }
    // What the modules set up in the drawing as it opened is no change of the user's.
    qx::mark_unmodified(doc);
    const bool terminal = opt.interactive || opt.scripts.empty();
    qx::set_terminal_input(terminal);
    const bool at_terminal = terminal && qx::start_terminal();
    // The save to -o, once made: empty when it succeeded, else why it failed.
    std::optional<std::wstring> output_error;
    for (;;) {
        qx::run_command_line();
        if (qx::session_ended()) {
            // At the terminal the drawing is saved as the session ends, so that a save that fails leaves the user
            // at the command prompt with the reason and his work, QUIT asking about it from then on.
            if (!at_terminal || !qx::session_saves_at_end()) break;
            output_error.emplace();
            if (qx::save_document(doc, opt.output, *output_error)) break;
            qx::print_to_transcript(L"\n" + *output_error +
                                    L"\nThe drawing was not saved: SAVE it elsewhere, or QUIT again to be asked.");
            qx::note_session_output_failed();
            qx::reset_command_line();
            continue;
        }
        // Ctrl-D at the terminal: the command that waited was cancelled as at the end of input, which is no failure
        // here, and the session ends as QUIT ends it. Cancel at its question goes on with the session; another
        // Ctrl-D there ends it as it stands.
        if (!qx::take_terminal_end()) break;
        qx::reset_command_line();
        qx::set_terminal_input(true);
        qx::print_to_transcript(L"\nCommand: QUIT");
        qx::run_command(L"QUIT");
        if (qx::take_terminal_end()) {
            qx::reset_command_line();
            break;
        }
    }
    qx::stop_terminal();
    std::fputs("\n", stdout);

    // A failure at the end is reported and the work still saved; any of them makes the exit status 1.
    bool failed = false;
    const auto report = [&](const std::wstring& message) {
        error_line(message);
        failed = true;
    };
    if (qx::input_ended_inside_command()) {
        report(qx::last_input_place() + L": the input ended inside the command " + qx::command_at_end_of_input() +
               L", which was cancelled");
    }
    // The drawing first: a picture that fails never costs it.
    if (!opt.output.empty()) {
        if (!output_error) {
            output_error.emplace();
            qx::save_document(doc, opt.output, *output_error);
        }
        if (!output_error->empty()) report(*output_error);
    } else if (qx::has_unsaved_changes(doc) && !qx::changes_discarded()) {
        error_line(L"the changes to " + (doc.path().empty() ? std::wstring(L"the new drawing") : doc.path()) +
                   L" were not saved (save them with SAVE, or give -o FILE)");
    }
    if (!opt.png.empty()) {
        std::wstring error = qx::picture_over_drawing(opt.png);
        if (error.empty()) {
            const auto picture = qx::screen::draw(qx::db::current_database(), qx::screen::view_of_drawing());
            qx::screen::write_png(picture, opt.png, error);
        }
        if (!error.empty()) report(error);
    }
    if (const int errors = qx::script_error_count()) {
        report(qx::first_script_error() +
               (errors > 1 ? L" (and " + std::to_wstring(errors - 1) + L" more errors in the scripts)" : L""));
    }
    qx::unload_all_modules();
    return failed ? 1 : 0;
}

// Whether the build checks for leaks (AddressSanitizer), which needs everything freed at the end.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
constexpr bool kLeakChecked = __has_feature(address_sanitizer);
#else
constexpr bool kLeakChecked = false;
#endif

}  // namespace

int main(int argc, char** argv) {
    // A file that grows past the process's size limit fails its write, which the writer reports, instead of ending
    // the session and its unsaved work.
    std::signal(SIGXFSZ, SIG_IGN);
    const int status = run(argc, argv);
    if (kLeakChecked) return status;
    // The drawing's memory goes back with the process: freeing a large drawing object by object would take a
    // noticeable part of the time to open and save it. Only the output buffers need flushing.
    std::fflush(nullptr);
    std::_Exit(status);
}
