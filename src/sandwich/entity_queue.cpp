// The entity queue: five queues by class, made blocks first, tagged with the group xdata and recorded as one part.
#include "sandwich/entity_queue.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "ads.h"
#include "object_api.h"
#include "support/alerts.h"
#include "support/db_support.h"
#include "support/err.h"
#include "support/part_recording.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/result_buffers.h"
#include "text_conversion.h"
#include "toolkit/shared_services.h"
#include "walls/segment_record.h"

namespace {

// Classes: 0 everything queued inside a block definition, 1 INSERT, 2 polylines, 3 3DFACE, 4 LINE, ARC and SOLID.
constexpr int kClasses = 5;
constexpr std::int32_t kQueueGrow = 50;

struct queue_state {
    grow_array queues[kClasses] = {};
    // Has two uses: while queuing, it sends every item to class 0; during a flush, it tells
    // MakeOne that class 0 is being made.
    bool inside_block = false;
    // EntQueueFlush sets this before the first GroupXdata call, which reads it.
    wchar_t code[kQueueCodeSize] = L"";
    ent_queue_item* header = nullptr;  // the BLOCK item being made during a flush
};
queue_state queue;

void ReportAt(int line, const wchar_t* text) {
    err_file = L"PENTHAN";
    err_line = line;
    Err(ERR_FATAL, text);
}
// A macro, so that __LINE__ is the line of the failing check and not one inside ReportAt.
#define REPORT(text) ReportAt(__LINE__, text)

ent_queue_item* Items(int cls) { return static_cast<ent_queue_item*>(queue.queues[cls].data); }

resbuf* LastItem(resbuf* list) {
    while (list && list->rbnext) list = list->rbnext;
    return list;
}

// Queues a list in class cls (class 0 while a block is open), with the caller's xdata chained to it.
int Enqueue(int cls, resbuf* list, std::int16_t kind, resbuf* xdata, std::int32_t block_index = -1,
            ads_name* made = nullptr, std::int32_t* index = nullptr) {
    // Callers pass the result of acutBuildList unchecked and rely on this test. The xdata already
    // belongs to the queue here, so it is released on failure.
    if (!list) {
        acutRelRb(xdata);
        REPORT(L"Low memory");
        return -1;
    }
    ent_queue_item item{list, nullptr, kind, block_index, made};
    if (xdata) {
        LastItem(list)->rbnext = xdata;
        item.flags |= kQueueOwnXdata;
    }
    // Taken after the xdata is chained, so that it points to the true end of the list, where
    // MakeOne hangs the group xdata.
    item.last = LastItem(list);
    // Inside a block all kinds share one queue, which keeps the contents in calling order between
    // BLOCK and ENDBLK.
    if (queue.inside_block) cls = 0;
    grow_array& q = queue.queues[cls];
    // Lets a queue work that EntQueueInit has not prepared.
    if (q.grow == 0) q.grow = kQueueGrow;
    const int at = ArrayAdd(&q, sizeof item, &item);
    if (at < 0) {
        // The caller's xdata is part of the list by now and is released with it.
        acutRelRb(list);
        REPORT(L"Low memory");
        return -1;
    }
    if (index) *index = at;
    return 0;
}

void AtElevation(const ads_point p, double elevation, ads_point out) {
    out[0] = p[0];
    out[1] = p[1];
    out[2] = elevation;
}

resbuf* GroupXdata(const wchar_t* app) { return acutBuildList(-3, 1001, app, 1000, queue.code, 0); }

// The text of group 2 of a list, or null.
resbuf* NameItem(resbuf* list) { return adsx_assoc(list, 2); }

// Erases the main entities made after the marker.
void EraseEntsAfter(const ads_name marker) {
    // The ids are collected before anything is erased, so the erasing does not disturb the walk
    // through the drawing.
    AcDbObjectIdArray ids;
    if (!CollectEntsAfter(marker, ids)) return;
    for (int i = 0; i < ids.length(); ++i) {
        ads_name ent;
        if (acdbGetAdsName(ent, ids[i]) == Acad::eOk) acdbEntDel(ent);
    }
}

// What one flush carries from item to item. With a given part name the group exists from the
// start; otherwise the first finished entity outside a block supplies it.
struct flush_state {
    resbuf* group = nullptr;  // the group xdata once there is one
    wchar_t app[kQueueAppSize] = L"";
    bool failed = false;
};

// Makes one item; false when the host refused it.
bool MakeOne(ent_queue_item& item, flush_state& f) {
    // The kind must be compared as a whole, not bit by bit: kQueueInsert (24) contains the bits of
    // both kQueueBlock (8) and kQueueEndblk (16). An INSERT with its own xdata has flags 25, and
    // 25 & 30 gives 24.
    const int kind = item.flags & kQueueKindMask;
    int made = RTERROR;
    if (kind == kQueueBlock) {
        // Remembered until ENDBLK succeeds: the ENDBLK branch needs the header's list for the
        // name, and a failed flush uses it to see that a definition is still open.
        queue.header = &item;
        made = acdbEntMake(item.list);
        if (made != RTNORM) queue.header = nullptr;
    } else if (kind == kQueueEndblk) {
        if (!queue.header) {
            REPORT(L"Missing block header!");
            return false;
        }
        made = acdbEntMake(item.list);
        // For a completed definition acdbEntMake answers RTKWORD and leaves the block's name to be
        // fetched with acedGetInput. An anonymous block gets its real name only now, so "*U" in
        // the queued header is replaced by, say, "*U12", from where later INSERT items copy it.
        if (made == RTKWORD) {
            wchar_t name[kInputTextMax];
            resbuf* name_item = NameItem(queue.header->list);
            if (acedGetInput(name) != RTNORM) {
                REPORT(L"Bad getinput!");
            } else if (!name_item) {
                REPORT(L"No NAMETAG!");
            } else {
                std::free(name_item->resval.rstring);
                name_item->resval.rstring = wcsdup(name);
            }
            // RTKWORD means success for ENDBLK, so it is turned into the value that the common
            // check below expects.
            made = RTNORM;
        }
        if (made == RTNORM) queue.header = nullptr;
    } else if (kind == kQueueVertex) {
        // Vertices get no group xdata; the polyline's header carries it.
        made = acdbEntMake(item.list);
    } else {
        // An INSERT of a queued block takes its name from the BLOCK item, whatever name it was
        // queued with. This needs class 0 to have been made first.
        if (kind == kQueueInsert && item.block_index >= 0) {
            resbuf* target = NameItem(item.list);
            resbuf* source =
                item.block_index < queue.queues[0].count ? NameItem(Items(0)[item.block_index].list) : nullptr;
            if (!target || !source) {
                REPORT(L"No NAMETAG!");
                return false;
            }
            std::free(target->resval.rstring);
            // A separate copy, because the BLOCK list and the INSERT list are each released on
            // their own.
            target->resval.rstring = wcsdup(source->resval.rstring);
        }
        if (queue.inside_block || f.group) {
            // The group xdata goes after the list while it is made; the caller's -3 item serves both.
            item.last->rbnext = f.group && (item.flags & kQueueOwnXdata) ? f.group->rbnext : f.group;
            made = acdbEntMake(item.list);
            // Unhooked at once: the group chain is shared by all items, and releasing this list
            // must not release it too.
            item.last->rbnext = nullptr;
        } else {
            // No group exists yet, so this entity is made untagged. Its handle then names the
            // group (handle 1A3 gives "$1A3"), and the xdata is added to it by acdbEntMod.
            made = acdbEntMake(item.list);
            ads_name last;
            // A POLYLINE header is not yet an entity in the drawing; it becomes one when SEQEND is
            // made. The header is therefore passed over, and its SEQEND comes through here, when
            // acdbEntLast returns the finished polyline.
            if (made == RTNORM && kind != kQueuePolyline && acdbEntLast(last) == RTNORM) {
                wchar_t handle[kHandleTextSize];
                adsx_enthandle(last, handle);
                acutSPrintf(f.app, kQueueAppSize, L"$%s", handle);
                acdbRegApp(f.app);
                f.group = GroupXdata(f.app);
                resbuf* mod = acutBuildList(-1, last, 0);
                if (mod) mod->rbnext = f.group;
                if (!mod || acdbEntMod(mod) != RTNORM) REPORT(L"Bad entmod!");
                // Detached before mod is released, since f.group goes on to tag the following
                // items.
                if (mod) mod->rbnext = nullptr;
                acutRelRb(mod);
            }
        }
    }
    if (made != RTNORM) {
        adsx_printlist(item.list);
        REPORT(L"Bad entmake!");
        return false;
    }
    // acdbEntLast finds main entities only, so nothing is reported back for items inside a
    // definition.
    if (item.made && !queue.inside_block) acdbEntLast(*item.made);
    return true;
}

}  // namespace

