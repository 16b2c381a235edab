// Arc segments: how many plane facets their 3D faces get, the facet points on both faces meeting the segment's
// corners, the corners of an arc segment from its centre and radius, and its joins with the neighbouring segment.
// Foundation segments have no facets.
#pragma once

#include <cstdint>

#include "ads_types.h"

struct seg_data;

// True when the element type code of the global parameters is a foundation's ("17...").
bool FoundationElement();

// The facet count from the approximation values (at most 50, at least 1), and that many facet blocks.
void SetArcFacetCount(seg_data* s);
// The points of every facet, clamped to the segment's corners; the count grows while the first facet's chord of the
// outer face cuts the inner face. 0.
int MakeArcFacets(seg_data* s);
// -1 when the first facet is too coarse (its outer chord cuts the inner face), else 0.
std::int16_t FacetCutsInnerFace(const seg_data* s);
// Moves the facet points of one face (side 0 left, 2 right) that lie outside the angles onto the face's ends.
void ClipArcFacetSide(seg_data* s, double from, double to, std::int16_t side);
// The corners of an arc segment about the centre from S to E: with a radius the face radii follow from it, the
// justification and the thickness; both take the axis offset; the segment is joined to the previous one of the run.
void SetArcSegmentCorners(seg_data* s, const ads_point centre, const ads_point start, const ads_point end,
                          const double* radius, double* left_radius, double* right_radius);
// The corner of the current arc segment with the previous one, its facets clamped to its new corners.
void JoinArcSegment(seg_data* previous, seg_data* current);
// The corner of two segments when the previous one is an arc: its facets are computed again and it is drawn again,
// with its step faces and lines.
void RedrawPreviousArc(seg_data* previous, seg_data* current);
