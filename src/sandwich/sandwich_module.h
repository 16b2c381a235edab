// The module-global state of the application frame and the sandwich walls, kept by the units that own it, and the
// entity queue they draw their strata through.
#pragma once

// Gives all of it the values a fresh load of the module starts with.
void ResetSandwichModule();
