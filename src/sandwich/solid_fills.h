// SOLID fills of wall strips: in the redraw mode of the sandwich flow every layer strip becomes a HATCH with the
// pattern "SOLID" in the solid colour (LISP symbol QX_SOLID_COLOR), tagged with the wall's group and "QXSOLID" and
// added to the group's part.
#pragma once

#include "ads_types.h"
#include "toolkit/contour.h"

class AcDbEntity;

// One vertex of a strip loop: the segment to the next vertex is straight (bulge 0) or an arc through middle.
struct vertex_node {
    vertex_node* next;
    double start[3];
    double middle[3];
    double end[3];
    double centre[3];
    double bulge;  // tan of a quarter of the arc's sweep, negative clockwise
};

// QX_SOLID_COLOR when it is a short, else 0.
short SolidColor();
// Stores the colour in QX_SOLID_COLOR; a negative colour asks through the host's colour dialog first.
void SetSolidColor(short colour);
// One solid fill per contour (of more than 2 vertices) on the strip layer, added to the group's part; arcs turn
// about the centre unless straight is set. Answers the erasing of the marker.
int SolidFillContours(const contour_list* contours, const wchar_t* layer, const wchar_t* group_app, int straight,
                      const double* centre);
// Makes one solid fill from count nodes and appends it to model space.
void SolidHatch(const vertex_node* first, int count, const wchar_t* group_app, const wchar_t* layer);
// Appends the entity to the current drawing's model space and closes it: 0 or the failing status.
int AppendToModelSpace(AcDbEntity* entity);
// Removes every HATCH of the set from it and erases it.
void EraseSolidFills(ads_name ss);
