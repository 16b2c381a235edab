// Copy of walls to the foundation plan.
#include "foundations/wall_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "ads.h"
#include "support/alerts.h"
#include "support/coordinates.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/part_recording.h"
#include "support/prompts.h"
#include "support/result_buffers.h"
#include "support/tile_sets.h"
#include "toolkit/layer_manager_client.h"
#include "walls/segment_record.h"
#include "walls/wall_points.h"

namespace {

const wchar_t* const kCopiedTypes =
    L"00 01 02 05 06 07 09 10 11 12 13 15 16 17 19 20 24 26 28 120 121 122 123 124 125 126 127 128 129 130 131";

resbuf* AllXdata(const ads_name ent) {
    resbuf apps{nullptr, RTSTR, {}};
    apps.resval.rstring = const_cast<wchar_t*>(L"*");
    return acdbEntGetX(ent, &apps);
}

std::wstring LayerOf(const resbuf* data) {
    for (; data; data = data->rbnext) {
        if (data->restype == 8) return data->resval.rstring;
    }
    return L"";
}

void ReplaceText(resbuf* rb, const wchar_t* text) {
    std::free(rb->resval.rstring);
    rb->resval.rstring = ::wcsdup(text);
}

struct opening {
    ads_name ent;
    int number;
    ads_point a, b;
};

}  // namespace

int InvokeQC014B(const wchar_t* a, const wchar_t* b) {
    resbuf* args = acutBuildList(RTSTR, L"qc014b", RTSTR, a, RTSTR, b, 0);
    if (!args) {
        ERR_AT(ERR_FATAL, L"Out of memory!");
        return -1;
    }
    resbuf* result = nullptr;
    const int status = acedInvoke(args, &result);
    acutRelRb(args);
    const bool answered = status == RTNORM && result && result->restype != RTNIL;
    acutRelRb(result);
    if (status != RTNORM) ERR_AT(ERR_NORMAL, L"Unable to invoke 'qc014b'!");
    return answered ? 0 : -1;
}

void AskCopyFloor(wchar_t (&floor)[3]) {
    floor[0] = L'\0';
    for (;;) {
        wchar_t text[kInputTextMax] = L"";
        if (GetStringDef(HGetMessage(2, 1), L"", text) != RTNORM) return;
        if (std::wcslen(text) == 2) {
            std::wcscpy(floor, text);
            return;
        }
        if (text[0]) continue;
        wchar_t base[kLayerBaseSize] = L"";
        InvokeQC_GETVAR_CLAYER(base);
        const std::wstring current(base);
        if (InvokeQC_DO_UCS() != 0) {
            ERR_AT(ERR_FATAL, L"Function 'ads_invoke' failed!");
            return;
        }
        wchar_t chosen[kLayerBaseSize] = L"";
        InvokeQC_GETVAR_CLAYER(chosen);
        if (std::wcslen(chosen) >= 7) {
            floor[0] = chosen[5];
            floor[1] = chosen[6];
            floor[2] = L'\0';
        }
        if (current.size() >= 7) JActivateUcs(current.substr(5, 2).c_str());
        return;
    }
}

int GetPartTypeCode(const ads_name ent, wchar_t* part, std::size_t part_size, const wchar_t* list) {
    resbuf* data = AllXdata(ent);
    int found = -1;
    for (const resbuf* rb = data; rb; rb = rb->rbnext) {
        if (rb->restype != 1001 || rb->resval.rstring[0] != L'$') continue;
        const resbuf* code = rb->rbnext;
        if (code && code->restype == 1000) {
            std::wstring type = code->resval.rstring;
            type = type.substr(0, type.find(L'-'));
            const std::wstring words = std::wstring(L" ") + list + L" ";
            if (!type.empty() && words.find(L" " + type + L" ") != std::wstring::npos) {
                std::wcsncpy(part, rb->resval.rstring, part_size - 1);
                part[part_size - 1] = L'\0';
                found = 0;
            }
        }
        break;
    }
    acutRelRb(data);
    return found;
}

