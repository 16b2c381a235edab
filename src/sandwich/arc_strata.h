// Strata of arc walls extended to a line: the arc is cut at a radial line the user chooses once per wall group (a
// point and the side to keep), and a straight piece tangent to the arc runs from the cut to the line.
#pragma once

#include "sandwich/composition.h"
#include "sandwich/strata_xdata.h"
#include "toolkit/contour.h"

// The choices of one qx0572 call: made empty, and forgotten.
void ArcCutBegin();
void ArcCutEnd();

// One arc cut (start A0, middle Am, end A1) at the radial line through R, keeping the end when k equals the arc's
// direction: the radial point, the middle of the kept arc, and whether the end was kept. 0, or -1.
int ArcCutAt(const double* a0, const double* am, const double* a1, const double* r, int k, double* radial,
             double* middle, int* keeps_end);

// A fill of an arc wall: the part kept up to the radial line and a tangent piece from there to the line P1 P2
// replace it. 0, or -1 (the fill unchanged).
int ExtendArcFillToLine(const double* p1, const double* p2, const ads_name fill, const composition_layer* layer,
                        int number, int flipped, const wchar_t* group, const wchar_t* layer_name, double elevation,
                        contour* outline);
// A boundary arc: the kept arc and a tangent line to P1 P2 replace it. 0, or -1 (unchanged).
int ExtendArcBandToLine(const double* p1, const double* p2, const ads_name ent, const double* start,
                        const double* middle, const double* end, const boundary_record& values, int colour,
                        const wchar_t* linetype, const wchar_t* layer, const wchar_t* group, double elevation);
