// qxcad: opens a drawing (or starts a new one), loads the modules, runs the session scripts and then the terminal,
// and saves the result.
//   qxcad [drawing.dxf] [-s script.scr]... [-o out.dxf] [-i] [--no-modules] [--load module]...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/document.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "commands/command_line.h"
#include "dcl/dialog_runtime.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"

namespace {

const char kUsage[] =
    "usage: qxcad [drawing.dxf] [-s script.scr]... [-o out.dxf] [-i] [--no-modules] [--load module]...\n";

// The modules of the build that every session loads, in this order (unless --no-modules): the stand-ins for the
// message dictionaries, the layer manager and its zoom service, then the product's modules that call them.
const std::vector<std::wstring> kDefaultModules = {L"qxmsgdict", L"qclayers", L"Qx058", L"ZuQxModule", L"qxadssa"};

struct Options {
    std::string drawing;
    std::vector<std::string> scripts;
    std::string output;
    bool interactive = false;
    bool no_modules = false;
    std::vector<std::string> modules;
};

// Parses the command line; answers false (with a message printed) when it is wrong.
bool parse(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "qxcad: %s needs a value\n%s", arg.c_str(), kUsage);
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "-s") {
            if (!value(opt.scripts.emplace_back())) return false;
        } else if (arg == "-o") {
            if (!value(opt.output)) return false;
        } else if (arg == "--load") {
            if (!value(opt.modules.emplace_back())) return false;
        } else if (arg == "-i") {
            opt.interactive = true;
        } else if (arg == "--no-modules") {
            opt.no_modules = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "qxcad: unknown option %s\n%s", arg.c_str(), kUsage);
            return false;
        } else if (opt.drawing.empty()) {
            opt.drawing = arg;
        } else {
            std::fprintf(stderr, "qxcad: more than one drawing given (%s)\n%s", arg.c_str(), kUsage);
            return false;
        }
    }
    return true;
}

std::string narrow(const std::wstring& w) { return std::filesystem::path(w).string(); }
std::wstring widen(const std::string& s) { return std::filesystem::path(s).wstring(); }

int fail(const std::wstring& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "qxcad: %s\n", narrow(message).c_str());
    qx::unload_all_modules();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;
    for (const std::string& script : opt.scripts) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(script, ec)) return fail(L"cannot open script " + widen(script));
    }

    qx::transcript().echo = true;
    qx::start_session();
    qx::current_document();
    if (!opt.drawing.empty()) {
        std::wstring error;
        if (!qx::read_into_current_document(widen(opt.drawing), error)) return fail(error);
    }

    std::vector<std::wstring> modules;
    if (!opt.no_modules) modules = kDefaultModules;
    for (const std::string& m : opt.modules) modules.push_back(widen(m));
    for (const std::wstring& m : modules) {
        const std::wstring error = qx::load_module(m);
        if (!error.empty()) return fail(error);
    }

    for (const std::string& script : opt.scripts) {
        if (!qx::queue_script_file(script)) return fail(L"cannot open script " + widen(script));
    }
    qx::set_terminal_input(opt.interactive || opt.scripts.empty());
    qx::run_command_line();
    std::fputs("\n", stdout);

    if (qx::input_ended_inside_command()) {
        return fail(L"the input ended inside the command " + qx::command_at_end_of_input() + L" (" +
                    qx::last_input_source() + L")");
    }
    if (qx::dcl::dialog_script_failed()) return fail(L"a dialog event failed: " + qx::dcl::dialog_last_error());

    if (!opt.output.empty()) {
        std::wstring error;
        if (!qx::save_document(qx::current_document(), widen(opt.output), error)) return fail(error);
    }
    qx::unload_all_modules();
    return 0;
}
