// What the host keeps for the whole process, which a test may change on its way: the program's settings (CMDECHO,
// FILEDIA, OSMODE ...) and the clock, the functions the host and the stand-ins define, and quiet prompts. A guard
// takes them as they stand and puts them back when it goes, so that suites pass in any order and in one process.
#pragma once

#include <memory>

#include "editor/input_functions.h"
#include "editor/sysvars.h"
#include "lisp/functions.h"

namespace qxtest {

class HostStateGuard {
public:
    HostStateGuard()
        : settings_(qx::save_program_settings()), functions_(qx::save_host_functions()), quiet_(qx::prompts_quiet()) {}
    ~HostStateGuard() {
        qx::restore_program_settings(*settings_);
        qx::restore_host_functions(*functions_);
        qx::set_prompts_quiet(quiet_);
    }
    HostStateGuard(const HostStateGuard&) = delete;
    HostStateGuard& operator=(const HostStateGuard&) = delete;

private:
    std::shared_ptr<const qx::ProgramSettings> settings_;
    std::shared_ptr<const qx::HostFunctions> functions_;
    bool quiet_;
};

}  // namespace qxtest
