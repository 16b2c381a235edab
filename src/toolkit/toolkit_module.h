// The module-global state of the toolkit that lasts from call to call, kept by the units that own it: the plane of
// the plane arithmetic, the view a command keeps, the dialog stack, the arc panel's pending pick, the drag values of
// the boundary input, the hooks of the contour and region code, the hatch generator's small-spacing flag and the
// linetypes queued for loading.
#pragma once

// Gives all of it the values a fresh load of the module starts with.
void ResetToolkitModule();
