// Selections over wall groups and the zoom to an arc wall.
#include "sandwich/wall_selection.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>
#include <unordered_set>
#include <vector>

#include "ads.h"
#include "sandwich/solid_fills.h"
#include "support/coordinates.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/result_buffers.h"
#include "support/tile_sets.h"
#include "toolkit/shared_services.h"

namespace {

constexpr double kTolerance = 0.0001;

bool IsSolidHatch(const ads_name ent) {
    return std::wcscmp(JGetEntString(ent, nullptr, RTDXF0), L"HATCH") == 0 &&
           std::wcscmp(JGetEntString(ent, nullptr, 2), L"SOLID") == 0;
}

void StartEmpty(ads_name ss) {
    ss[0] = ss[1] = 0;
    acedSSAdd(nullptr, nullptr, ss);
}

}  // namespace

std::vector<std::wstring> JoinNames(const std::vector<std::wstring>& names, std::size_t limit) {
    std::vector<std::wstring> strings;
    for (const std::wstring& name : names) {
        if (strings.empty() || strings.back().size() + name.size() + 1 > limit) strings.emplace_back();
        if (!strings.back().empty()) strings.back() += L',';
        strings.back() += name;
    }
    return strings;
}

void filter_chain::Add(resbuf* items) {
    if (!items) return;
    if (tail)
        tail->rbnext = items;
    else
        head = items;
    for (tail = items; tail->rbnext;) tail = tail->rbnext;
}

void filter_chain::AddStrings(const std::vector<std::wstring>& strings, int code) {
    if (strings.size() > 1) Add(acutBuildList(-4, L"<OR", 0));
    for (const std::wstring& s : strings)
        Add(code == -3 ? acutBuildList(-3, 1001, s.c_str(), 0) : acutBuildList(code, s.c_str(), 0));
    if (strings.size() > 1) Add(acutBuildList(-4, L"OR>", 0));
}

bool CarriesXdata(const ads_name ent, const wchar_t* app) {
    resbuf apps{nullptr, RTSTR, {}};
    apps.resval.rstring = const_cast<wchar_t*>(app);
    resbuf* data = acdbEntGetX(ent, &apps);
    bool found = false;
    for (const resbuf* rb = data; rb && !found; rb = rb->rbnext) found = rb->restype == 1001;
    acutRelRb(data);
    return found;
}

std::wstring WildcardQuoted(const wchar_t* text) {
    std::wstring quoted;
    for (const wchar_t* p = text; *p; ++p) {
        if (std::wcschr(L"#@.*?~[]-,`", *p)) quoted += L'`';
        quoted += *p;
    }
    return quoted;
}

resbuf* GroupAppFilter(const ads_name ss, resbuf** tail, int* count) {
    *count = 0;
    *tail = nullptr;
    std::vector<std::wstring> names;
    std::unordered_set<std::wstring> seen;
    ads_name ent;
    for (long i = 0; acedSSName(ss, i, ent) == RTNORM; ++i) {
        wchar_t app[kPartNameSize] = L"$*";
        JGetEntString(ent, app, RTDXF0);
        const wchar_t* layer = JGetEntLayer(ent, 0);
        if (std::wcslen(layer) >= 8 && layer[7] == L'2') acedRedraw(ent, 3);
        if (app[0] != L'$' || app[1] == L'*' || !seen.insert(app).second) continue;
        names.push_back(app);
    }
    if (names.empty()) return nullptr;
    const std::vector<std::wstring> strings = JoinNames(names, kFilterTextMax);
    *count = static_cast<int>(strings.size());
    filter_chain chain;
    for (const std::wstring& s : strings) chain.Add(acutBuildList(-3, 1001, s.c_str(), 0));
    *tail = chain.tail;
    return chain.head;
}

resbuf* UnlockedLayerFilter(resbuf** tail) {
    std::vector<std::wstring> names;
    for (resbuf* layer = acdbTblNext(L"LAYER", 1); layer; layer = acdbTblNext(L"LAYER", 0)) {
        const resbuf* name = adsx_assoc(layer, 2);
        const resbuf* flags = adsx_assoc(layer, 70);
        if (name && !(flags && (flags->resval.rint & 4))) names.push_back(WildcardQuoted(name->resval.rstring));
        acutRelRb(layer);
    }
    filter_chain chain;
    chain.AddStrings(JoinNames(names, kFilterTextMax), 8);
    *tail = chain.tail;
    return chain.head;
}

int SelectGroupsOfSelection(const ads_name ss, ads_name out) {
    resbuf* apps_tail = nullptr;
    int count = 0;
    resbuf* apps = GroupAppFilter(ss, &apps_tail, &count);
    if (!apps) return -1;
    filter_chain chain;
    chain.Add(acutBuildList(-4, L"<NOT", -4, L"<OR", RTDXF0, L"VIEWPORT", RTDXF0, L"XREF", RTDXF0, L"XDEF", RTDXF0,
                            L"XDEP", -4, L"OR>", -4, L"NOT>", 0));
    if (count > 1) chain.Add(acutBuildList(-4, L"<OR", 0));
    chain.Add(apps);
    if (count > 1) chain.Add(acutBuildList(-4, L"OR>", 0));
    const int status = acedSSGet(L"_X", nullptr, nullptr, chain.head, out);
    acutRelRb(chain.head);
    return status == RTNORM ? 0 : -1;
}

