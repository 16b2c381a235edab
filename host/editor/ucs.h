// The user coordinate system of the current document: the current UCS, the history that "previous" walks back,
// named UCSs (in the drawing's UCS table), and the transformations of acedTrans.
#pragma once

#include <array>
#include <string>

namespace qx {

using Vec3 = std::array<double, 3>;

struct Ucs {
    Vec3 origin{0, 0, 0};
    Vec3 x_axis{1, 0, 0};
    Vec3 y_axis{0, 1, 0};
};

const Ucs& current_ucs();
// "*WORLD*" for the world, the name of a named UCS made current, "" for an unnamed one.
std::wstring current_ucs_name();

// Makes a UCS current; the one it replaces goes to the history. Axes are made unit length and y square to x.
// False for axes that are zero or parallel.
bool set_current_ucs(const Ucs& ucs, const std::wstring& name = L"");
void set_world_ucs();
// Goes back to the UCS before the current one; false when the history is empty (the UCS stays).
bool restore_previous_ucs();
// Saves the current UCS under a name in the UCS table; makes a named UCS current. False when not possible.
bool save_named_ucs(const std::wstring& name);
bool restore_named_ucs(const std::wstring& name);

Vec3 cross(const Vec3& a, const Vec3& b);
double dot(const Vec3& a, const Vec3& b);

// Point transformations between world and a coordinate system given by origin and axes.
Vec3 ucs_to_world(const Ucs& ucs, const Vec3& p, bool displacement);
Vec3 world_to_ucs(const Ucs& ucs, const Vec3& p, bool displacement);
// The object coordinate system of an extrusion direction (the arbitrary-axis rule), origin at the world origin.
Ucs ocs_of(const Vec3& normal);

}  // namespace qx
