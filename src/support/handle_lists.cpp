// Handle lists on APPID records, the older store of parts: reading and expanding them, collecting the handles of
// new entities, and writing lists with runs of consecutive handles closed by "<" items.
#include "support/handle_lists.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "ads.h"
#include "support/err.h"
#include "support/handles.h"
#include "support/result_buffers.h"
#include "text_conversion.h"

namespace {

using HandleItem = wchar_t[kHandleItemSize];

constexpr const wchar_t* kListApp = L"QXHK_HANDLE";
// Runs longer than this are not counted through handle by handle: the drawing's entities in the range are looked up
// instead, so a damaged run such as "1", "<FFFFFFFFFFFF" costs one walk of the drawing.
constexpr std::uint64_t kRunCountMax = 100000;

// State of CollectHandle.
bool skip_subentities = false;
bool all_mode = false;

void CopyItem(HandleItem item, const wchar_t* text) {
    std::size_t n = std::wcslen(text);
    if (n > kHandleItemSize - 1) n = kHandleItemSize - 1;
    std::wmemcpy(item, text, n);
    item[n] = L'\0';
}

bool AddItem(grow_array* list, const wchar_t* text) {
    HandleItem item;
    CopyItem(item, text);
    return ArrayAdd(list, sizeof(HandleItem), item) >= 0;
}

const HandleItem* Items(const grow_array* list) { return static_cast<const HandleItem*>(list->data); }

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// A handle text of 1 to 16 hexadecimal digits as its value.
bool ParseHandle(const wchar_t* text, std::uint64_t& value) {
    const std::size_t n = std::wcslen(text);
    if (n == 0 || n > 16) return false;
    value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) return false;
        value = value * 16 + static_cast<std::uint64_t>(d);
    }
    return true;
}

// The value as the host writes handles: upper case, no leading zeros.
void FormatHandle(std::uint64_t value, wchar_t (&text)[17]) {
    wchar_t digits[17];
    int n = 0;
    do {
        digits[n++] = L"0123456789ABCDEF"[value % 16];
        value /= 16;
    } while (value);
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = L'\0';
}

const wchar_t* StringOf(const resbuf* chain, short code) {
    for (const resbuf* rb = chain; rb; rb = rb->rbnext)
        if (rb->restype == code) return rb->resval.rstring;
    return nullptr;
}

// Calls visit(data) for the entity of the handle when it exists and is not erased.
template <class Visit>
void VisitHandle(const wchar_t* text, Visit& visit) {
    ads_name ent;
    if (acdbHandEnt(text, ent) != RTNORM) return;
    resbuf* data = acdbEntGet(ent);
    if (!data) return;
    visit(ent, data);
    acutRelRb(data);
}

// The handles after first up to last, both as values; short runs one by one, long ones by a walk of the drawing.
template <class Visit>
void VisitRun(std::uint64_t first, std::uint64_t last, Visit& visit) {
    if (last <= first) return;
    if (last - first <= kRunCountMax) {
        for (std::uint64_t h = first + 1; h <= last && h > first; ++h) {
            wchar_t text[17];
            FormatHandle(h, text);
            VisitHandle(text, visit);
        }
        return;
    }
    std::vector<std::pair<std::uint64_t, std::wstring>> found;
    ads_name ent;
    for (int status = acdbEntNext(nullptr, ent); status == RTNORM; status = acdbEntNext(ent, ent)) {
        resbuf* data = acdbEntGet(ent);
        const wchar_t* handle = StringOf(data, 5);
        std::uint64_t value = 0;
        if (handle && ParseHandle(handle, value) && value > first && value <= last) found.emplace_back(value, handle);
        acutRelRb(data);
    }
    std::sort(found.begin(), found.end());
    for (const auto& [value, text] : found) VisitHandle(text.c_str(), visit);
}

// Calls visit(ent, data) for every listed entity that exists, runs written out. 0, or -1 when a run without a
// start was met (reported; its last handle is read as a plain item).
template <class Visit>
int WalkList(const grow_array* list, Visit visit) {
    int status = 0;
    bool have_previous = false;
    std::uint64_t previous = 0;
    for (int i = 0; i < list->count; ++i) {
        const wchar_t* item = Items(list)[i];
        if (item[0] == L'<') {
            std::uint64_t last = 0;
            if (!have_previous) {
                ERR_AT(ERR_FATAL, L"Unexpected interval!");
                status = -1;
                VisitHandle(item + 1, visit);
            } else if (ParseHandle(item + 1, last)) {
                VisitRun(previous, last, visit);
            }
            have_previous = false;
            continue;
        }
        have_previous = ParseHandle(item, previous);
        VisitHandle(item, visit);
    }
    return status;
}

