// The module-global state of the application frame and the sandwich walls.
#include "sandwich/sandwich_module.h"

#include "sandwich/application_frame.h"
#include "sandwich/bands.h"
#include "sandwich/composition.h"
#include "sandwich/entity_queue.h"
#include "sandwich/face_sides.h"
#include "sandwich/openings.h"
#include "sandwich/wall_model.h"

void ResetSandwichModule() {
    ResetApplicationFrame();
    ResetCompositions();
    ResetWallModel();
    FreeOpenings();
    ResetFaceSides();
    ResetBands();
    EntQueueFree();
}
