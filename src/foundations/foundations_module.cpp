// The module-global state of the foundations.
#include "foundations/foundations_module.h"

#include "foundations/basement_params.h"

void ResetFoundationsModule() {
    FreeBasementParams(&BasementParams.profile);
    BasementParams = basement_params{};
}
