// The module-global state of the foundations, kept by the units that own it: the foundation parameters.
#pragma once

// Gives all of it the values a fresh load of the module starts with.
void ResetFoundationsModule();
