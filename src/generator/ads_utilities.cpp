// ADS services of the generator.
#include "generator/ads_utilities.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "generator/gen_messages.h"
#include "support/result_buffers.h"

namespace {

// The end of the arguments, or of the list they began with.
bool AtEnd(const resbuf* cursor) { return !cursor || cursor->restype == RTLE; }

// The cursor's item when it has the type; otherwise the message of a missing or mistyped argument.
const resbuf* TakeArgument(resbuf** cursor, short type, const wchar_t* type_name) {
    if (AtEnd(*cursor)) {
        GenMessageFail(MSG_ARG_MISSING, L"");
        return nullptr;
    }
    if ((*cursor)->restype != type) {
        GenMessageFail(MSG_ARG_TYPE, type_name);
        return nullptr;
    }
    const resbuf* item = *cursor;
    *cursor = item->rbnext;
    return item;
}

double RealVariable(const wchar_t* name) {
    resbuf value{};
    return acedGetVar(name, &value) == RTNORM && value.restype == RTREAL ? value.resval.rreal : 0;
}

}  // namespace

int ArgsBegin(resbuf** cursor, resbuf** list, int list_flag) {
    *list = *cursor = acedGetArgs();
    if (!*list) return GenMessageFail(MSG_ARG_MISSING, L"");
    if (!list_flag) return 1;
    if ((*list)->restype != RTLB) return GenMessageFail(MSG_ARG_TYPE, L"RTLB");
    *cursor = (*list)->rbnext;
    return 1;
}

int ArgTakeString(resbuf** cursor, std::wstring& text) {
    const resbuf* item = TakeArgument(cursor, RTSTR, L"RTSTR");
    if (!item) return 0;
    text = item->resval.rstring ? item->resval.rstring : L"";
    return 1;
}

int ArgTakeEname(resbuf** cursor, ads_name ent) {
    const resbuf* item = TakeArgument(cursor, RTENAME, L"RTENAME");
    if (!item) return 0;
    ent[0] = item->resval.rlname[0];
    ent[1] = item->resval.rlname[1];
    return 1;
}

int EnsureAppId(const wchar_t* app) {
    if (resbuf* entry = acdbTblSearch(L"APPID", app, 0)) {
        acutRelRb(entry);
        return 1;
    }
    if (acdbRegApp(app) != RTNORM) return GenMessageFail(MSG_CANNOT_REG, app);
    return 1;
}

int EnsureHandles() {
    resbuf value{};
    if (acedGetVar(L"HANDLES", &value) == RTNORM && value.restype == RTSHORT && value.resval.rint != 0) return 1;
    wchar_t command[kGenMessageSize], answer[kGenMessageSize];
    const bool fetched = GenFetchMessage(L"QXADS03", 88, command) && GenFetchMessage(L"QXADS03", 89, answer);
    return fetched && acedCommand(RTSTR, command, RTSTR, answer, RTNONE) == RTNORM ? 1 : 0;
}

int MakeStampName(std::wstring& name) {
    const double v = RealVariable(L"TDUSRTIMER") + RealVariable(L"TDUPDATE") + std::rand();
    unsigned long long n =
        static_cast<unsigned long long>(v) + static_cast<unsigned long long>((v - std::floor(v)) * 1e8);
    static const wchar_t kDigits[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::wstring digits;
    do {
        digits.insert(digits.begin(), kDigits[n % 36]);
        n /= 36;
    } while (n != 0);
    name = L"$" + digits;
    return 1;
}

int PointsToResbufs(int count, const double* points, resbuf** chain) {
    *chain = nullptr;
    if (count < 1) return 0;
    resbuf* tail = nullptr;
    for (int i = 0; i < count; ++i) {
        resbuf* item = adsx_buildlist(&tail, RT3DPOINT, &points[3 * i], kBuildListEnd);
        if (!item) {
            acutRelRb(*chain);
            *chain = nullptr;
            return GenMessageFail(MSG_NO_MEMORY, L"");
        }
        if (!*chain) *chain = item;
    }
    return 1;
}

int DeleteEntity(const ads_name ent) {
    if (resbuf* data = acdbEntGet(ent)) {
        acutRelRb(data);
        acdbEntDel(ent);
    }
    return 1;
}

int DeleteSelection(const ads_name ss) {
    long length = 0;
    if (acedSSLength(ss, &length) != RTNORM) return GenMessageFail(MSG_CANNOT_READ, L"");
    for (long i = 0; i < length; ++i) {
        ads_name ent;
        if (acedSSName(ss, i, ent) != RTNORM) return GenMessageFail(MSG_CANNOT_READ, L"");
        DeleteEntity(ent);
    }
    acedSSFree(ss);
    return 1;
}

int GetEntityValue(const ads_name ent, int code, ads_u_val* value) {
    resbuf* data = acdbEntGet(ent);
    const resbuf* item = adsx_assoc(data, static_cast<short>(code));
    short type;
    const bool copied = item && adsx_rbvalue(item, &type, value) == RTNORM;
    acutRelRb(data);
    if (item && !copied) GenMessageFail(MSG_NO_MEMORY, L"");
    return copied ? 1 : 0;
}

int GetXdataText(const ads_name ent, const wchar_t* app, std::wstring& text) {
    resbuf* xdata = adsx_appxdata(ent, app);
    const resbuf* item = adsx_assoc(xdata, 1000);
    if (item) text = item->resval.rstring ? item->resval.rstring : L"";
    acutRelRb(xdata);
    return item ? 1 : 0;
}

int GetEntityText(const ads_name ent, int code, std::wstring& text) {
    resbuf* data = acdbEntGet(ent);
    const resbuf* item = adsx_assoc(data, static_cast<short>(code));
    const bool found = item && adsx_valclass(code) == VC_STRING;
    if (found) text = item->resval.rstring ? item->resval.rstring : L"";
    acutRelRb(data);
    return found ? 1 : 0;
}

int FindCharPositions(const wchar_t* text, wchar_t c, int* positions, int capacity) {
    int found = 0;
    for (int i = 0; text[i]; ++i) {
        if (text[i] != c) continue;
        if (found < capacity) positions[found] = i;
        ++found;
    }
    return found;
}
