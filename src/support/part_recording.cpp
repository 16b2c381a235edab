// Recording parts: the dictionary store first, the handle list when it refuses.
#include "support/part_recording.h"

#include "ads.h"
#include "support/handle_lists.h"
#include "support/parts.h"

int MakePartFromNewEnts(const wchar_t* part, const ads_name marker) {
    if (MakePartFromEntsAfter(part, marker) == 1) return 0;
    return StoreNewEntsInList(part, marker);
}

int AddNewEntsToPart(const wchar_t* part, const ads_name marker) {
    if (AddEntsAfterToPart(part, marker, 1) == 1) return 0;
    grow_array list{0, 0, 5, nullptr};
    int status = 0;
    if (ReadHandleList(part, &list) == 1) {
        // A part whose xrecord refused the new members moves whole into the list, so that readers, who take the
        // xrecord when there is one, find the old members and the new ones together.
        const bool had_xrecord = ReadPartHandles(part, &list) == 1;
        status = ExtendHandleList(part, &list, marker);
        if (had_xrecord && status == 0) RemovePart(part);
    } else {
        ads_name ss{0, 0};
        if (SsgetByPartApp(part, ss) == 0) {
            status = WriteHandleListFromSet(part, ss);
            acedSSFree(ss);
        }
    }
    ArrayFree(&list);
    return status;
}

int WriteHandleListFromSet(const wchar_t* part, const ads_name ss) {
    if (SetPartFromSet(part, ss) == 1) return 0;
    return StoreSetInList(part, ss);
}

int WriteHandleListFromHandles(const wchar_t* part, const grow_array* handles) {
    if (MakePartFromHandles(part, handles) == 1) return 0;
    return StoreHandlesInList(part, handles);
}

int WriteHandleListFromEnames(const wchar_t* part, const grow_array* names) {
    if (MakePartFromEnames(part, names) == 1) return 0;
    return StoreEnamesInList(part, names);
}

int ReadHandleList(const wchar_t* part, grow_array* list) {
    if (PartExists(part)) return 1;
    return ReadHandleListItems(part, list);
}
