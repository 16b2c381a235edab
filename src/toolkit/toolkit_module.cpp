// The module-global state of the toolkit.
#include "toolkit/toolkit_module.h"

#include "toolkit/arc_segmentation_panel.h"
#include "toolkit/contour.h"
#include "toolkit/dialog_runner.h"
#include "toolkit/hatch_lines.h"
#include "toolkit/keyword_drag.h"
#include "toolkit/linetype_dialog.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"

void ResetToolkitModule() {
    PlaneSetXY();
    ResetTempView();
    DlgStackReset();
    ResetArcPanel();
    ResetDragState();
    ResetContourHooks();
    HatchSetWarned(0);
    LinetypeQueueReset();
}
