// Group codes and their values: the one representation of drawing data that the database, the ADS calls, the object
// API and the DXF files share.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qx::db {

// An object's handle: unique in its database, never reused, written in hex. 0 means "no object".
using Handle = std::uint64_t;

// A point. `has_z` is false for the 2D points DXF writes with X and Y only (LWPOLYLINE vertices, hatch boundaries).
struct Point {
    double x = 0, y = 0, z = 0;
    bool has_z = true;
    bool operator==(const Point&) const = default;
};

// A reference to another object (groups 320-369, 390-399, 480-481 and xdata 1005).
struct Ref {
    Handle handle = 0;
    bool operator==(const Ref&) const = default;
};

// A chunk of binary data (groups 310-319 and xdata 1004).
using Binary = std::vector<unsigned char>;

// A name that many objects repeat: their type ("LINE", "LAYER"), subclass markers ("AcDbEntity"), the layer, block
// and application names they give. Each distinct name is held once for the whole process and never freed, so a Name
// is a pointer: copying one costs nothing, and equal names are the same pointer. It reads as a std::wstring wherever
// one is asked for.
class Name {
public:
    Name();  // the empty name
    Name(std::wstring_view text);
    Name(const wchar_t* text) : Name(std::wstring_view(text)) {}
    Name(const std::wstring& text) : Name(std::wstring_view(text)) {}

    const std::wstring& str() const { return *text_; }
    operator const std::wstring&() const { return *text_; }
    operator std::wstring_view() const { return *text_; }
    const wchar_t* c_str() const { return text_->c_str(); }
    bool empty() const { return text_->empty(); }
    std::size_t size() const { return text_->size(); }

    friend bool operator==(Name a, Name b) { return a.text_ == b.text_; }
    // Stops at the first character that differs: types are compared with literals many times per object.
    friend bool operator==(Name a, const wchar_t* b) {
        const wchar_t* p = a.text_->data();
        const wchar_t* const end = p + a.text_->size();
        while (p != end && *p == *b && *b) ++p, ++b;
        return p == end && !*b;
    }
    friend bool operator==(Name a, const std::wstring& b) { return *a.text_ == b; }
    friend bool operator==(Name a, std::wstring_view b) { return *a.text_ == b; }

private:
    const std::wstring* text_;
};

// A group's value. Integers of every width are held as int64; the code tells their width in files and resbufs.
// The texts of name codes hold a Name, other texts a std::wstring; both read as strings.
using Value = std::variant<std::int64_t, double, std::wstring, Point, Ref, Binary, Name>;

// True for the codes whose texts are names that many objects repeat: a name (2: a block, a hatch pattern, a record),
// the layer (8), a subclass marker (100), an xdata application (1001).
constexpr bool is_name_code(int code) { return code == 2 || code == 8 || code == 100 || code == 1001; }

// One (code . value) pair.
struct Group {
    int code = 0;
    Value value;

    Group() = default;
    Group(int c, Value v) : code(c), value(std::move(v)) {}
    // Any integer is held as int64 and any floating-point number as double, so Group(40, 2.5) stays a real.
    template <std::integral T>
    Group(int c, T v) : code(c), value(std::int64_t(v)) {}
    template <std::floating_point T>
    Group(int c, T v) : code(c), value(double(v)) {}
    // A string goes straight into the value, with no variant made and destroyed on the way; the text of a name code
    // becomes a Name.
    Group(int c, const wchar_t* s) : code(c), value(is_name_code(c) ? Value(Name(s)) : Value(std::wstring(s))) {}
    Group(int c, std::wstring s) : code(c), value(is_name_code(c) ? Value(Name(s)) : Value(std::move(s))) {}
    Group(int c, Name n) : code(c), value(n) {}

    // Texts compare by their characters, whether held as a Name or a std::wstring.
    bool operator==(const Group& other) const {
        if (code != other.code) return false;
        if (is_string() && other.is_string()) return as_string() == other.as_string();
        return value == other.value;
    }

    bool is_int() const { return std::holds_alternative<std::int64_t>(value); }
    bool is_real() const { return std::holds_alternative<double>(value); }
    bool is_string() const {
        return std::holds_alternative<std::wstring>(value) || std::holds_alternative<Name>(value);
    }
    bool is_point() const { return std::holds_alternative<Point>(value); }
    bool is_ref() const { return std::holds_alternative<Ref>(value); }
    bool is_binary() const { return std::holds_alternative<Binary>(value); }

    // Typed access; the caller checks the kind first (a wrong kind throws std::bad_variant_access).
    std::int64_t as_int() const { return std::get<std::int64_t>(value); }
    double as_real() const { return std::get<double>(value); }
    const std::wstring& as_string() const {
        if (const Name* n = std::get_if<Name>(&value)) return n->str();
        return std::get<std::wstring>(value);
    }
    const Point& as_point() const { return std::get<Point>(value); }
    Handle as_handle() const { return std::get<Ref>(value).handle; }
    const Binary& as_binary() const { return std::get<Binary>(value); }
};

using Groups = std::vector<Group>;

// What kind of value a group code carries in DXF and resbufs.
enum class ValueKind { Int16, Int32, Int64, Bool, Real, String, Point, Ref, Binary, HandleString, Unknown };

// The kind of value for a group code (DXF reference ranges; xdata 1000-1071 included). Codes 20-37 etc. alone
// (the Y and Z of a point) answer Real; the reader folds them into their point.
ValueKind value_kind(int code);

// True for the codes that start a point (10-18, 110-112, 210, 1010-1013).
bool is_point_code(int code);

// First group with `code` in `groups`, or nullptr.
const Group* find_group(const Groups& groups, int code);
Group* find_group(Groups& groups, int code);

// String of the first group with `code`, or `fallback`.
std::wstring group_string(const Groups& groups, int code, std::wstring_view fallback = L"");
// Integer of the first group with `code`, or `fallback`.
std::int64_t group_int(const Groups& groups, int code, std::int64_t fallback = 0);
// Real of the first group with `code`, or `fallback`.
double group_real(const Groups& groups, int code, double fallback = 0);

}  // namespace qx::db
