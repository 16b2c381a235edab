// The module-global state of the support library.
#include "support/support_module.h"

#include "support/arc_approximation.h"
#include "support/handle_lists.h"
#include "support/release_stack.h"
#include "support/result_buffers.h"
#include "support/sibling_binder.h"
#include "support/value_helpers.h"
#include "support/vector_math.h"

void ResetSupportModule() {
    AproxParams = kAproxParamsAtLoad;
    ResetReleaseStack();
    ResetKeycodeReader();
    CollectHandle(nullptr, nullptr);
    ResetSpinner();
    ResetSiblingBinder();
    system_tolerance = kSystemToleranceDefault;
}
