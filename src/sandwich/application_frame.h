// The application frame of Qx058: the drawing callbacks (load, unload, save), the per-drawing initialisation that
// commands run before their work, and the module's dialog file.
#pragma once

#include <cstdint>

// The host's id of QX058.DCL, from the newest load; every dialog of the module is opened from it.
extern std::int32_t dcl_file_id;

std::int32_t OnLoadDwg();
std::int32_t OnUnloadDwg();
std::int32_t OnSaveDwg();
// Loads the dialog file, the default sets once per drawing load, and the arc-approximation parameters. Answers 1.
std::int32_t qx058_init();
int LoadDialogFile();
int UnloadDialogFile();
// Forgets the dialog file, which drawings have their default sets and which one the arc-approximation values were
// read for, as at load (part of ResetSandwichModule).
void ResetApplicationFrame();
