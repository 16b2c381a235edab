// The sandwich toolbox's LISP functions.
#include "sandwich/toolbox.h"

#include <cwchar>

#include "ads.h"
#include "document_manager.h"
#include "sandwich/arc_strata.h"
#include "sandwich/bands.h"
#include "sandwich/sandwich_command.h"
#include "sandwich/strata_edits.h"
#include "sandwich/strata_joint.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_model.h"
#include "support/messages.h"
#include "support/parts.h"
#include "support/value_helpers.h"
#include "toolkit/hatch_lines.h"

namespace {

// The CMDECHO of the open bracket (brackets are not nested).
resbuf saved_cmdecho{};

void ToolboxUndoBegin() {
    HatchSetWarned(0);
    acedGetVar(L"CMDECHO", &saved_cmdecho);
    resbuf zero{nullptr, RTSHORT, {}};
    zero.resval.rint = 0;
    acedSetVar(L"CMDECHO", &zero);
    acedCommand(RTSTR, L"._UNDO", RTSTR, L"_group", 0);
}

void ToolboxUndoEnd(bool failed) {
    acedCommand(RTSTR, L"._UNDO", RTSTR, L"_end", 0);
    if (failed) acedCommand(RTSTR, L"._U", 0);
    acedSetVar(L"CMDECHO", &saved_cmdecho);
}

// The solid fill of a rebuilt group drawn again from the first entity of its part.
void RedrawGroupSolid(const wchar_t* group_app) {
    ads_name part{0, 0}, first;
    GetPartSetForWrite(group_app, part);
    if (acedSSName(part, 0, first) == RTNORM) RedrawWallsOneLayer(first);
    if (part[0] || part[1]) acedSSFree(part);
}

// The entity of the first argument; false (and "incorrect input") without one.
bool EntityArgument(ads_name ent) {
    const resbuf* args = acedGetArgs();
    if (JCheckRbTypes(args, 1, RTENAME) != RTNORM) {
        acutPrintf(L"incorrect input");
        return false;
    }
    ent[0] = args->resval.rlname[0];
    ent[1] = args->resval.rlname[1];
    return true;
}

std::int32_t Rebuild(ads_name ent) {
    acDocManager->disableDocumentActivation();
    ToolboxUndoBegin();
    wchar_t group_app[kWallGroupAppSize] = L"";
    if (RebuildGroupLoop(ent, group_app) == 2 && (ent[0] || ent[1])) RedrawGroupSolid(group_app);
    ToolboxUndoEnd(false);
    acDocManager->enableDocumentActivation();
    return 1;
}

}  // namespace

int RebuildGroupLoop(ads_name ent, wchar_t* group_app) {
    std::int32_t pass = 0;
    int answer = PUPDATE_make(ent, group_app, &pass);
    while (answer == 0 && pass <= 0) {
        ++pass;
        answer = PUPDATE_make(ent, group_app, &pass);
    }
    return pass;
}

std::int32_t qx0571() {
    acDocManager->disableDocumentActivation();
    ToolboxUndoBegin();
    RemoveStrata();
    ToolboxUndoEnd(false);
    acDocManager->enableDocumentActivation();
    return 1;
}

std::int32_t qx0577() {
    ads_name ent{0, 0};
    return Rebuild(ent);
}

std::int32_t qx_upd_lay() {
    ads_name ent;
    if (!EntityArgument(ent)) return RTERROR;
    return Rebuild(ent);
}

std::int32_t qx_upd_sol() {
    ads_name ent;
    if (!EntityArgument(ent)) return RTERROR;
    acDocManager->disableDocumentActivation();
    RedrawWallsOneLayer(ent);
    acDocManager->enableDocumentActivation();
    return 1;
}

namespace {

std::int32_t CutWallStrata(int with_hatch) {
    acDocManager->disableDocumentActivation();
    ToolboxUndoBegin();
    const int selected = SelectWallStrata(with_hatch);
    ToolboxUndoEnd(selected != 0);
    acDocManager->enableDocumentActivation();
    return 1;
}

// The optional list-file argument of a band function (at most 512 characters).
std::int32_t Band(int packing) {
    wchar_t list_file[513] = L"";
    const resbuf* args = acedGetArgs();
    if (args && args->restype == RTSTR) {
        std::wcsncpy(list_file, args->resval.rstring, 512);
        list_file[512] = L'\0';
    }
    acDocManager->disableDocumentActivation();
    ToolboxUndoBegin();
    const int answer = InsulationBand(packing, list_file);
    ToolboxUndoEnd(answer != 0);
    acDocManager->enableDocumentActivation();
    return 1;
}

}  // namespace

std::int32_t qx0578() { return Band(0); }
std::int32_t qx0579() { return Band(1); }

std::int32_t qx0572() {
    acDocManager->disableDocumentActivation();
    ToolboxUndoBegin();
    bool failed = true;
    ads_name strata{0, 0};
    acedPrompt(HGetMessage(2, 3574));
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, strata) == RTNORM) {
        ArcCutBegin();
        failed = ExtendStrataToLine(strata) != 0;
        ArcCutEnd();
        acedSSFree(strata);
    }
    ToolboxUndoEnd(failed);
    acDocManager->enableDocumentActivation();
    return 1;
}

std::int32_t qx0573() { return CutWallStrata(0); }
std::int32_t qx0575() { return CutWallStrata(1); }

std::int32_t qx0574() {
    acDocManager->disableDocumentActivation();
    ToolboxUndoBegin();
    ads_name strata{0, 0};
    acedPrompt(HGetMessage(2, 3574));
    bool failed = false;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, strata) == RTNORM) {
        // The border cuts every stratum of the walls met (on unlocked layers): a wall whose boundary lines were cut
        // and whose fills ran on through the border would be left half edited, whatever the selection held.
        ads_name whole{0, 0};
        const bool widened = SelectGroupStrata(strata, whole, 1) == 0;
        // A border not given takes back what its pick changed (a converted polyline).
        failed = CutStrataByBorder(widened ? whole : strata, 0) != 0;
        if (widened) acedSSFree(whole);
        acedSSFree(strata);
    }
    ToolboxUndoEnd(failed);
    acDocManager->enableDocumentActivation();
    return 1;
}

// The undo group opens before document switching is disabled.
std::int32_t qx0576() {
    ToolboxUndoBegin();
    acDocManager->disableDocumentActivation();
    JoinStrataLoop();
    ToolboxUndoEnd(false);
    acDocManager->enableDocumentActivation();
    return 1;
}
