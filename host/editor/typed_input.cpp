#include "editor/typed_input.h"

#include <cmath>
#include <cwctype>
#include <numbers>
#include <sstream>

#include "core/text.h"

namespace qx {

std::wstring trim(const std::wstring& text) {
    const auto first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return L"";
    const auto last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

double normalize_angle(double a) {
    const double full = 2 * std::numbers::pi;
    a = std::fmod(a, full);
    if (a < 0) a += full;
    if (a >= full) a -= full;
    return a;
}

std::optional<double> parse_number(const std::wstring& text) {
    const std::wstring t = trim(text);
    if (t.empty()) return std::nullopt;
    // Only the characters of a plain decimal number; wcstod would also take "inf", "nan" and hex.
    for (wchar_t c : t) {
        if (!std::iswdigit(c) && c != L'.' && c != L'-' && c != L'+' && c != L'e' && c != L'E') return std::nullopt;
    }
    wchar_t* end = nullptr;
    const double value = std::wcstod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> parse_integer(const std::wstring& text) {
    const std::wstring t = trim(text);
    if (t.empty()) return std::nullopt;
    size_t i = (t[0] == L'-' || t[0] == L'+') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (size_t k = i; k < t.size(); ++k) {
        if (!std::iswdigit(t[k])) return std::nullopt;
    }
    if (t.size() > 7) return std::nullopt;
    const long value = std::wcstol(t.c_str(), nullptr, 10);
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<int>(value);
}

double angle_from_degrees(double degrees, const AngleUnits& units) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return units.base + (units.clockwise ? -radians : radians);
}

std::optional<double> parse_angle(const std::wstring& text, const AngleUnits& units) {
    const auto degrees = parse_number(text);
    if (!degrees) return std::nullopt;
    const double angle = angle_from_degrees(*degrees, units);
    // Past about 5.7e305 degrees the product overflows: no angle, where normalising it would answer nan.
    if (!std::isfinite(angle)) return std::nullopt;
    return angle;
}

namespace {

std::vector<std::wstring> split(const std::wstring& text, wchar_t sep) {
    std::vector<std::wstring> parts;
    std::wstring part;
    std::wistringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    if (!text.empty() && text.back() == sep) parts.push_back(L"");
    return parts;
}

std::optional<Point3> parse_coordinates(const std::wstring& text, bool& has_z) {
    const auto parts = split(text, L',');
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    Point3 p;
    double* slots[3] = {&p.x, &p.y, &p.z};
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto v = parse_number(parts[i]);
        if (!v) return std::nullopt;
        *slots[i] = *v;
    }
    has_z = parts.size() == 3;
    return p;
}

// A point a sum of typed numbers can leave infinite is refused like a mistyped one.
bool finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

std::optional<TypedPoint> parse_point(const std::wstring& text, const Point3& last, const AngleUnits& units) {
    std::wstring t = trim(text);
    const bool relative = !t.empty() && t[0] == L'@';
    if (relative) t = t.substr(1);
    const Point3 origin = relative ? last : Point3{};
    TypedPoint result;
    if (relative && t.empty()) {  // "@" alone is the last point
        result.point = last;
        return result;
    }
    if (const auto lt = t.find(L'<'); lt != std::wstring::npos) {
        const auto distance = parse_number(t.substr(0, lt));
        const auto angle = parse_angle(t.substr(lt + 1), units);
        if (!distance || !angle) return std::nullopt;
        result.point = {origin.x + *distance * std::cos(*angle), origin.y + *distance * std::sin(*angle), origin.z};
        return finite(result.point) ? std::optional(result) : std::nullopt;
    }
    bool has_z = false;
    const auto p = parse_coordinates(t, has_z);
    if (!p) return std::nullopt;
    result.point = {origin.x + p->x, origin.y + p->y, has_z ? origin.z + p->z : origin.z};
    result.has_z = has_z;
    return finite(result.point) ? std::optional(result) : std::nullopt;
}

Keywords parse_keyword_list(const std::wstring& list) {
    Keywords kw;
    std::wistringstream in(list);
    std::wstring word;
    bool global = false;
    while (in >> word) {
        if (!global && word[0] == L'_') {
            global = true;
            word = word.substr(1);
            if (word.empty()) continue;
        }
        (global ? kw.global : kw.local).push_back(word);
    }
    if (kw.global.size() != kw.local.size()) kw.global.clear();
    return kw;
}

namespace {

// Whether typed text names the keyword: its capitals (and digits) in order when they are its only marks, or a
// prefix at least as long as the part up to the last capital; a keyword without capitals is typed in full.
bool names_keyword(const std::wstring& keyword, const std::wstring& typed) {
    if (typed.empty()) return false;
    const std::wstring upper_kw = upper(keyword);
    const std::wstring upper_typed = upper(typed);
    size_t last_capital = std::wstring::npos;
    std::wstring capitals;
    for (size_t i = 0; i < keyword.size(); ++i) {
        if (std::iswupper(keyword[i])) {
            last_capital = i;
            capitals.push_back(keyword[i]);
        }
    }
    const size_t shortest = last_capital == std::wstring::npos ? keyword.size() : last_capital + 1;
    if (upper_typed.size() >= shortest && upper_typed.size() <= upper_kw.size() &&
        upper_kw.compare(0, upper_typed.size(), upper_typed) == 0) {
        return true;
    }
    return !capitals.empty() && upper_typed == capitals;
}

}  // namespace

std::optional<std::wstring> match_keyword(const Keywords& keywords, const std::wstring& typed) {
    std::wstring t = trim(typed);
    if (t.empty()) return std::nullopt;
    const bool wants_global = t[0] == L'_';
    if (wants_global) t = t.substr(1);
    const auto& answers = keywords.global.empty() ? keywords.local : keywords.global;
    if (wants_global) {
        for (const auto& kw : answers) {
            if (names_keyword(kw, t)) return kw;
        }
    }
    for (size_t i = 0; i < keywords.local.size(); ++i) {
        if (names_keyword(keywords.local[i], t)) return answers[i];
    }
    return std::nullopt;
}

}  // namespace qx