void FilterOpenings(ads_name ss) {
    long n = 0;
    acedSSLength(ss, &n);
    std::vector<opening> openings;
    std::vector<std::vector<long>> unused;
    for (long i = n - 1; i >= 0; --i) {
        ads_name e;
        if (acedSSName(ss, i, e) != RTNORM) continue;
        resbuf* data = AllXdata(e);
        bool op = false, ww = false, arc = false;
        int number = 0;
        opening o{{e[0], e[1]}, 0, {0, 0, 0}, {0, 0, 0}};
        double radius = 0, from = 0, to = 0;
        for (const resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 0) arc = std::wcscmp(rb->resval.rstring, L"ARC") == 0;
            if (rb->restype == 10) CopyPoint(rb->resval.rpoint, o.a);
            if (rb->restype == 11) CopyPoint(rb->resval.rpoint, o.b);
            if (rb->restype == 40) radius = rb->resval.rreal;
            if (rb->restype == 50) from = rb->resval.rreal;
            if (rb->restype == 51) to = rb->resval.rreal;
            if (rb->restype == 1001 && std::wcsncmp(rb->resval.rstring, L"QX_OP", 5) == 0 &&
                std::wcscmp(rb->resval.rstring, L"QX_OP_ER") != 0) {
                op = true;
                const resbuf* v = rb->rbnext;
                if (v && (v->restype == 1070 || v->restype == 1071))
                    number = v->restype == 1070 ? v->resval.rint : static_cast<int>(v->resval.rlong);
                if (v && v->restype == 1000) number = static_cast<int>(std::wcstol(v->resval.rstring, nullptr, 10));
            }
            if (rb->restype == 1001 && std::wcscmp(rb->resval.rstring, L"QX_WW") == 0) ww = true;
        }
        acutRelRb(data);
        if (!op) continue;
        if (ww) {
            acedSSDel(e, ss);
            continue;
        }
        if (arc) {
            const ads_point centre = {o.a[0], o.a[1], o.a[2]};
            PolarPoint(centre, from, radius, o.a);
            PolarPoint(centre, to, radius, o.b);
        }
        o.number = number;
        openings.push_back(o);
    }
    if (openings.size() <= 2) return;
    std::stable_sort(openings.begin(), openings.end(),
                     [](const opening& x, const opening& y) { return x.number == 1 && y.number != 1; });
    ads_point ref;
    MidPointOf(openings[0].a, openings[0].b, ref);
    auto far = std::max_element(openings.begin() + 1, openings.end(), [&](const opening& x, const opening& y) {
        ads_point mx, my;
        MidPointOf(x.a, x.b, mx);
        MidPointOf(y.a, y.b, my);
        return PlanDistance(ref, mx) < PlanDistance(ref, my);
    });
    std::iter_swap(openings.begin() + 1, far);
    for (std::size_t i = 2; i < openings.size(); ++i) acedSSDel(openings[i].ent, ss);
}

void DropStrataLines(ads_name ss) {
    long n = 0;
    acedSSLength(ss, &n);
    for (long i = n - 1; i >= 0; --i) {
        ads_name e;
        if (acedSSName(ss, i, e) != RTNORM) continue;
        resbuf* data = acdbEntGet(e);
        const std::wstring layer = LayerOf(data);
        acutRelRb(data);
        if (layer.size() >= 9 && (layer.compare(7, 2, L"2H") == 0 || layer.compare(7, 2, L"2C") == 0)) acedSSDel(e, ss);
    }
}