// Frees first, so a batch left over from an earlier run cannot mix with the new one.
void EntQueueInit() {
    EntQueueFree();
    for (grow_array& q : queue.queues) q.grow = kQueueGrow;
}

void EntQueueFree() {
    for (int cls = 0; cls < kClasses; ++cls) {
        for (int i = 0; i < queue.queues[cls].count; ++i) acutRelRb(Items(cls)[i].list);
        ArrayFree(&queue.queues[cls]);
    }
    queue.inside_block = false;
    queue.header = nullptr;
}

int EntQueueBlock(const wchar_t* name, std::int16_t flags, std::int32_t* index) {
    if (queue.inside_block) {
        REPORT(L"Two block headers!");
        return -1;
    }
    const ads_point origin = {0, 0, 0};
    resbuf* list =
        acutBuildList(RTDXF0, L"BLOCK", 2, (flags & 1) ? L"*U" : name, 70, static_cast<int>(flags), 10, origin, 0);
    // From here on, everything queued goes to class 0 until EntQueueEndBlk is called.
    queue.inside_block = true;
    return Enqueue(0, list, kQueueBlock, nullptr, -1, nullptr, index);
}

int EntQueueEndBlk() {
    const int answer = Enqueue(0, acutBuildList(RTDXF0, L"ENDBLK", 0), kQueueEndblk, nullptr);
    // Cleared only after ENDBLK is queued, so that it closes the contents in class 0.
    queue.inside_block = false;
    return answer;
}

