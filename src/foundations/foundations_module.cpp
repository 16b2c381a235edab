// The module-global state of the foundations.
#include "foundations/foundations_module.h"

#include "foundations/basement_dialog.h"
#include "foundations/basement_levels.h"
#include "foundations/basement_loop.h"
#include "foundations/basement_params.h"
#include "foundations/basement_segment.h"

void ResetFoundationsModule() {
    ResetBasementLoop();
    ResetBasementDialog();
    ResetBasementSegment();
    ResetBasementLevels();
    FreeBasementParams(&BasementParams.profile);
    BasementParams = basement_params{};
}
