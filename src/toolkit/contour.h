// Contours: closed plan boundaries of straight segments and circular arcs, and the engine that combines two of them
// (union, intersection, differences) by cutting both at their crossings into a graph and tracing its faces.
#pragma once

#include <cstdint>

#include "support/grow_array.h"

// Segment types of a vertex.
constexpr std::int32_t kContourVertex =
    2;  // a straight segment (or an arc, when the next vertex is a middle) starts here
constexpr std::int32_t kContourArcMiddle = 3;  // the middle point of the arc from the previous to the next vertex

// Flags of the segment that starts at a vertex.
constexpr std::int32_t kMarkLast = 1;   // the last marked edge
constexpr std::int32_t kMarkFirst = 2;  // the first marked edge

struct contour_vertex {
    double x, y, z;
    std::int32_t type;
    std::int32_t flags;
};

// A grow_array of contour_vertex, closed implicitly from the last vertex back to vertex 0.
typedef grow_array contour;
// A grow_array of contour headers; it owns their vertex arrays.
typedef grow_array contour_list;

inline contour_vertex* ContourVertices(const contour& c) { return static_cast<contour_vertex*>(c.data); }
inline contour* ContourListItems(const contour_list& l) { return static_cast<contour*>(l.data); }

// Small helpers for building contours and lists.
void ContourInit(contour* c);  // empty, grow step 20
int ContourAddVertex(contour* c, double x, double y, double z, std::int32_t type, std::int32_t flags = 0);
int ContourCopy(const contour* source, contour* copy);  // deep copy into an uninitialised record
void ContourFree(contour* c);
void ContourListInit(contour_list* list);                  // empty, grow step 5
int ContourListAdd(contour_list* list, const contour* c);  // the list takes over the vertex array

// 1 when A and B share at least one point. Orients A (flags bit 1: clockwise, else counter-clockwise) and B (bit 2)
// in place after cleaning them, and appends the traced contours to out: flags 0 the union, 1 A minus B, 2 B minus A,
// 3 the intersection. Nothing is appended when they share no point.
int ContourBoolean(contour* a, contour* b, int flags, contour_list* out);
// A minus B; when they do not meet: a copy of A when A lies outside B, and when B lies inside A, A with that hole
// as pieces without holes, cut apart along a vertical line through B. Answers 0.
int ContourCombine(contour* a, contour* b, contour_list* out);
// 1 when the contour does not cross itself.
int ContourIsSimple(const contour* c);
// 1 when clockwise; removes degenerate segments from the contour.
unsigned ContourIsClockwise(contour* c);
// Reverses in place, keeping vertex 0 first and every segment's flags with the segment. Answers 0.
int ContourReverse(contour* c);
// 1 inside, 0 outside, -1 when the contour's first vertex lies within the tolerance of the point.
int ContourPointInside(const double* point, const contour* c);
// Frees every contour and the list's own array.
void ContourListFree(contour_list* list);

// Piece kinds of ContourClipPiece.
constexpr int kPieceLine = 2;  // 2 points
constexpr int kPieceArc = 3;   // start, a point on the arc, end
constexpr int kPieceQuad = 4;  // 4 corners

// Appends to out the parts of the piece outside the contour; -1 for an unknown kind. Kinds 3 and 4 clear the
// contour's flags and orient it counter-clockwise. A contour inside the piece's closed shape, meeting it nowhere,
// leaves the piece whole.
int ContourClipPiece(int kind, const double* points, contour* c, contour_list* out);
// Clears every flag, then marks the segment at first as the first marked edge and the one at last as the last
// (-1 marks none). Answers the vertex count.
int ContourMarkEdges(contour* c, int first, int last);
// Keeps only the longest segment of each mark; answers the index of the one that keeps the last mark, or -1.
int ContourKeepLongestMarks(contour* c, int count);
// Rotates the contour to start right after its (longest) last marked edge; first and last are the indices of the
// two marked segments afterwards, both -1 when there is no last marked edge.
void ContourRotateToMark(contour* c, int* first, int* last);

// What the contour and region code asks of the application, and the switch of the merge's way of joining: kept in
// one place, so that tests point them elsewhere and put them all back with one reset.
struct contour_hooks {
    // Where the engine reports an internal error (a degenerate segment met while cutting): level 1 with the source
    // name; by default the support library's error report; null reports nothing.
    void (*error)(int level, const wchar_t* source, const wchar_t* text);
    // What the merge of regions needs: the text of a message of dictionary 2 (HGetMessage), the command line
    // (adsx_print_text) and the user-break test (acedUsrBrk); null, no text is printed and no break comes.
    const wchar_t* (*message)(int number);
    void (*print)(const wchar_t* text);
    int (*user_break)();
    // The merge works on the growing region's outline only near each region that joins it. Off, every join runs the
    // union of the whole regions, which gives the same regions more slowly; tests compare the two.
    bool local_merge;
};
extern contour_hooks g_contour_hooks;
// Puts back the application's hooks and the near joins, as at load (part of ResetToolkitModule).
void ResetContourHooks();