// A block_index of -1 keeps the given name; an index from EntQueueBlock makes the flush replace
// it. The one scale serves all three axes.
int EntQueueInsert(const wchar_t* name, const wchar_t* layer, std::int16_t colour, const ads_point point, double scale,
                   double rotation, std::int32_t block_index, resbuf* xdata) {
    resbuf* list = acutBuildList(RTDXF0, L"INSERT", 8, layer, 62, static_cast<int>(colour), 2, name, 10, point, 41,
                                 scale, 42, scale, 43, scale, 50, rotation, 0);
    return Enqueue(1, list, kQueueInsert, xdata, block_index);
}

int EntQueueLineEx(const ads_point start, const ads_point end, double elevation, const wchar_t* linetype,
                   const wchar_t* layer, std::int16_t colour, int lineweight, resbuf* xdata, ads_name* made) {
    // CheckLineType may rewrite its text, so it works on a copy and the caller's constant string
    // stays as it was.
    wchar_t checked[kLinetypeNameSize];
    std::wcsncpy(checked, linetype, kLinetypeNameSize - 1);
    checked[kLinetypeNameSize - 1] = L'\0';
    if (lstrcmpiW(checked, L"BYLAYER") != 0) CheckLineType(checked, kLinetypeNameSize);
    ads_point a, b;
    AtElevation(start, elevation, a);
    AtElevation(end, elevation, b);
    resbuf* list = acutBuildList(RTDXF0, L"LINE", 8, layer, 6, checked, 62, static_cast<int>(colour), 10, a, 11, b, 0);
    // Added before Enqueue chains the xdata, which has to come after the ordinary groups of the
    // list.
    if (list && lineweight) LastItem(list)->rbnext = acutBuildList(370, -3, 0);
    return Enqueue(4, list, kQueueSimple, xdata, -1, made);
}

