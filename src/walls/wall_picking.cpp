// Picking a drawn wall by type code and floor.
#include "walls/wall_picking.h"

#include <cwchar>
#include <numbers>
#include <string>

#include "ads.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/layer_states.h"
#include "support/messages.h"
#include "support/prompts.h"
#include "support/tile_sets.h"
#include "toolkit/layer_manager_client.h"
#include "toolkit/shared_services.h"
#include "walls/wall_params.h"
#include "walls/wall_points.h"

namespace {

constexpr double kWindow = 0.009;  // half the side of the crossing window, times the units factor

bool Matches(const ads_name ent, const wchar_t* code) {
    wchar_t app[kPartNameSize] = L"$*";
    const wchar_t* type = JGetEntString(ent, app, 1000);
    return app[0] == L'$' && app[1] != L'*' && std::wcsncmp(type, code, 2) == 0;
}

bool Locked(const wchar_t* layer) { return JGetLayerState(layer) & LAYER_LOCKED; }

// The kind of the picked wall's part: -2 with faces, -3 plan only; -1 when a face layer is locked.
std::int16_t KindOfPart(const ads_name ent) {
    tile_sets sets{};
    if (JGetEntTileSets(ent, &sets) != RTNORM) {
        ERR_AT(ERR_NORMAL, L"Unable init sel. set - only 2D is posible");
        return -3;
    }
    std::int16_t kind = -2;
    long faces = 0;
    ads_name first;
    if (acedSSLength(sets.set[TILE_FACE], &faces) != RTNORM || faces == 0) {
        kind = -3;
    } else if (acedSSName(sets.set[TILE_FACE], 0, first) == RTNORM && Locked(JGetEntLayer(first, 1))) {
        kind = -1;
    }
    JFreeTileSets(&sets);
    return kind;
}

}  // namespace

void FloorCodeOf(const wchar_t* layer, wchar_t* floor) {
    floor[0] = L'\0';
    if (std::wcslen(layer) < 7) return;
    floor[0] = layer[5];
    floor[1] = layer[6];
    floor[2] = L'\0';
}

void CurrentFloorCode(wchar_t* floor) {
    wchar_t base[kLayerBaseSize] = L"";
    floor[0] = L'\0';
    if (InvokeQC_GETVAR_CLAYER(base) == 0) FloorCodeOf(base, floor);
}

int PickWallAt(ads_point point, wchar_t* types, ads_name ent, std::int16_t mode) {
    if (!types || !*types) return RTERROR;
    ads_point snapped;
    if (acedOsnap(point, L"_NEA", snapped) != RTNORM) CopyPoint(point, snapped);
    ads_name candidates{0, 0};
    if (mode == 7) {
        const double d = kWindow * GetUnitsFactor();
        ads_point a, b;
        PolarPoint(snapped, 3 * std::numbers::pi / 4, d, a);
        PolarPoint(snapped, -std::numbers::pi / 4, d, b);
        if (acedSSGet(L"_C", a, b, nullptr, candidates) != RTNORM) return RTERROR;
    }
    long n = 1;
    if (mode == 7) acedSSLength(candidates, &n);
    for (const wchar_t* code = types; code[0] && code[1]; code += 2) {
        for (long i = 0; i < n; ++i) {
            ads_name candidate{ent[0], ent[1]};
            if (mode == 7 && acedSSName(candidates, i, candidate) != RTNORM) continue;
            if (!Matches(candidate, code)) continue;
            CopyPoint(snapped, point);
            if (mode == 7) acedSSFree(candidates);
            wchar_t app[kPartNameSize] = L"$*";
            std::wcsncpy(types, JGetEntString(candidate, app, 1000), kTypeListSize - 1);
            types[kTypeListSize - 1] = L'\0';
            ent[0] = candidate[0];
            ent[1] = candidate[1];
            return RTNORM;
        }
    }
    if (mode == 7) acedSSFree(candidates);
    return RTERROR;
}

int PickWall(wchar_t* types, const wchar_t* other_types, const wchar_t* floor, const wchar_t* prompt,
             const wchar_t* error, ads_name ent, ads_point point, std::int16_t* kind, wchar_t* ucs_floor,
             const wchar_t* keywords) {
    // The texts may come from the message ring, which the messages shown below reuse.
    const std::wstring prompt_text = prompt ? prompt : L"";
    const std::wstring error_text = error ? error : L"";
    const std::wstring keyword_text = keywords ? keywords : L" ";
    for (;;) {
        acedInitGet(0, keyword_text.c_str());
        const int status = EntSelNear(prompt_text.c_str(), ent, point, 1);
        if (status == RTCAN || status == RTKWORD || status == RTNONE || (status == RTERROR && keywords)) return status;
        if (status != RTNORM) continue;
        bool match = PickWallAt(point, types, ent, 9) == RTNORM || PickWallAt(point, types, ent, 7) == RTNORM;
        if (!match && other_types) {
            wchar_t other[kTypeListSize];
            std::wcsncpy(other, other_types, kTypeListSize - 1);
            other[kTypeListSize - 1] = L'\0';
            match = PickWallAt(point, other, ent, 9) == RTNORM || PickWallAt(point, other, ent, 7) == RTNORM;
            if (match) std::wcscpy(types, other);
        }
        wchar_t layer[kEntTextSize];
        std::wcsncpy(layer, JGetEntLayer(ent, 1), kEntTextSize - 1);
        layer[kEntTextSize - 1] = L'\0';
        if (Locked(layer) && wall_params.auto_crossing != 0) {
            ShowError(HGetMessage(2, 3505), nullptr);
            return RTERROR;
        }
        if (!match) {
            if (std::wcsncmp(types, L"02", 2) == 0) RefuseAnswer(error_text.c_str(), nullptr);
            continue;
        }
        wchar_t picked_floor[3];
        FloorCodeOf(layer, picked_floor);
        if (floor && *floor && std::wcscmp(picked_floor, floor) != 0) {
            RefuseAnswer(HGetMessage(2, 2737), nullptr);
            continue;
        }
        if (std::wcslen(layer) >= 9 && layer[7] == L'2' && layer[8] == L'W') continue;
        *kind = KindOfPart(ent);
        if (*kind == -1) {
            ShowError(HGetMessage(2, 3505), nullptr);
            return RTERROR;
        }
        if (ucs_floor && picked_floor[0] && std::wcscmp(picked_floor, ucs_floor) != 0) {
            UcsToWcs(point, point);
            JActivateUcs(picked_floor);
            WcsToUcs(point, point);
            std::wcscpy(ucs_floor, picked_floor);
        }
        return RTNORM;
    }
}