int SelectEntityGroup(const ads_name ent, ads_name group) {
    wchar_t app[kPartNameSize] = L"$*";
    JGetEntString(ent, app, RTDXF0);
    if (app[0] != L'$' || app[1] == L'*') return -1;
    group[0] = group[1] = 0;
    JGetWholeTileSet(app, group);
    return 0;
}

int SelectWallGroup(const ads_name ent, ads_name group, ads_name strata, wchar_t* group_app, int* pass) {
    if (!group_app[0]) {
        wchar_t app[kPartNameSize] = L"$*";
        JGetEntString(ent, app, RTDXF0);
        if (app[0] != L'$' || app[1] == L'*') return -1;
        std::wcsncpy(group_app, app, kWallGroupAppSize - 1);
        group_app[kWallGroupAppSize - 1] = L'\0';
    }
    ads_name members{0, 0};
    JGetWholeTileSet(group_app, members);
    StartEmpty(group);
    StartEmpty(strata);
    ads_name member;
    for (long i = 0; acedSSName(members, i, member) == RTNORM; ++i) {
        const bool stratum = *pass == 1 ? IsSolidHatch(member) : CarriesXdata(member, L"QX_WS1");
        acedSSAdd(member, stratum ? strata : group, stratum ? strata : group);
    }
    int status = 0;
    if (*pass == 1) {
        ads_name first;
        if (acedSSName(strata, 0, first) != RTNORM) {
            status = 1;
        } else {
            short colour = 256;
            JGetEntShort(first, nullptr, 62, &colour);
            SetSolidColor(colour);
            for (long i = 0; acedSSName(members, i, member) == RTNORM; ++i) {
                if (std::wcscmp(JGetEntString(member, nullptr, RTDXF0), L"HATCH") == 0) acdbEntDel(member);
            }
            *pass = 2;
        }
    }
    acedSSFree(members);
    return status;
}

int ZoomToWallGroup(const wall_model* model, int edge) {
    const model_edge* edges = Edges(*model);
    if (edge < 0 || edge >= model->edges.count || edges[edge].centre == -1) return -1;
    const double* c = PoolPoint(edges[edge].centre);
    double lo[2] = {c[0], c[1]}, hi[2] = {c[0], c[1]};
    const auto take = [&](const double* p) {
        for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    };
    for (int e = edge; e < model->edges.count && edges[e].wall == edges[edge].wall; ++e) {
        take(PoolPoint(edges[e].start));
        take(PoolPoint(edges[e].second));
        if (edges[e].third == -1 || edges[e].centre == -1) continue;
        take(PoolPoint(edges[e].third));
        const double* centre = PoolPoint(edges[e].centre);
        const double* s = PoolPoint(edges[e].start);
        const double* t = PoolPoint(edges[e].third);
        const double radius = std::hypot(s[0] - centre[0], s[1] - centre[1]);
        double a1 = std::atan2(s[1] - centre[1], s[0] - centre[0]);
        double a2 = std::atan2(t[1] - centre[1], t[0] - centre[0]);
        JNormAngle(&a1);
        JNormAngle(&a2);
        if (a2 < a1) a2 += 2 * std::numbers::pi;
        for (int q = 0; q < 8; ++q) {
            const double a = q * std::numbers::pi / 2;
            if (a < a1 || a > a2) continue;
            const double p[2] = {centre[0] + radius * std::cos(a), centre[1] + radius * std::sin(a)};
            take(p);
        }
    }
    resbuf dir{};
    if (acedGetVar(L"VIEWDIR", &dir) == RTNORM) {
        ads_point world;
        JTransPoint(dir.resval.rpoint, 0, world);
        ads_point origin{0, 0, 0}, world_origin;
        JTransPoint(origin, 0, world_origin);
        for (int k = 0; k < 3; ++k) world[k] -= world_origin[k];
        if (std::fabs(world[0]) > kTolerance || std::fabs(world[1]) > kTolerance)
            acedCommand(RTSTR, L"._PLAN", RTSTR, L"_WORLD", 0);
    }
    MarkTempViewZoomed();
    const double w = hi[0] - lo[0], h = hi[1] - lo[1];
    ads_point a{lo[0] - w / 2, lo[1] - h / 2, 0}, b{hi[0] + w / 2, hi[1] + h / 2, 0};
    WcsToUcs(a, a);
    WcsToUcs(b, b);
    acedCommand(RTSTR, L"._ZOOM", RTSTR, L"_WINDOW", RTPOINT, a, RTPOINT, b, 0);
    return 0;
}
