// System variables: a typed table with the host's defaults. Drawing settings live in the drawing (its header, where
// the drawing file keeps them, so they are saved and taken back by "U"); the program's settings are process-wide.
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "ads_types.h"

namespace qx {

// Sets a variable from host code, read-only ones included (the host's own state: DWGNAME, VIEWSIZE, UCSORG ...).
int set_sysvar_internal(const std::wstring& name, const resbuf& value);

// The clock DATE reads: null for the real clock, otherwise a fixed time that tests set (seconds since 1970, UTC).
void set_sysvar_clock(const std::time_t* fixed);

// The program's settings (CMDECHO, FILEDIA, OSMODE ...) and the clock as they stand, and putting them back, so that
// a test leaves the process's settings as it found them.
struct ProgramSettings;
std::shared_ptr<const ProgramSettings> save_program_settings();
void restore_program_settings(const ProgramSettings& saved);

}  // namespace qx