namespace {

// One copied entity: layer on the current floor's "2O", points flat in the UCS, BYLAYER; the part's "$" item takes
// the new name, or (the part's first entity) goes with its type code until the new name is known.
bool CopyEntity(const ads_name e, const wchar_t* base, const wchar_t* old_part, wchar_t* new_part,
                std::wstring* old_code) {
    resbuf* data = AllXdata(e);
    if (!data) return false;
    const bool first = new_part[0] == L'\0';
    resbuf head{data, 0, {}};
    for (resbuf* prev = &head; prev->rbnext;) {
        resbuf* rb = prev->rbnext;
        bool drop =
            rb->restype == -1 || rb->restype == 5 || rb->restype == 330 || rb->restype == 6 || rb->restype == 62;
        if (rb->restype == 8 && std::wcslen(rb->resval.rstring) > 8) {
            std::wstring layer = rb->resval.rstring;
            layer[5] = base[5];
            layer[6] = base[6];
            layer[7] = L'2';
            layer[8] = L'O';
            ReplaceText(rb, layer.c_str());
            InvokeQC008E(layer.c_str(), 0, L"", 47);
        }
        if (rb->restype == 10 || rb->restype == 11) {
            ads_point p;
            WcsToUcs(rb->resval.rpoint, p);
            p[2] = 0;
            UcsToWcs(p, rb->resval.rpoint);
        }
        if (rb->restype == 1001 && std::wcscmp(rb->resval.rstring, old_part) == 0) {
            if (first) {
                resbuf* code = rb->rbnext;
                if (code && code->restype == 1000) {
                    *old_code = code->resval.rstring;
                    prev->rbnext = code->rbnext;
                    code->rbnext = nullptr;
                    rb->rbnext = nullptr;
                    acutRelRb(rb);
                    acutRelRb(code);
                    continue;
                }
            } else {
                ReplaceText(rb, new_part);
            }
        }
        if (drop) {
            prev->rbnext = rb->rbnext;
            rb->rbnext = nullptr;
            acutRelRb(rb);
            continue;
        }
        prev = rb;
    }
    data = head.rbnext;
    const bool made = acdbEntMake(data) == RTNORM;
    acutRelRb(data);
    if (!made || !first) return made;
    ads_name last;
    acdbEntLast(last);
    wchar_t handle[kHandleTextSize] = L"";
    adsx_enthandle(last, handle);
    std::swprintf(new_part, kGroupAppSize, L"$%ls", handle);
    acdbRegApp(new_part);
    resbuf* list = acdbEntGet(last);
    resbuf* tail = list;
    while (tail && tail->rbnext) tail = tail->rbnext;
    if (tail && adsx_buildlist(&tail, -3, 1001, new_part, 1000, old_code->c_str(), kBuildListEnd)) acdbEntMod(list);
    acutRelRb(list);
    return true;
}

}  // namespace

void CopyWallsToBasement() {
    wchar_t base[kLayerBaseSize] = L"";
    if (InvokeQC_GETVAR_CLAYER(base) != 0 || std::wcslen(base) < 7) return;
    wchar_t floor[3];
    AskCopyFloor(floor);
    if (!floor[0]) return;
    acutPrintf(L"\n%s:\n", HGetMessage(2, 2));
    wchar_t layers[32];
    std::swprintf(layers, std::size(layers), L"?????%ls2*", floor);
    wchar_t apps[64];
    std::swprintf(apps, std::size(apps), L"%ls,%ls,%ls", L"QX_WW", L"QX_OP*", L"QX_DD");
    resbuf* filter = acutBuildList(-4, L"<and", 8, layers, -3, 1001, apps, -4, L"and>", 0);
    ads_name ss;
    const int status = acedSSGet(nullptr, nullptr, nullptr, filter, ss);
    acutRelRb(filter);
    acutPrintf(L"%s", HGetMessage(2, 1947));
    if (status == RTCAN) return;
    std::vector<std::wstring> parts;
    std::set<std::wstring> seen;
    if (status == RTNORM) {
        long n = 0;
        acedSSLength(ss, &n);
        for (long i = 0; i < n; ++i) {
            ads_name e;
            wchar_t part[kGroupAppSize] = L"";
            if (acedSSName(ss, i, e) == RTNORM && GetPartTypeCode(e, part, kGroupAppSize, kCopiedTypes) == 0 &&
                seen.insert(part).second)
                parts.push_back(part);
        }
        acedSSFree(ss);
    }
    if (parts.empty()) {
        ShowError(HGetMessage(2, 3), nullptr);
        return;
    }
    for (const std::wstring& part : parts) {
        tile_sets sets{};
        if (JGetSeparateTileSet(part.c_str(), &sets) != RTNORM) continue;
        FilterOpenings(sets.set[TILE_PLAN]);
        DropStrataLines(sets.set[TILE_PLAN]);
        const ads_point origin = {0, 0, 0};
        const new_entities_marker marker(origin);
        wchar_t new_part[kGroupAppSize] = L"";
        std::wstring old_code;
        long n = 0;
        acedSSLength(sets.set[TILE_PLAN], &n);
        for (long i = 0; i < n; ++i) {
            ads_name e;
            if (acedSSName(sets.set[TILE_PLAN], i, e) == RTNORM) CopyEntity(e, base, part.c_str(), new_part, &old_code);
        }
        if (new_part[0]) marker.MakePart(new_part);
        JFreeTileSets(&sets);
    }
    InvokeQC014B(L"FN", std::wstring(base).substr(2, 3).c_str());
}
