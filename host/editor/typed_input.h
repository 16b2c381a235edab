// Reading what a user types at a prompt: numbers, points (absolute, relative, polar), angles in degrees and
// keywords, by the host's rules.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qx {

struct Point3 {
    double x = 0, y = 0, z = 0;
};

// The bound of every number a prompt takes and of every coordinate of a point it answers: sites lie up to 1e9 from
// their origin, where a double still holds a hundredth of a millimetre, and squares and products of such numbers stay
// far from the range of doubles.
inline constexpr double kInputLimit = 1e10;

// A number as typed ("12", "-1.5", ".5", "1e3"); blanks around it allowed.
std::optional<double> parse_number(const std::wstring& text);
// A whole number in the host's 16-bit integer range.
std::optional<int> parse_integer(const std::wstring& text);

// How angles are typed: degrees counted from ANGBASE (radians), counter-clockwise unless ANGDIR is 1.
struct AngleUnits {
    double base = 0;
    bool clockwise = false;
};
// An angle in degrees turned into an absolute angle in radians (counter-clockwise from the X axis).
double angle_from_degrees(double degrees, const AngleUnits& units);
// A typed angle in degrees turned into an absolute angle in radians.
std::optional<double> parse_angle(const std::wstring& text, const AngleUnits& units);

// A typed point: "x,y" or "x,y,z"; "@dx,dy[,dz]" from the last point; "d<a" and "@d<a" polar (angle in degrees
// as parse_angle reads it). has_z tells whether a third coordinate was typed.
struct TypedPoint {
    Point3 point;
    bool has_z = false;
};
std::optional<TypedPoint> parse_point(const std::wstring& text, const Point3& last, const AngleUnits& units);

// A keyword list as acedInitGet takes it: local keywords, then optionally "_" and their global names.
struct Keywords {
    std::vector<std::wstring> local;
    std::vector<std::wstring> global;  // as many as local, or empty
};
Keywords parse_keyword_list(const std::wstring& list);
// The keyword that typed text names (case-insensitive, by its capitals or any prefix at least that long, or in
// full), answered as the global keyword when the list has global names; nullopt when none matches.
std::optional<std::wstring> match_keyword(const Keywords& keywords, const std::wstring& typed);

// Normalises an angle into [0, 2 pi).
double normalize_angle(double a);

std::wstring trim(const std::wstring& text);

}  // namespace qx
