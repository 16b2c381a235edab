// Walls chosen by a free selection: one entity per wall group, of the types a command works on.
#include "walls/wall_selection.h"

#include <algorithm>
#include <cwchar>

#include "ads.h"
#include "support/entity_data.h"
#include "support/messages.h"
#include "support/value_helpers.h"

namespace {

// The first accepted entity of each wall group in the selection, the spinner turned once per entity.
std::vector<std::pair<long, long>> WallsOfSelection(const ads_name ss, wall_filter accepts) {
    std::vector<std::pair<long, long>> walls;
    std::vector<std::wstring> groups;
    long n = 0;
    acedSSLength(ss, &n);
    for (long i = 0; i < n; ++i) {
        JShowSpinner(1);
        ads_name ent;
        if (acedSSName(ss, i, ent) != RTNORM) continue;
        wchar_t app[kPartNameSize] = L"$*";
        const std::wstring type = JGetEntString(ent, app, 1000);
        if (app[0] != L'$' || app[1] == L'*') continue;
        if (!accepts(type, JGetEntString(ent, L"QX_WW", 1000))) continue;
        if (std::find(groups.begin(), groups.end(), app) != groups.end()) continue;
        groups.emplace_back(app);
        walls.emplace_back(ent[0], ent[1]);
    }
    return walls;
}

}  // namespace

bool AnyWallType(const std::wstring& type, const wchar_t*) {
    return type == L"00" || type == L"01" || type.starts_with(L"02");
}

int SelectWallGroups(short prompt_message, wall_filter accepts, std::vector<std::pair<long, long>>* walls) {
    for (;;) {
        acutPrintf(L"\n%s:\n", HGetMessage(2, prompt_message));
        ads_name ss;
        const int status = acedSSGet(nullptr, nullptr, nullptr, nullptr, ss);
        if (status != RTNORM) return status;
        acutPrintf(L"%s ", HGetMessage(2, 1947));
        *walls = WallsOfSelection(ss, accepts);
        acedSSFree(ss);
        if (!walls->empty()) return RTNORM;
    }
}