// The handles of the entities made after the marker: the marker's own sub-entities are passed over, then every
// entity goes through CollectHandle.
void CollectNewHandles(const ads_name marker, grow_array* list) {
    resbuf* marker_data = marker ? acdbEntGet(marker) : nullptr;
    CollectHandle(marker_data, nullptr);
    acutRelRb(marker_data);
    bool leading = true;
    ads_name ent;
    for (int status = acdbEntNext(marker, ent); status == RTNORM; status = acdbEntNext(ent, ent)) {
        resbuf* data = acdbEntGet(ent);
        if (!data) continue;
        if (leading) {
            const wchar_t* type = StringOf(data, 0);
            if (type && acutWcMatch(type, L"VERTEX,ATTRIB,SEQEND") == RTNORM) {
                acutRelRb(data);
                continue;
            }
            // The marker's sub-entities are behind us: its group 66 no longer applies.
            leading = false;
            CollectHandle(nullptr, nullptr);
        }
        CollectHandle(data, list);
        acutRelRb(data);
    }
}

// Builds and stores the part's list; 0, or -1 when it could not be written.
int StoreList(const wchar_t* part, const grow_array* list) {
    resbuf* chain = BuildHandleList(part, list);
    if (!chain) return -1;
    const int status = StoreHandleList(chain);
    acutRelRb(chain);
    return status;
}

// The set's handles in all mode, in set order; false when the set cannot be read.
bool CollectSetHandles(const ads_name ss, grow_array* list) {
    long n = 0;
    if (acedSSLength(ss, &n) != RTNORM) return false;
    CollectHandle(nullptr, list);
    ads_name ent;
    for (long i = 0; i < n; ++i) {
        if (acedSSName(ss, i, ent) != RTNORM) continue;
        resbuf* data = acdbEntGet(ent);
        if (data) CollectHandle(data, list);
        acutRelRb(data);
    }
    return true;
}

int CompareItems(const void* a, const void* b) {
    return CompareHandles(static_cast<const wchar_t*>(a), static_cast<const wchar_t*>(b));
}

bool IsDigitsOnly(const wchar_t* text) {
    for (; *text; ++text)
        if (*text < L'0' || *text > L'9') return false;
    return true;
}

}  // namespace

int StoreNewEntsInList(const wchar_t* part, const ads_name marker) {
    grow_array list{0, 0, 5, nullptr};
    CollectNewHandles(marker, &list);
    const int status = StoreList(part, &list);
    ArrayFree(&list);
    return status;
}

int ExtendHandleList(const wchar_t* part, grow_array* list, const ads_name marker) {
    ExpandHandleList(list);
    CollectNewHandles(marker, list);
    return StoreList(part, list);
}

int StoreSetInList(const wchar_t* part, const ads_name ss) {
    grow_array list{0, 0, 5, nullptr};
    int status = -1;
    if (CollectSetHandles(ss, &list)) {
        SortHandles(&list);
        status = StoreList(part, &list);
    }
    ArrayFree(&list);
    return status;
}

int StoreHandlesInList(const wchar_t* part, const grow_array* handles) {
    grow_array list{0, 0, 5, nullptr};
    for (int i = 0; i < handles->count; ++i) AddItem(&list, Items(handles)[i]);
    SortHandles(&list);
    const int status = StoreList(part, &list);
    ArrayFree(&list);
    return status;
}

int StoreEnamesInList(const wchar_t* part, const grow_array* names) {
    grow_array list{0, 0, 5, nullptr};
    CollectHandle(nullptr, &list);
    const auto* items = static_cast<const ads_name*>(names->data);
    for (int i = 0; i < names->count; ++i) {
        resbuf* data = acdbEntGet(items[i]);
        if (data) CollectHandle(data, &list);
        acutRelRb(data);
    }
    SortHandles(&list);
    const int status = StoreList(part, &list);
    ArrayFree(&list);
    return status;
}

int AddSetToHandleList(const wchar_t* part, const ads_name ss) {
    grow_array list{0, 0, 5, nullptr};
    const int status = CollectSetHandles(ss, &list) ? StoreList(part, &list) : -1;
    ArrayFree(&list);
    return status;
}

int ReadHandleListItems(const wchar_t* part, grow_array* list) {
    ads_name record;
    if (acdbTblObjName(L"APPID", part, record) != RTNORM) {
        ERR_AT(ERR_FATAL, L"No appid entry: %s!", part);
        return 0;
    }
    resbuf apps{};
    apps.restype = RTSTR;
    apps.resval.rstring = const_cast<wchar_t*>(kListApp);
    resbuf* data = acdbEntGetX(record, &apps);
    const resbuf* rb = data;
    while (rb && rb->restype != 1001) rb = rb->rbnext;
    const int found = rb != nullptr;
    if (rb) {
        if (list->grow <= 0) list->grow = 5;
        for (rb = rb->rbnext; rb && rb->restype == 1000; rb = rb->rbnext) AddItem(list, rb->resval.rstring);
    }
    acutRelRb(data);
    return found;
}

int ExpandHandleRuns(const grow_array* list, ads_name ss) {
    const int status = WalkList(list, [&](const ads_name ent, const resbuf*) {
        long n = 0;
        if (acedSSLength(ss, &n) == RTNORM)
            acedSSAdd(ent, ss, ss);
        else
            acedSSAdd(ent, nullptr, ss);
    });
    return status;
}

