// Entity lists carried between ZuQxModule and its plug-ins, as the host's result-buffer lists: the collector holds
// copies of the entities a command hands to a plug-in with the definitions of the blocks they insert; the buffers
// hold the lists a plug-in passes in until it ends them, and then make them in the drawing in order.
#pragma once

#include <cstdint>

#include "ads.h"
#include "object_api.h"

// Copies a list group by group: texts and binary chunks as new copies (a null text becomes ""), entity names,
// points and numbers as their values.
resbuf* CopyEntityList(const resbuf* list);

// True for an entity of the class "AecDbEntity", when the host knows that class: the architectural extension's
// objects are neither handed to plug-ins nor erased for them. An entity that cannot be opened is not one.
bool IsArchitecturalEntity(const ads_name ent);

struct list_node {
    list_node* next;
    resbuf* list;
};

// The entities handed to one plug-in command and the block definitions they insert. Every list begins with a -1
// group; the collector owns them all.
struct ent_collector {
    list_node* head = nullptr;
    list_node* tail = nullptr;
    AcArray<resbuf*> blocks;        // BLOCK record, its entities, ENDBLK; per INSERT collected
    std::int32_t block_cursor = 0;  // the next block-definition list to hand out
    list_node* cursor = nullptr;    // the entity list handed out last

    ent_collector() = default;
    ent_collector(const ent_collector&) = delete;
    ent_collector& operator=(const ent_collector&) = delete;
    ~ent_collector();

    // Fills the collector from the set: each entity's list with all its xdata, and for each INSERT its block's
    // definition; with nested set, also the blocks those definitions insert (one level).
    void CollectSelection(const ads_name ss, int nested);
    // Appends a list to the entity chain (taking it over); null is ignored.
    void Add(resbuf* list);
    // 1: the first list; other values: the list after the last one handed out. Null at the end, after which the
    // next call starts again at the first list.
    resbuf* NextEntity(int first);
    // Non-zero: from the first block-definition list again; null at the end, after which it starts again.
    resbuf* NextBlock(int first);

private:
    void AddBlockDefinition(const wchar_t* name);
};

// The lists a plug-in passes in, waiting to be made.
struct ent_buffer {
    list_node* head = nullptr;
    list_node* tail = nullptr;
    // The LWPOLYLINE built from an open POLYLINE: the list, its last group, and the POLYLINE's extended data.
    resbuf* pending = nullptr;
    resbuf* pending_last = nullptr;
    resbuf* pending_xdata = nullptr;

    ent_buffer() = default;
    ent_buffer(const ent_buffer&) = delete;
    ent_buffer& operator=(const ent_buffer&) = delete;
    ~ent_buffer() { Discard(); }

    // Buffers a copy of the list (beginning with its group 0); a POLYLINE with its VERTEX lists becomes one
    // LWPOLYLINE. Answers RTNORM always.
    int Append(const resbuf* list);
    // Makes every buffered list in order (results not checked), then discards them.
    void Flush();
    // Releases the buffered lists and an open POLYLINE.
    void Discard();
    // Discards the buffer, then appends the collector's entity lists without their -1 group; binary closes an
    // INSERT's attributes with a SEQEND when the chain does not.
    void Replay(const ent_collector* collector, bool binary);

private:
    void Push(resbuf* list);
};
