// The entity queue: drawing functions queue the entities of one batch, then make them all at once. Block definitions
// are made first (so that a fill queued as an anonymous block exists before the INSERT that places it), then the
// other entities by kind; every made entity is tagged with the group xdata (the group application and a code) and
// the batch is recorded as one part.
//
// EntQueueInit, any number of items, EntQueueFlush, EntQueueFree. One batch is open at a time; the queues are
// module-global.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ads_types.h"
#include "support/grow_array.h"

// Flags of a queued item: bit 0 when the caller's own xdata is chained to the list; the kind in bits 1-4.
enum : std::int16_t {
    kQueueOwnXdata = 1,
    kQueueSimple = 0,
    kQueuePolyline = 2,
    kQueueVertex = 4,
    kQueueSeqend = 6,
    kQueueBlock = 8,
    kQueueEndblk = 16,
    kQueueInsert = 24,
    kQueueKindMask = 30,
};

// One queued entity.
struct ent_queue_item {
    resbuf* list;  // the entity's list, owned by the queue
    resbuf* last;  // its last item: the group xdata is chained after it while the entity is made
    std::int16_t flags;
    std::int32_t block_index;  // an INSERT of a queued block: the index of its BLOCK item in class 0; else -1
    ads_name* made;            // receives the made entity, or null
};

constexpr std::size_t kQueueCodeSize = 33;     // the code of the group xdata: 32 characters and the zero
constexpr std::size_t kLinetypeNameSize = 33;  // a linetype name a check may write back: 32 characters and the zero

// Xdata arguments are chains that begin with a -3 item, or null; the queue takes them over. Points are 3D; the
// elevation replaces their z. The queuing calls answer 0, or -1 when the list cannot be made (reported).
void EntQueueInit();
// Queues a block header (name "*U" when bit 0 of flags marks it anonymous); its index in class 0 goes to index.
int EntQueueBlock(const wchar_t* name, std::int16_t flags, std::int32_t* index);
int EntQueueEndBlk();
int EntQueueInsert(const wchar_t* name, const wchar_t* layer, std::int16_t colour, const ads_point point, double scale,
                   double rotation, std::int32_t block_index, resbuf* xdata);
// A LINE; its linetype is checked (CheckLineType) unless it is BYLAYER. With the lineweight flag it gets the default
// lineweight (370 -3).
int EntQueueLineEx(const ads_point start, const ads_point end, double elevation, const wchar_t* linetype,
                   const wchar_t* layer, std::int16_t colour, int lineweight, resbuf* xdata, ads_name* made);
int EntQueueLine(const ads_point start, const ads_point end, double elevation, const wchar_t* linetype,
                 const wchar_t* layer, std::int16_t colour, resbuf* xdata);
// The ARC from start through a point of it to end. The caller's linetype (a buffer of linetype_size characters) is
// checked in place. -1 also when the three points make no circle.
int EntQueueArcEx(const ads_point start, const ads_point end, const ads_point on_arc, double elevation,
                  wchar_t* linetype, std::size_t linetype_size, const wchar_t* layer, std::int16_t colour,
                  int lineweight, resbuf* xdata, ads_name* made);
int EntQueueArc(const ads_point start, const ads_point end, const ads_point on_arc, double elevation, wchar_t* linetype,
                std::size_t linetype_size, const wchar_t* layer, std::int16_t colour, resbuf* xdata);
int EntQueueSolid(const ads_point corners[4], double elevation, const wchar_t* layer, std::int16_t colour,
                  resbuf* xdata);
int EntQueue3dFace(const ads_point corners[4], std::int16_t edge_flags, const wchar_t* layer, resbuf* xdata);
// A 3D POLYLINE through the points (a grow_array of ads_point); nothing for fewer than 3 points.
int EntQueuePolyline(const grow_array* points, const wchar_t* layer, resbuf* xdata);

// Makes everything queued, tags it with the group xdata and records it as one part. app: a part name to add the
// entities to, an empty buffer (kQueueAppSize characters) that receives the new group's name, or null. When an
// entity is refused the list is printed, "Bad entmake!" reported, and every entity the flush made is erased; no part
// is recorded. RTNORM, or RTERROR.
constexpr std::size_t kQueueAppSize = 20;  // "$" and a handle of up to 16 digits, with the zero
int EntQueueFlush(wchar_t* app, const wchar_t* code);
// Releases every queued list and empties the queues.
void EntQueueFree();

// Makes sure the linetype is loaded: when it is not, the user is told and offered the host's linetype dialog, and a
// linetype still missing becomes "CONTINUOUS" (CELTYPE is then BYLAYER). The text is upper-cased in place.
int CheckLineType(wchar_t* linetype, std::size_t size);