void ExpandHandleList(grow_array* list) {
    grow_array expanded{0, 0, 50, nullptr};
    WalkList(list, [&](const ads_name, const resbuf* data) {
        const wchar_t* handle = StringOf(data, 5);
        if (handle) AddItem(&expanded, handle);
    });
    ArrayFree(list);
    *list = expanded;
}

int CollectHandle(const resbuf* data, grow_array* handles) {
    if (!handles) {
        all_mode = false;
        const resbuf* follows = adsx_assoc(const_cast<resbuf*>(data), 66);
        skip_subentities = follows && follows->resval.rint != 0;
        return 0;
    }
    if (!data) {
        all_mode = true;
        skip_subentities = false;
        return 0;
    }
    if (skip_subentities && !all_mode) {
        const wchar_t* type = StringOf(data, 0);
        if (type && std::wcscmp(type, L"SEQEND") == 0) skip_subentities = false;
        return 0;
    }
    const wchar_t* handle = StringOf(data, 5);
    if (!handle) {
        ERR_AT(ERR_FATAL, L"No handle!");
        return -1;
    }
    if (handles->grow <= 0) handles->grow = 5;
    AddItem(handles, handle);
    const resbuf* follows = adsx_assoc(const_cast<resbuf*>(data), 66);
    if (follows) skip_subentities = follows->resval.rint != 0;
    return 0;
}

resbuf* BuildHandleList(const wchar_t* part, const grow_array* handles) {
    ads_name record;
    if (acdbTblObjName(L"APPID", part, record) != RTNORM) {
        ERR_AT(ERR_FATAL, L"No appid entry: %s!", part);
        return nullptr;
    }
    resbuf* chain = acdbEntGet(record);
    if (!chain) {
        ERR_AT(ERR_FATAL, L"Empty appid entry: %s!", part);
        return nullptr;
    }
    if (handles->count == 0) return chain;
    resbuf* tail = chain;
    while (tail->rbnext) tail = tail->rbnext;
    const HandleItem* items = Items(handles);
    bool ok = adsx_buildlist(&tail, -3, 1001, kListApp, 1000, items[0], kBuildListEnd) != nullptr;
    // A run: its first handle is written; held counts the consecutive handles after it, the last of them in held_last.
    int held = 0;
    const wchar_t* held_last = nullptr;
    auto close_run = [&] {
        if (held >= 2) {
            std::wstring item = std::wstring(L"<") + held_last;
            ok = ok && adsx_buildlist(&tail, 1000, item.c_str(), kBuildListEnd);
        } else if (held == 1) {
            ok = ok && adsx_buildlist(&tail, 1000, held_last, kBuildListEnd);
        }
        held = 0;
    };
    for (int i = 1; ok && i < handles->count; ++i) {
        const wchar_t* previous = items[i - 1];
        // The successor as JHandleAdd writes it (lower case): only a text of digits can match the host's handle.
        std::uint64_t value = 0;
        const bool continues = IsDigitsOnly(items[i]) && ParseHandle(previous, value) &&
                               std::wcscmp(JHandleAdd(previous, 1), items[i]) == 0;
        if (continues) {
            ++held;
            held_last = items[i];
            continue;
        }
        close_run();
        ok = ok && adsx_buildlist(&tail, 1000, items[i], kBuildListEnd);
    }
    close_run();
    if (!ok) {
        acutRelRb(chain);
        ERR_AT(ERR_FATAL, L"Low memory");
        return nullptr;
    }
    return chain;
}

int StoreHandleList(const resbuf* chain) {
    acdbRegApp(kListApp);
    if (acdbEntMod(chain) != RTNORM) {
        ERR_AT(ERR_FATAL, L"Bad entmod!");
        return -1;
    }
    return 0;
}

int CompareHandles(const wchar_t* a, const wchar_t* b) {
    const std::size_t la = std::wcslen(a), lb = std::wcslen(b);
    const std::size_t width = la > lb ? la : lb;
    const std::wstring pa = std::wstring(width - la, L'0') + a;
    const std::wstring pb = std::wstring(width - lb, L'0') + b;
    const int order = lstrcmpiW(pa.c_str(), pb.c_str());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void SortHandles(grow_array* handles) {
    if (handles->count < 2) return;
    std::qsort(handles->data, static_cast<std::size_t>(handles->count), sizeof(HandleItem), CompareItems);
}

int SsgetByPartApp(const wchar_t* part, ads_name ss) {
    ss[0] = ss[1] = 0;
    resbuf* tail = nullptr;
    resbuf* filter = adsx_buildlist(&tail, -3, 1001, part, kBuildListEnd);
    if (!filter) {
        ERR_AT(ERR_FATAL, L"Low memory");
        return -1;
    }
    const int status = acedSSGet(L"_X", nullptr, nullptr, filter, ss);
    acutRelRb(filter);
    if (status == RTNORM) return 0;
    ss[0] = ss[1] = 0;
    return -1;
}
