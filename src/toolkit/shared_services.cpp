// The temporary view, the units factor, marker sets, polyline conversion and the byte exchange.
#include "toolkit/shared_services.h"

#include "ads.h"
#include "object_api.h"

const wchar_t* const kTempViewName = L"__XXX_YYY_ZZZ_VRSTVY__";

namespace {

struct temp_view_state {
    bool saved = false;    // the named view exists
    bool unzoomed = true;  // no zoom since it was saved
    bool regenmode_kept = false;
    resbuf regenmode{};
};
temp_view_state temp_view;

void SetShortVar(const wchar_t* name, short value) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    acedSetVar(name, &rb);
}

}  // namespace

int SaveTempView() {
    temp_view.saved = true;
    temp_view.unzoomed = true;
    SetShortVar(L"CMDECHO", 0);
    acedCommand(RTSTR, L"._VIEW", RTSTR, L"_SAVE", RTSTR, kTempViewName, 0);
    temp_view.regenmode_kept = acedGetVar(L"REGENMODE", &temp_view.regenmode) == RTNORM;
    SetShortVar(L"REGENMODE", 1);
    return 0;
}

int RestoreTempView() {
    if (!temp_view.unzoomed) acedCommand(RTSTR, L"._VIEW", RTSTR, L"_RESTORE", RTSTR, kTempViewName, 0);
    if (temp_view.saved) acedCommand(RTSTR, L"._VIEW", RTSTR, L"_DELETE", RTSTR, kTempViewName, 0);
    temp_view.saved = false;
    temp_view.unzoomed = true;
    // Only a value that was kept goes back: without a saved view there is nothing to give back.
    if (temp_view.regenmode_kept) acedSetVar(L"REGENMODE", &temp_view.regenmode);
    temp_view.regenmode_kept = false;
    return 0;
}

void MarkTempViewZoomed() { temp_view.unzoomed = false; }

void ResetTempView() { temp_view = temp_view_state{}; }

double GetUnitsFactor() {
    resbuf* rb = nullptr;
    const bool millimetres = acedGetSym(L"QX_UNITS_M-MM", &rb) == RTNORM && rb && rb->restype == RTT;
    acutRelRb(rb);
    return millimetres ? 1000.0 : 1.0;
}

int EraseSelSet(ads_name ss) {
    long length = 0;
    if (acedSSLength(ss, &length) == RTNORM) {
        for (long i = 0; i < length; ++i) {
            ads_name ent;
            if (acedSSName(ss, i, ent) == RTNORM) acdbEntDel(ent);
        }
    }
    return acedSSFree(ss);
}

void ConvertLwPolyline(ads_name ent) {
    AcDbObjectId id;
    if (acdbGetObjectId(id, ent) != Acad::eOk) return;
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) != Acad::eOk) return;
    if (AcDbPolyline* light = AcDbPolyline::cast(entity)) {
        AcDb2dPolyline* converted = nullptr;
        if (light->convertTo(converted, true) == Acad::eOk) {
            acdbGetAdsName(ent, converted->objectId());
            converted->close();
            return;  // the lightweight polyline was closed and deleted by the conversion
        }
    }
    entity->close();
}

int ConvertLwPolylinesOfSelection(ads_name ss) {
    long length = 0;
    ads_name converted = {0, 0};
    bool have_set = false;
    if (acedSSLength(ss, &length) == RTNORM) {
        for (long i = 0; i < length; ++i) {
            ads_name ent;
            if (acedSSName(ss, i, ent) != RTNORM) continue;
            ConvertLwPolyline(ent);
            if (acedSSAdd(ent, have_set ? converted : nullptr, converted) == RTNORM) have_set = true;
        }
    }
    const int status = acedSSFree(ss);
    if (!have_set) {
        acedSSAdd(nullptr, nullptr, ss);
        return status;
    }
    long count = 0;
    acedSSLength(converted, &count);
    bool made = false;
    for (long i = 0; i < count; ++i) {
        ads_name ent;
        if (acedSSName(converted, i, ent) == RTNORM && acedSSAdd(ent, made ? ss : nullptr, ss) == RTNORM) made = true;
    }
    acedSSFree(converted);
    return status;
}

int GetBoundaryDragMode() { return 1; }

void SwapMem(void* a, void* b, std::size_t n) {
    auto* pa = static_cast<unsigned char*>(a);
    auto* pb = static_cast<unsigned char*>(b);
    while (n > 0) {
        --n;
        const unsigned char t = pa[n];
        pa[n] = pb[n];
        pb[n] = t;
    }
}
