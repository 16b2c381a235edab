// The module-global state of the application frame and the sandwich walls.
#include "sandwich/sandwich_module.h"

#include "sandwich/application_frame.h"

void ResetSandwichModule() { ResetApplicationFrame(); }
