// Reading a drawn foundation back: the type, widths, heights, lower layer and profile from the QX_BASE data of the
// plan lines of a picked foundation element.
#pragma once

#include <vector>

#include "ads_types.h"
#include "foundations/basement_params.h"

struct resbuf;

// One QX_BASE triple of a plan entity, with the entity's geometry.
struct base_vertex {
    int index;
    double height;
    ads_point start;  // the line's start, or the arc's centre
    ads_point end;    // the line's end, or (start angle, end angle, radius)
};

// RTNORM with the block filled; RTKWORD when a section line was picked (its part into the set, its QX_ANGLE into
// the angle); RTERROR. With a floor buffer (the cross-section command) arcs and section lines may be picked and the
// picked element's floor becomes current; without one only plain foundation elements are taken.
int ReadBasementFromDrawing(basement_params* block, ads_point pick, double* angle, ads_name parts, wchar_t* floor);
// The complete triples of an entity's data (its groups, then its xdata) appended to out; the lower-layer width of
// vertex 0 into the last argument when given. Incomplete triples are no vertices.
void ReadBaseVertices(const resbuf* data, std::vector<base_vertex>* out, double* lower_layer_width);
// Type, widths, heights and profile from the vertices of a part's plan entities: RTNORM, or RTERROR after the report
// when fewer than two vertices were found.
int ProfileFromVertices(std::vector<base_vertex> records, bool arc, int type, basement_params* block);
