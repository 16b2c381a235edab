// Running the qxcad program as a user does: arguments, standard input, its output and exit status.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/shell.h"

namespace qxrun {

namespace fs = std::filesystem;

using Result = qxtest::ShellResult;
using qxtest::Shell;

// One argument for the shell, whatever bytes it holds.
inline std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file of the test folder, each one named for the process so that tests may run side by side.
inline fs::path TempPath(const std::string& name) {
    fs::create_directories(QX_TEST_TMP);
    return fs::path(QX_TEST_TMP) / (std::to_string(getpid()) + "-" + name);
}

inline std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = TempPath(name);
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

// A file's bytes, empty when it cannot be read.
inline std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shell command that runs the program with the arguments, each passed as it stands, and standard input from the
// text.
inline std::string Command(const std::vector<std::string>& args, const std::string& stdin_text,
                           const std::string& program) {
    static int calls = 0;
    std::string name = "stdin-";
    name += std::to_string(++calls);
    const std::string in = Write(name + ".txt", stdin_text);
    std::string command = Quote(program);
    for (const std::string& a : args) {
        command += ' ';
        command += Quote(a);
    }
    command += " < ";
    command += Quote(in);
    return command;
}

// Runs qxcad with the arguments, each passed as it stands, and standard input from the text.
inline Result Qxcad(const std::vector<std::string>& args, const std::string& stdin_text = "",
                    const std::string& program = std::string(QX_OUT_DIR) + "/qxcad") {
    return Shell(Command(args, stdin_text, program));
}

// Runs qxcad as if the disk were full once a file holds `blocks` blocks of 512 bytes: no file it writes grows past
// that (the shell's file size limit, in its 512-byte blocks).
inline Result QxcadOnFullDisk(int blocks, const std::vector<std::string>& args, const std::string& stdin_text = "") {
    return Shell("ulimit -f " + std::to_string(blocks) + "; " +
                 Command(args, stdin_text, std::string(QX_OUT_DIR) + "/qxcad"));
}

// The lines and circles of a drawing's model space as ezdxf reads them, one a line, coordinates rounded to 0.001:
// "LINE 0,0 1,0", "CIRCLE 0,0 r1".
inline std::string Geometry(const std::string& dxf) {
    return Shell(
               "/usr/bin/python3 -c \"import ezdxf,sys\n"
               "f=lambda v: ','.join('%g' % round(c, 3) for c in (v.x, v.y))\n"
               "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
               "  t=e.dxftype()\n"
               "  if t=='LINE': print(t, f(e.dxf.start), f(e.dxf.end))\n"
               "  elif t in ('CIRCLE','ARC'): print(t, f(e.dxf.center), 'r%g' % round(e.dxf.radius, 3))\n"
               "  else: print(t)\" " +
               Quote(dxf))
        .out;
}

// The entity types of a drawing's model space as ezdxf reads them, blank-separated, or ezdxf's complaint.
inline std::string Entities(const std::string& dxf) {
    return Shell(
               "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
               "print(' '.join(e.dxftype() for e in d.modelspace()))\" " +
               Quote(dxf))
        .out;
}

}  // namespace qxrun
