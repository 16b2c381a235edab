// Runs a shell command for a test and answers its exit status and what it printed (standard error included).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace qxtest {

struct ShellResult {
    int status = -1;
    std::string out;
};

inline ShellResult Shell(const std::string& command) {
    ShellResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

}  // namespace qxtest
