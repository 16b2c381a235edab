// Selections by type and extended data.
#include "generator/xdata_selection.h"

#include <string>

#include "generator/ads_utilities.h"
#include "generator/gen_messages.h"
#include "support/result_buffers.h"

namespace {

const wchar_t kTagApp[] = L"QX_DD";

void NoSet(ads_name ss) { ss[0] = ss[1] = 0; }

// Runs through the members of a set, handing each to `visit` (which answers 0 to fail); 0 after the message of a set
// or member that cannot be read.
template <typename Visit>
int ForEachMember(const ads_name ss, Visit visit) {
    long length = 0;
    if (acedSSLength(ss, &length) != RTNORM) return GenMessageFail(MSG_CANNOT_READ, L"");
    for (long i = 0; i < length; ++i) {
        ads_name ent;
        if (acedSSName(ss, i, ent) != RTNORM) return GenMessageFail(MSG_CANNOT_READ, L"");
        if (!visit(ent)) return 0;
    }
    return 1;
}

// Adds the entity to a set made before; 0 after its message.
int AddTo(const ads_name ent, ads_name ss) {
    ads_name result;
    return acedSSAdd(ent, ss, result) == RTNORM ? 1 : GenMessageFail(MSG_CANNOT_ADD, L"");
}

// A new empty set; 0 after the message when the host has no room for it.
int NewSet(ads_name ss) {
    if (acedSSAdd(nullptr, nullptr, ss) == RTNORM) return 1;
    NoSet(ss);
    return GenMessageFail(MSG_CANNOT_ADD, L"");
}

}  // namespace

int SelectAllOfType(const wchar_t* type, const resbuf* filter, ads_name ss, long* count) {
    resbuf* first = adsx_buildlist(nullptr, 0, type, kBuildListEnd);
    *count = 0;
    if (!first) {
        NoSet(ss);
        return 1;
    }
    first->rbnext = const_cast<resbuf*>(filter);
    if (acedSSGet(L"X", nullptr, nullptr, first, ss) != RTNORM || acedSSLength(ss, count) != RTNORM) {
        NoSet(ss);
        *count = 0;
    }
    first->rbnext = nullptr;
    acutRelRb(first);
    return 1;
}

int SelectTaggedEntities(const wchar_t* app, const wchar_t* filter_text, ads_name lines, ads_name faces,
                         ads_name polylines, bool take_lines, bool take_faces, bool take_polylines) {
    resbuf* tagged = adsx_buildlist(nullptr, -3, 1001, app, kBuildListEnd);
    const struct {
        const wchar_t* type;
        std::int64_t* ss;
        bool take;
    } kinds[] = {
        {L"LINE", lines, take_lines}, {L"3DFACE", faces, take_faces}, {L"POLYLINE", polylines, take_polylines}};
    // Without its filter a selection would take every entity of the type.
    int answer = tagged ? 1 : GenMessageFail(MSG_NO_MEMORY, L"");
    for (const auto& kind : kinds) {
        NoSet(kind.ss);
        if (!kind.take || !answer) continue;
        long count;
        SelectAllOfType(kind.type, tagged, kind.ss, &count);
        if (filter_text && *filter_text && count > 0) answer = NarrowByXdataText(filter_text, kTagApp, kind.ss, &count);
    }
    acutRelRb(tagged);
    return answer;
}

int NarrowByXdataText(const wchar_t* filter_text, const wchar_t* app, ads_name ss, long* count) {
    const std::wstring wanted = filter_text ? filter_text : L"";
    ads_name narrowed;
    *count = 0;
    if (!NewSet(narrowed)) return 0;
    const int read = ForEachMember(ss, [&](const ads_name ent) {
        std::wstring text;
        return GetXdataText(ent, app, text) && text.find(wanted) != std::wstring::npos ? AddTo(ent, narrowed) : 1;
    });
    if (!read) {
        acedSSFree(narrowed);
        return 0;
    }
    acedSSFree(ss);
    ss[0] = narrowed[0];
    ss[1] = narrowed[1];
    acedSSLength(ss, count);
    return 1;
}

int SplitByXdataKind(const ads_name source, ads_name kind3, ads_name kind4, ads_name kind5) {
    std::int64_t* sets[3] = {kind3, kind4, kind5};
    for (std::int64_t* ss : sets) NoSet(ss);
    long length;
    if (acedSSLength(source, &length) != RTNORM) return 0;
    const bool made = NewSet(kind3) && NewSet(kind4) && NewSet(kind5);
    const int split = made && ForEachMember(source, [&](const ads_name ent) {
                          std::wstring text;
                          if (!GetXdataText(ent, kTagApp, text) || text.empty() || text[0] < L'3' || text[0] > L'5')
                              return 1;
                          return AddTo(ent, sets[text[0] - L'3']);
                      });
    // A split that fails leaves no half-filled sets behind.
    for (std::int64_t* ss : sets) {
        if (split) continue;
        if (ss[0] != 0) acedSSFree(ss);
        NoSet(ss);
    }
    return split;
}
