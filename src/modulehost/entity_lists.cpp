// The entity collector and the deferred entity buffers.
#include "modulehost/entity_lists.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "support/result_buffers.h"

namespace {

enum class Payload { Text, Binary, Value };

// What a group's value holds. Entity names (330-369, 390-399) and binary xdata (1004) keep their own kinds, so a
// list read from the drawing replays intact.
Payload PayloadOf(int code) {
    switch (adsx_valclass(code)) {
        case VC_STRING:
            return Payload::Text;
        case VC_BINARY:
            return Payload::Binary;
        case VC_UNKNOWN:
            return code == 105 || (code >= 999 && code <= 1009) ? Payload::Text : Payload::Value;
        default:
            return Payload::Value;
    }
}

resbuf* CopyGroup(const resbuf* group) {
    resbuf* copy = acutNewRb(group->restype);
    if (!copy) return nullptr;
    switch (PayloadOf(group->restype)) {
        case Payload::Text: {
            const wchar_t* text = group->resval.rstring ? group->resval.rstring : L"";
            const std::size_t size = (std::wcslen(text) + 1) * sizeof(wchar_t);
            copy->resval.rstring = static_cast<wchar_t*>(std::malloc(size));
            if (!copy->resval.rstring) {
                acutRelRb(copy);
                return nullptr;
            }
            std::memcpy(copy->resval.rstring, text, size);
            break;
        }
        case Payload::Binary: {
            const short n = group->resval.rbinary.clen > 0 ? group->resval.rbinary.clen : 0;
            copy->resval.rbinary.clen = n;
            copy->resval.rbinary.buf = static_cast<char*>(std::malloc(n > 0 ? n : 1));
            if (!copy->resval.rbinary.buf) {
                acutRelRb(copy);
                return nullptr;
            }
            if (n > 0) std::memcpy(copy->resval.rbinary.buf, group->resval.rbinary.buf, n);
            break;
        }
        case Payload::Value:
            copy->resval = group->resval;
            break;
    }
    return copy;
}

bool SameNoCase(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (std::towupper(*a) != std::towupper(*b)) return false;
    return *a == *b;
}

resbuf* FindGroup(resbuf* list, int code) {
    for (; list; list = list->rbnext)
        if (list->restype == code) return list;
    return nullptr;
}

const wchar_t* TextOf(const resbuf* list, int code) {
    const resbuf* g = FindGroup(const_cast<resbuf*>(list), code);
    return g && g->resval.rstring ? g->resval.rstring : L"";
}

// The list with a leading -1 group (an empty name) when it has none.
resbuf* WithLeadingName(resbuf* list) {
    if (!list || list->restype == -1) return list;
    resbuf* name = acutNewRb(-1);
    if (!name) return list;
    name->rbnext = list;
    return name;
}

resbuf* NewText(int code, const wchar_t* text) {
    resbuf item{};
    item.restype = static_cast<short>(code);
    item.resval.rstring = const_cast<wchar_t*>(text);
    return CopyGroup(&item);
}

resbuf* NewShort(int code, int value) {
    resbuf* g = acutNewRb(code);
    if (g) g->resval.rint = static_cast<short>(value);
    return g;
}

resbuf* NewLong(int code, int value) {
    resbuf* g = acutNewRb(code);
    if (g) g->resval.rlong = value;
    return g;
}

resbuf* NewReal(int code, double value) {
    resbuf* g = acutNewRb(code);
    if (g) g->resval.rreal = value;
    return g;
}

resbuf* NewPoint(int code, double x, double y, double z) {
    resbuf* g = acutNewRb(code);
    if (!g) return nullptr;
    g->resval.rpoint[0] = x;
    g->resval.rpoint[1] = y;
    g->resval.rpoint[2] = z;
    return g;
}

// Links item after *tail and moves the tail on; a null item (no memory) is passed over.
void Link(resbuf** tail, resbuf* item) {
    if (!item) return;
    (*tail)->rbnext = item;
    *tail = item;
}

// Removes every section from an opening group 102 through its closing group 102; the first group is never taken as
// an opening.
void RemoveSections(resbuf* list) {
    resbuf* before = list;
    while (before && before->rbnext) {
        if (before->rbnext->restype != 102) {
            before = before->rbnext;
            continue;
        }
        resbuf* end = before->rbnext->rbnext;
        while (end && end->restype != 102) end = end->rbnext;
        resbuf* after = end ? end->rbnext : nullptr;
        if (end) end->rbnext = nullptr;
        acutRelRb(before->rbnext);
        before->rbnext = after;
    }
}

// The group before the first one with a code of 1001 or more (xdata), or the last group; null when xdata is first.
resbuf* BeforeXdata(resbuf* list, bool* has_marker) {
    *has_marker = false;
    resbuf* before = nullptr;
    for (resbuf* g = list; g; before = g, g = g->rbnext) {
        if (g->restype >= 1001) return before;
        if (g->restype == -3) {
            *has_marker = true;
            return before;
        }
    }
    return before;
}

// The changes every buffered list gets: 102 sections gone, a -3 before the xdata, and BYLAYER linetype and colour
// when the list names none (so a list lacking both reads 0, 62, 6, ...).
void NormaliseList(resbuf* list) {
    RemoveSections(list);
    bool has_marker = false;
    resbuf* before = BeforeXdata(list, &has_marker);
    if (!has_marker && before && before->rbnext) {
        resbuf* marker = acutNewRb(-3);
        if (marker) {
            marker->rbnext = before->rbnext;
            before->rbnext = marker;
        }
    }
    if (list->restype != 0) return;
    bool has_linetype = false, has_colour = false;
    for (resbuf* g = list; g && g->restype != -3 && g->restype < 1000; g = g->rbnext) {
        has_linetype = has_linetype || g->restype == 6;
        has_colour = has_colour || g->restype == 62;
    }
    for (resbuf* added : {has_linetype ? nullptr : NewText(6, L"BYLAYER"), has_colour ? nullptr : NewShort(62, 256)}) {
        if (!added) continue;
        added->rbnext = list->rbnext;
        list->rbnext = added;
    }
}

void ReleaseChain(list_node*& head, list_node*& tail) {
    while (head) {
        list_node* next = head->next;
        acutRelRb(head->list);
        delete head;
        head = next;
    }
    tail = nullptr;
}

void PushNode(list_node*& head, list_node*& tail, resbuf* list) {
    auto* node = new list_node{nullptr, list};
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
}

}  // namespace

