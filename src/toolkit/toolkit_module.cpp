// The module-global state of the toolkit.
#include "toolkit/toolkit_module.h"

#include "toolkit/entity_queue.h"
#include "toolkit/hatch_lines.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"

void ResetToolkitModule() {
    PlaneSetXY();
    ResetTempView();
    EntQueueFree();
    HatchSetWarned(0);
}
