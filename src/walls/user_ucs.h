// The user's UCS kept over a command that works in the UCS of the walls' floor: its name taken before the floor's
// UCS is made current, and made current again at the end.
#pragma once

#include <string>

// The name of the current UCS; empty when it has none.
std::wstring CurrentUcsName();
// Makes the UCS of the name current again: "*WORLD*" by the world option, a named UCS restored. A UCS without a
// name, or with another starred name that has no option of its own, is left as it is.
void RestoreUcs(const std::wstring& name);
