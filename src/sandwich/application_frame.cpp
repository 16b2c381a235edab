// Drawing callbacks and the per-drawing initialisation of Qx058.
#include "sandwich/application_frame.h"

#include <map>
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
#include "toolkit/linetype_dialog.h"

std::int32_t dcl_file_id = -1;

namespace {

// Drawings whose default sets have been loaded since they were loaded themselves.
std::set<const AcDbDatabase*> defaults_loaded;
// The dialog file each open drawing loaded last: closing one drawing unloads its own, never another's.
std::map<const AcDbDatabase*, std::int32_t> dialog_files;
// The drawing the module's arc-approximation values were read for, by its last qx058_init. Only that drawing takes
// them back when it is saved or closed: another, or one no command has initialised since it was opened, keeps the
// values it carries.
const AcDbDatabase* arc_division_of = nullptr;

AcDbDatabase* WorkingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

void SaveArcDivision(const AcDbDatabase* database) {
    if (database == arc_division_of) WriteAproxParams();
}

}  // namespace

// The working drawing's dialog file replaces the one it loaded before; the newest serves the module's dialogs.
int LoadDialogFile() {
    DlgStackReset();
    wchar_t path[165];
    const wchar_t* file = FindEnvFile(L"QX058.DCL", L"QXK", path) == 1 ? path : L"QX058.DCL";
    const auto old = dialog_files.find(WorkingDatabase());
    if (old != dialog_files.end()) {
        ads_unload_dialog(old->second);
        dialog_files.erase(old);
    }
    if (ads_load_dialog(file, &dcl_file_id) == RTNORM) {
        dialog_files[WorkingDatabase()] = dcl_file_id;
        return 0;
    }
    dcl_file_id = -1;
    adsx_printf(L"Unable to open file %s!", L"QX058.DCL");
    return -1;
}

// Unloads the working drawing's dialog file; when that was the newest, another open drawing's serves on.
int UnloadDialogFile() {
    const auto own = dialog_files.find(WorkingDatabase());
    if (own == dialog_files.end()) return 0;
    ads_unload_dialog(own->second);
    if (dcl_file_id == own->second) dcl_file_id = -1;
    dialog_files.erase(own);
    if (dcl_file_id == -1 && !dialog_files.empty()) dcl_file_id = dialog_files.begin()->second;
    return 0;
}

void ResetApplicationFrame() {
    dcl_file_id = -1;
    defaults_loaded.clear();
    dialog_files.clear();
    arc_division_of = nullptr;
}

std::int32_t OnLoadDwg() {
    AcDbDatabase* database = WorkingDatabase();
    if (!database) return 1;
    LinetypeQueueReset();
    LoadDialogFile();
    LoadComposition();
    defaults_loaded.erase(database);
    if (arc_division_of == database) arc_division_of = nullptr;
    return 1;
}

std::int32_t OnUnloadDwg() {
    AcDbDatabase* database = WorkingDatabase();
    if (!database) return 1;
    SaveDefaultsOnUnload();
    SaveArcDivision(database);
    SaveFreeComposition();
    UnloadDialogFile();
    defaults_loaded.erase(database);
    if (arc_division_of == database) arc_division_of = nullptr;
    return 1;
}

std::int32_t OnSaveDwg() {
    const AcDbDatabase* database = WorkingDatabase();
    if (!database) return 1;
    SaveComposition();
    SaveDefaults();
    SaveArcDivision(database);
    return 1;
}

// Document activation stays as the caller had it: a command that disabled it keeps it disabled, so that the active
// drawing cannot change under the module-wide state of a running command. The drawing's composition is not read
// again: each drawing keeps its own, loaded with it, and the one the user chose since stays current until another is
// chosen.
std::int32_t qx058_init() {
    AcDbDatabase* database = WorkingDatabase();
    if (!database) return 1;
    const bool was_enabled = acDocManager->isDocumentActivationEnabled();
    acDocManager->disableDocumentActivation();
    LinetypeQueueReset();
    LoadDialogFile();
    if (!defaults_loaded.count(database)) {
        InitDefaults();
        defaults_loaded.insert(database);
    }
    // Values that cannot be read stay as they were, and so do their drawing's.
    if (ReadAproxParams()) arc_division_of = database;
    if (was_enabled) acDocManager->enableDocumentActivation();
    return 1;
}
