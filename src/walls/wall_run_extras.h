// What the module adds to a wall run beyond the walls themselves: the composition tiles of the wall dialog, and the
// strata of the new walls once the run ends. The command frame hands them to the drawing loop; the walls know the
// composition only as the pointer the parameters carry.
#pragma once

#include "dcl.h"
#include "walls/wall_params.h"

struct wall_run_extras {
    // Opens the composition tiles on the working parameters (their composition, thickness and element group) after
    // the dialog's own tiles, with the dialog's error tile for their messages: 0, or -1 when they cannot be set.
    int (*open_tiles)(ads_hdlg dialog, wall_params_t* work);
    void (*close_tiles)();
    // Any thickness goes while a solid fill ignores the layers (1), or the layers bind it again (0).
    void (*free_thickness)(int on);
    // The composition, heights and width of a picked wall; the composition replaces the working one when flag 4
    // says it was read. 0, 1 when no wall was read, -1 when there was no room to read it. The floor code goes into a
    // buffer of 3 characters.
    int (*read_drawn_wall)(wall_params_t* work, double* top, double* bottom, double* width, int* flags, wchar_t* floor);
    // The working composition is kept while the dialog runs and given back when the dialog is cancelled.
    void (*keep_composition)(const wall_params_t* work);
    void (*end_composition)(wall_params_t* work, bool cancelled);
    // After a run that drew segments: the strata or solid fills of its new walls.
    void (*after_run)();
};
