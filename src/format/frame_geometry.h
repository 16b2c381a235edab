// Sheet-frame geometry: paper and drawing units, points at a distance in a direction, the frame's angle, and the
// matrix from world to UCS co-ordinates.
#pragma once

struct point3 {
    double x = 0, y = 0, z = 0;
};

// The rectangle measured for the sheet-format dialog.
struct frame_record {
    double matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  // world to UCS
    point3 corners[4];  // lower left, lower right, upper right, upper left (world co-ordinates)
    double width = 0;   // paper millimetres
    double height = 0;
    unsigned char paper_space = 0;
};

// Paper millimetres to drawing units and back: unchanged in paper space, else by the scale and the drawing unit
// (units 1000: millimetres; 1: metres).
double PaperToDrawing(double value, int units, double scale, bool paper_space);
double DrawingToPaper(double value, int units, double scale, bool paper_space);

// The point at `distance` from `base` in the direction `angle` (degrees); exact along the axes; z is 0.
point3 PolarPoint(const point3& base, double angle, double distance);
// The direction from `from` to `to` in degrees, 0 to 360.
double DirectionAngle(const point3& from, const point3& to);
// The direction of the frame's width: from corner 0 to corner 1 when that side is not the shorter, else from corner
// 0 to corner 3 less 90 degrees.
double FrameAngle(const point3 corners[4]);

// The matrix mapping a world point p to ((p - origin).x, (p - origin).y, (p - origin).z).
void WorldToUcsMatrix(const point3& origin, const point3& x, const point3& y, const point3& z, double matrix[4][4]);
point3 ToUcsPoint(const double matrix[4][4], const point3& p);
