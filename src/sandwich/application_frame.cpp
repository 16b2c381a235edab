// Drawing callbacks and the per-drawing initialisation of Qx058.
#include "sandwich/application_frame.h"

#include <set>

#include "ads.h"
#include "dcl.h"
#include "document_manager.h"
#include "object_api.h"
#include "sandwich/composition.h"
#include "support/arc_approximation.h"
#include "support/err.h"
#include "support/help_files.h"
#include "toolkit/default_sets.h"
#include "toolkit/dialog_runner.h"

std::int32_t dcl_file_id = -1;

namespace {

// Drawings whose default sets have been loaded since they were loaded themselves.
std::set<const AcDbDatabase*> defaults_loaded;

AcDbDatabase* WorkingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

}  // namespace

int LoadDialogFile() {
    DlgStackReset();
    wchar_t path[165];
    const wchar_t* file = FindEnvFile(L"QX058.DCL", L"QXK", path) == 1 ? path : L"QX058.DCL";
    if (ads_load_dialog(file, &dcl_file_id) == RTNORM) return 0;
    adsx_printf(L"Unable to open file %s!", L"QX058.DCL");
    return -1;
}

int UnloadDialogFile() {
    ads_unload_dialog(dcl_file_id);
    return 0;
}

void ResetApplicationFrame() {
    dcl_file_id = -1;
    defaults_loaded.clear();
}

std::int32_t OnLoadDwg() {
    AcDbDatabase* database = WorkingDatabase();
    if (!database) return 1;
    LoadDialogFile();
    LoadComposition();
    defaults_loaded.erase(database);
    return 1;
}

std::int32_t OnUnloadDwg() {
    AcDbDatabase* database = WorkingDatabase();
    if (!database) return 1;
    SaveDefaultsOnUnload();
    SaveFreeComposition();
    UnloadDialogFile();
    defaults_loaded.erase(database);
    return 1;
}

std::int32_t OnSaveDwg() {
    if (!WorkingDatabase()) return 1;
    SaveDefaults();
    SaveComposition();
    return 1;
}

// Document activation stays as the caller had it: a command that disabled it keeps it disabled, so that the active
// drawing cannot change under the module-wide state of a running command.
std::int32_t qx058_init() {
    AcDbDatabase* database = WorkingDatabase();
    if (!database) return 1;
    const bool was_enabled = acDocManager->isDocumentActivationEnabled();
    acDocManager->disableDocumentActivation();
    LoadDialogFile();
    if (!defaults_loaded.count(database)) {
        InitDefaults();
        defaults_loaded.insert(database);
    }
    ReadAproxParams();
    LoadComposition();
    if (was_enabled) acDocManager->enableDocumentActivation();
    return 1;
}
