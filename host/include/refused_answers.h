// Answers a module refuses at its own prompts: told to the host as the host's own refusals are.
#pragma once

#include <string>

namespace qx {

// An answer a module refused at its own prompt and asks again for: `reason` is printed on the command line on a line
// of its own; when the answer came from a script, the session counts as failed (qxcad ends with status 1 naming the
// script line). Answers true when it came from a script.
bool report_refused_answer(const std::wstring& reason);

}  // namespace qx