int EntQueueLine(const ads_point start, const ads_point end, double elevation, const wchar_t* linetype,
                 const wchar_t* layer, std::int16_t colour, resbuf* xdata) {
    return EntQueueLineEx(start, end, elevation, linetype, layer, colour, 0, xdata, nullptr);
}

int EntQueueArcEx(const ads_point start, const ads_point end, const ads_point on_arc, double elevation,
                  wchar_t* linetype, std::size_t linetype_size, const wchar_t* layer, std::int16_t colour,
                  int lineweight, resbuf* xdata, ads_name* made) {
    CheckLineType(linetype, linetype_size);
    ads_point centre;
    double radius, a1, a2, a3;
    int counter_clockwise;
    if (CircleFrom3Points(start, on_arc, end, centre, radius, a1, a2, a3, counter_clockwise) != 0) {
        // The xdata was handed over with the call, so it is released even though nothing is
        // queued.
        acutRelRb(xdata);
        return -1;
    }
    centre[2] = elevation;
    // An ARC entity always runs counter-clockwise from its start angle to its end angle. For
    // points given clockwise the ends are swapped: from a3 to a1.
    const double from = counter_clockwise ? a1 : a3, to = counter_clockwise ? a3 : a1;
    resbuf* list = acutBuildList(RTDXF0, L"ARC", 6, linetype, 8, layer, 10, centre, 40, radius, 50, from, 51, to, 62,
                                 static_cast<int>(colour), 0);
    if (list && lineweight) LastItem(list)->rbnext = acutBuildList(370, -3, 0);
    return Enqueue(4, list, kQueueSimple, xdata, -1, made);
}

int EntQueueArc(const ads_point start, const ads_point end, const ads_point on_arc, double elevation, wchar_t* linetype,
                std::size_t linetype_size, const wchar_t* layer, std::int16_t colour, resbuf* xdata) {
    return EntQueueArcEx(start, end, on_arc, elevation, linetype, linetype_size, layer, colour, 0, xdata, nullptr);
}

// Corners are passed on in the given order. A SOLID joins its second corner to the fourth, so
// corners listed around the outline would give a bow-tie; the caller must give the third and
// fourth crosswise.
int EntQueueSolid(const ads_point corners[4], double elevation, const wchar_t* layer, std::int16_t colour,
                  resbuf* xdata) {
    ads_point c[4];
    for (int i = 0; i < 4; ++i) AtElevation(corners[i], elevation, c[i]);
    resbuf* list = acutBuildList(RTDXF0, L"SOLID", 8, layer, 62, static_cast<int>(colour), 10, c[0], 11, c[1], 12, c[2],
                                 13, c[3], 0);
    return Enqueue(4, list, kQueueSimple, xdata);
}

// Unlike the solid, the face takes no elevation and keeps the z of each corner.
int EntQueue3dFace(const ads_point corners[4], std::int16_t edge_flags, const wchar_t* layer, resbuf* xdata) {
    resbuf* list = acutBuildList(RTDXF0, L"3DFACE", 8, layer, 62, 256, 10, corners[0], 11, corners[1], 12, corners[2],
                                 13, corners[3], 70, static_cast<int>(edge_flags), 0);
    return Enqueue(3, list, kQueueSimple, xdata);
}

int EntQueuePolyline(const grow_array* points, const wchar_t* layer, resbuf* xdata) {
    if (points->count < 3) {
        acutRelRb(xdata);
        return 0;
    }
    const ads_point origin = {0, 0, 0};
    resbuf* header = acutBuildList(RTDXF0, L"POLYLINE", 8, layer, 62, 256, 66, 1, 10, origin, 70, 8, 0);
    // Header, vertices and SEQEND must stay adjacent, as the host accepts them only as one
    // sequence. Four points queue six items. Class 2 receives nothing but polylines, so no other
    // kind can come between.
    if (Enqueue(2, header, kQueuePolyline, xdata) != 0) return -1;
    const ads_point* p = static_cast<const ads_point*>(points->data);
    for (int i = 0; i < points->count; ++i) {
        resbuf* vertex = acutBuildList(RTDXF0, L"VERTEX", 8, layer, 10, p[i], 70, 32, 0);
        if (Enqueue(2, vertex, kQueueVertex, nullptr) != 0) return -1;
    }
    return Enqueue(2, acutBuildList(RTDXF0, L"SEQEND", 8, layer, 0), kQueueSeqend, nullptr);
}