bool IsArchitecturalEntity(const ads_name ent) {
    AcRxDictionary* classes = acrxSysRegistry()->atDictionary(L"ClassDictionary");
    AcRxClass* architectural = classes ? classes->atClass(L"AecDbEntity") : nullptr;
    AcDbObjectId id;
    AcDbObject* object = nullptr;
    if (!architectural || acdbGetObjectId(id, ent) != Acad::eOk ||
        acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return false;
    const bool is = object->isKindOf(architectural);
    object->close();
    return is;
}

resbuf* CopyEntityList(const resbuf* list) {
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    for (; list; list = list->rbnext) {
        resbuf* copy = CopyGroup(list);
        if (!copy) {
            acutRelRb(head);
            return nullptr;
        }
        if (tail)
            tail->rbnext = copy;
        else
            head = copy;
        tail = copy;
    }
    return head;
}

// ---- Collector
// -------------------------------------------------------------------------------------------------------

ent_collector::~ent_collector() {
    ReleaseChain(head, tail);
    for (int i = 0; i < blocks.length(); ++i) acutRelRb(blocks[i]);
}

void ent_collector::Add(resbuf* list) {
    if (list) PushNode(head, tail, WithLeadingName(list));
}

void ent_collector::AddBlockDefinition(const wchar_t* name) {
    if (resbuf* record = acdbTblSearch(L"BLOCK", name, 0)) {
        ads_name ent = {0, 0};
        const resbuf* first = FindGroup(record, -2);
        bool more = first != nullptr;
        if (more) std::memcpy(ent, first->resval.rlname, sizeof(ads_name));
        blocks.append(WithLeadingName(record));
        resbuf* all_apps = acutBuildList(RTSTR, L"*", 0);
        // The definition's entities in order; the walk ends before ENDBLK.
        for (; more; more = acdbEntNext(ent, ent) == RTNORM) {
            if (resbuf* list = acdbEntGetX(ent, all_apps)) blocks.append(WithLeadingName(list));
        }
        acutRelRb(all_apps);
    }
    if (resbuf* end = NewText(0, L"ENDBLK")) blocks.append(WithLeadingName(end));
}

void ent_collector::CollectSelection(const ads_name ss, int nested) {
    long length = 0;
    if (acedSSLength(ss, &length) != RTNORM) return;
    resbuf* all_apps = acutBuildList(RTSTR, L"*", 0);
    for (long i = 0; i < length; ++i) {
        ads_name ent;
        if (acedSSName(ss, i, ent) != RTNORM || IsArchitecturalEntity(ent)) continue;
        resbuf* list = acdbEntGetX(ent, all_apps);
        if (!list) continue;
        Add(list);
        const wchar_t* type = TextOf(list, 0);
        if (SameNoCase(type, L"INSERT")) {
            AddBlockDefinition(TextOf(list, 2));
        } else if (SameNoCase(type, L"LWPOLYLINE")) {
            // Zero bulges up to the first real one are dropped.
            for (resbuf* before = list; before->rbnext;) {
                resbuf* g = before->rbnext;
                if (g->restype != 42) {
                    before = g;
                    continue;
                }
                if (g->resval.rreal != 0.0) break;
                before->rbnext = g->rbnext;
                g->rbnext = nullptr;
                acutRelRb(g);
            }
        }
    }
    acutRelRb(all_apps);
    if (!nested) return;
    const int count = blocks.length();
    for (int i = 0; i < count; ++i) {
        if (!SameNoCase(TextOf(blocks[i], 0), L"INSERT")) continue;
        const wchar_t* name = TextOf(blocks[i], 2);
        bool held = false;
        for (int j = 0; j < blocks.length() && !held; ++j)
            held = SameNoCase(TextOf(blocks[j], 0), L"BLOCK") && SameNoCase(TextOf(blocks[j], 2), name);
        if (!held) AddBlockDefinition(name);
    }
}

resbuf* ent_collector::NextEntity(int first) {
    cursor = first == 1 ? head : cursor ? cursor->next : head;
    return cursor ? cursor->list : nullptr;
}

resbuf* ent_collector::NextBlock(int first) {
    if (first) block_cursor = 0;
    if (block_cursor >= blocks.length() || !blocks[block_cursor]) {
        block_cursor = 0;
        return nullptr;
    }
    return blocks[block_cursor++];
}

// ---- Buffers
// ---------------------------------------------------------------------------------------------------------

void ent_buffer::Push(resbuf* list) {
    if (!list) return;
    NormaliseList(list);
    PushNode(head, tail, list);
}

int ent_buffer::Append(const resbuf* list) {
    if (!list) return RTNORM;
    const wchar_t* type = list->restype == 0 ? TextOf(list, 0) : L"";
    if (pending) {
        if (SameNoCase(type, L"VERTEX")) {
            if (const resbuf* at = FindGroup(const_cast<resbuf*>(list), 10))
                Link(&pending_last, NewPoint(10, at->resval.rpoint[0], at->resval.rpoint[1], 0.0));
            if (const resbuf* bulge = FindGroup(const_cast<resbuf*>(list), 42); bulge && bulge->resval.rreal != 0.0)
                Link(&pending_last, NewReal(42, bulge->resval.rreal));
            return RTNORM;
        }
        // The list that ends the vertices closes the polyline and takes its place.
        int count = 0;
        for (const resbuf* g = pending; g; g = g->rbnext) count += g->restype == 10;
        if (resbuf* g = FindGroup(pending, 90)) g->resval.rlong = count;
        pending_last->rbnext = pending_xdata;
        resbuf* finished = pending;
        pending = pending_last = pending_xdata = nullptr;
        Push(finished);
        return RTNORM;
    }
    if (SameNoCase(type, L"POLYLINE")) {
        pending = pending_last = NewText(0, L"LWPOLYLINE");
        if (!pending) return RTNORM;
        // The common groups: from the second through group 8, then those right after 8 in this order.
        const resbuf* g = list->rbnext;
        const resbuf* layer = FindGroup(const_cast<resbuf*>(list), 8);
        for (; layer && g; g = g->rbnext) {
            Link(&pending_last, CopyGroup(g));
            if (g == layer) {
                g = g->rbnext;
                break;
            }
        }
        if (layer) {
            for (int code : {6, 62, 48, 60, 92}) {
                if (g && g->restype == code) {
                    Link(&pending_last, CopyGroup(g));
                    g = g->rbnext;
                }
            }
            for (; g && g->restype == 310; g = g->rbnext) Link(&pending_last, CopyGroup(g));
        }
        Link(&pending_last, NewText(100, L"AcDbPolyline"));
        Link(&pending_last, NewLong(90, 0));
        resbuf* all = const_cast<resbuf*>(list);
        if (const resbuf* flags = FindGroup(all, 70)) Link(&pending_last, NewShort(70, flags->resval.rint & 0x81));
        if (const resbuf* width = FindGroup(all, 40)) Link(&pending_last, NewReal(43, width->resval.rreal));
        if (const resbuf* at = FindGroup(all, 10)) Link(&pending_last, NewReal(38, at->resval.rpoint[2]));
        if (const resbuf* thickness = FindGroup(all, 39)) Link(&pending_last, NewReal(39, thickness->resval.rreal));
        const resbuf* xdata = list;
        while (xdata && xdata->restype < 1000) xdata = xdata->rbnext;
        pending_xdata = CopyEntityList(xdata);
        return RTNORM;
    }
    Push(CopyEntityList(list));
    return RTNORM;
}

void ent_buffer::Flush() {
    for (list_node* node = head; node; node = node->next) {
        resbuf* list = node->list;
        if (list->restype == 0 && SameNoCase(TextOf(list, 0), L"DIMENSION")) {
            // The host makes a new dimension block.
            for (resbuf* before = list; before->rbnext; before = before->rbnext) {
                if (before->rbnext->restype != 2) continue;
                resbuf* name = before->rbnext;
                before->rbnext = name->rbnext;
                name->rbnext = nullptr;
                acutRelRb(name);
                break;
            }
        }
        acdbEntMake(list);
    }
    Discard();
}

void ent_buffer::Discard() {
    ReleaseChain(head, tail);
    acutRelRb(pending);
    acutRelRb(pending_xdata);
    pending = pending_last = pending_xdata = nullptr;
}

void ent_buffer::Replay(const ent_collector* collector, bool binary) {
    Discard();
    if (!collector) return;
    resbuf* seqend = binary ? acutBuildList(RTDXF0, L"SEQEND", 100, L"AcDbEntity", 8, L"0", 0) : nullptr;
    bool after_insert = false;  // the previous list was an INSERT
    bool attributes = false;    // inside an INSERT's run of ATTRIB lists
    for (const list_node* node = collector->head; node; node = node->next) {
        const resbuf* list = node->list->restype == -1 ? node->list->rbnext : node->list;
        if (!list) continue;
        const wchar_t* type = TextOf(list, 0);
        const bool attrib = SameNoCase(type, L"ATTRIB");
        if (seqend && attributes && !attrib && !SameNoCase(type, L"SEQEND")) Append(seqend);
        attributes = attrib && (attributes || after_insert);
        after_insert = SameNoCase(type, L"INSERT");
        Append(list);
    }
    if (seqend && attributes) Append(seqend);
    acutRelRb(seqend);
}
