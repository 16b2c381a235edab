// Host-internal links between the ADS calls and the rest of the host, and fault injection for tests.
#pragma once

#include <string>

namespace qx {

// The text acedGetInput answers: the editor stores each keyword or arbitrary input there, and acdbEntMake stores
// the name of the block an ENDBLK has just completed. Per document.
std::wstring& last_input_text();

// Fault injection: the next n calls of acdbEntMake / acdbEntMakeX are refused with RTERROR, after `after` calls
// that are let through.
void fail_next_entmakes(int n, int after = 0);

}  // namespace qx