int EntQueueFlush(wchar_t* app, const wchar_t* code) {
    std::wcsncpy(queue.code, code ? code : L"", kQueueCodeSize - 1);
    queue.code[kQueueCodeSize - 1] = L'\0';
    queue.header = nullptr;
    flush_state f;
    // Decides how the batch is tagged: with a given name the contents of block definitions are
    // tagged too, while otherwise class 0 is made before any group exists and stays untagged.
    const bool given = app && app[0];
    if (given) {
        acdbRegApp(app);
        f.group = GroupXdata(app);
    }
    ads_name marker_set = {0, 0}, marker = {0, 0};
    const ads_point origin = {0, 0, 0};
    // A helper entity is made first, so that acdbEntLast has an entity to return even in an empty
    // drawing. Everything after it belongs to this batch.
    MakeEntForDragg(marker_set, origin);
    acdbEntLast(marker);

    // Class 0 must come first, because the INSERT items of class 1 read the block names it
    // produces.
    for (int cls = 0; cls < kClasses && !f.failed; ++cls) {
        queue.inside_block = cls == 0;
        // The loop goes on through the class after a failure, only to reach the ENDBLK of a
        // definition still open.
        for (int i = 0; i < queue.queues[cls].count; ++i) {
            ent_queue_item& item = Items(cls)[i];
            if (!f.failed && MakeOne(item, f)) continue;
            f.failed = true;
            // After a failure nothing more is made, but a definition the host holds open is closed.
            if (queue.header && (item.flags & kQueueKindMask) == kQueueEndblk) {
                acdbEntMake(item.list);
                queue.header = nullptr;
            }
        }
    }
    queue.inside_block = false;

    int answer = RTNORM;
    if (f.failed) {
        EraseEntsAfter(marker);
        answer = RTERROR;
    } else if (f.group) {
        // A given name adds the entities to that part; otherwise a new part is made under the name
        // built from the first handle. A flush that made no group records nothing.
        const wchar_t* part = given ? app : f.app;
        const int recorded = given ? AddNewEntsToPart(part, marker) : MakePartFromNewEnts(part, marker);
        if (recorded != 0) answer = RTERROR;
        // Only an empty buffer is filled, and it must hold kQueueAppSize characters.
        if (app && !given) std::wcscpy(app, f.app);
    }
    acutRelRb(f.group);
    // The helper entity is erased on success and on failure alike; its status becomes the answer
    // only when all else went well.
    const int erased = EraseSelSet(marker_set);
    return answer == RTNORM ? erased : answer;
}

int CheckLineType(wchar_t* linetype, std::size_t size) {
    ads_name record;
    // A linetype already loaded leaves the text untouched; upper-casing happens only on the way to
    // the message.
    if (acdbTblObjName(L"LTYPE", linetype, record) == RTNORM) return 0;
    CharUpperW(linetype);
    wchar_t first[3 * kHMessageSize + kLinetypeNameSize];
    acutSPrintf(first, std::size(first), L"%s%s%s", HGetMessage(2, 90), linetype, HGetMessage(2, 91));
    AlertDialog(first, HGetMessage(2, 92));
    acedCommand(RTSTR, L"._ddltype", 0);
    // Looks again, because the user may have loaded the linetype in the dialog. If not, the caller
    // still gets a usable name.
    if (acdbTblObjName(L"LTYPE", linetype, record) != RTNORM) {
        std::wcsncpy(linetype, L"CONTINUOUS", size - 1);
        linetype[size - 1] = L'\0';
    }
    // Done whether the linetype was loaded or replaced, since the user can also change the current
    // linetype in that dialog.
    resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = const_cast<wchar_t*>(L"BYLAYER");
    acedSetVar(L"CELTYPE", &rb);
    return 0;
}
