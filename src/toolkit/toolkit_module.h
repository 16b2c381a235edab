// The module-global state of the toolkit that lasts from call to call, kept by the units that own it: the plane of
// the plane arithmetic and the view a command keeps.
#pragma once

// Gives all of it the values a fresh load of the module starts with.
void ResetToolkitModule();
