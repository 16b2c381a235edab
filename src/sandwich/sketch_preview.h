// The preview of the design: both faces of every sketch edge drawn as temporary vectors over the drawing, at the
// distances the edge's thickness and side give, without junctions; arcs as chords fine enough for the zoom.
#pragma once

#include "ads_types.h"

int PreviewDesign(double level);
// Half the height of one screen pixel in drawing units.
double PreviewPixelSize();
void PreviewLineFaces(int edge, double level);
void PreviewArcFaces(int edge, double level, double pixel);
void PreviewArcChords(const ads_point centre, const ads_point first, double step, int count);
