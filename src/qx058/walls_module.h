// The module-global state of the walls, kept by the units that own it: the global parameters, the segment table,
// the wall layer naming, the drawing of segments, the wall dialog with its composition tiles, the construction and
// floor shown by the panels, and the command frame.
#pragma once

// Gives all of it the values a fresh load of the module starts with.
void ResetWallsModule();
