// A foundation segment in plan: one line (or arc) per lateral offset of the cross-section profile, each carrying the
// profile vertices that lie at its offset (QX_BASE data); the corner joins between segments and the joint lines.
#pragma once

#include <cstdint>

#include "ads_types.h"
#include "foundations/basement_params.h"

struct seg_data;
struct resbuf;

// One plan line of a segment. For an arc segment start x holds the start angle and z the radius, end x the end angle.
struct section_node {
    ads_point start;
    ads_point end;
    wchar_t suffix[3];  // the class "1" to "4" while the nodes are built, then the layer suffix
    std::int16_t vertex;
    resbuf* xdata;  // 1001 "QX_BASE" and the triples of the vertices merged into the node
    ads_name ent;
    section_node* next;
};

// Joint bits of the segment flags.
constexpr std::int16_t SEG_BASE_LOWER_HEIGHTS = 0x0100;  // the next profile differs in the height of vertex 0 or 1
constexpr std::int16_t SEG_BASE_UPPER_HEIGHTS = 0x0200;  // ... in another vertex height only
constexpr std::int16_t SEG_BASE_KEEPS_START = 0x0400;    // the corner at the start was solved on this segment
constexpr std::int16_t SEG_BASE_KEEPS_END = 0x0800;      // ... at the end

// The parameters in force for the previous segment, compared with the live ones at each joint.
extern basement_params PreviousBasementParams;

// The values of a fresh load: no layers made yet in the command.
void ResetBasementSegment();

void FreeSectionNodes(seg_data* s);
// Suffix null: forgets the layers made in the command. Otherwise the current layer base and the suffix into name
// (kept unchanged when the base cannot be read: answers -1).
int MakeBasementLayer(const wchar_t* suffix, wchar_t* name);

void BuildBasementSectionNodes(seg_data* s, std::int16_t mode);
void OffsetBasementEdges(seg_data* s, seg_data* previous, std::int16_t mode);
void OffsetBasementArcEdges(seg_data* s);
// The arc input's end of a foundation segment: nodes along the arc, joined to the previous segment.
seg_data* SetArcSegmentEnd(seg_data* s, const ads_point end);
// The straight segment's nodes, joined to the previous segment (mode 2: the rubber band, nothing made or asked).
void JoinBasementSegment(seg_data* s, seg_data* previous, std::int16_t mode);
// The rubber band of a foundation segment: the previous picture taken away, then (unless closing) the segment's plan
// lines to the cursor (along its direction when polar, else snapped by ORTHOMODE) and its joint with the previous one.
void DragBasementSegment(seg_data* s, seg_data* previous, const ads_point cursor, bool polar, bool closing);
// Draws the segment (mode 2 temporary vectors, 5 entities) and the joint with the previous slot; -1 with no run.
int DrawBasement(seg_data* s, std::int16_t mode);
// 0 the same profile, 1 or 2 heights differ (of vertex 0 or 1, of another), 4 different.
int CompareBasementProfiles(const section_node* a, const section_node* b, std::int16_t flags_a, std::int16_t flags_b);
void JoinBasementCorner(seg_data* s, seg_data* other);
void UpdateBasementEdges(const seg_data* neighbour, seg_data* s, std::int16_t mode);
void DrawBasementJoints(seg_data* earlier, seg_data* later, std::int16_t mode);
void DrawBasementJoinLine(const ads_point a, const ads_point b, seg_data* owner, const wchar_t* suffix,
                          std::int16_t mode);
// The element type code of the segment's entities ("170" to "174", "_A" added for an arc).
const wchar_t* BasementTypeCode(const seg_data* s);
