// Wildcards, plane geometry, and the conversions of numbers and angles to and from text.
#include "ads/ads_services.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <numbers>
#include <optional>
#include <vector>

#include "ads.h"
#include "core/text.h"

namespace qx {

namespace {

constexpr double kPi = std::numbers::pi;

wchar_t fold(wchar_t c, bool ignore_case) { return ignore_case ? upper_char(c) : c; }

// Matches one alternative (no top-level commas) from pattern position p and text position t.
bool match_here(const std::wstring& pat, std::size_t p, const std::wstring& text, std::size_t t, bool ic) {
    while (p < pat.size()) {
        const wchar_t c = pat[p];
        if (c == L'*') {
            while (p < pat.size() && pat[p] == L'*') ++p;
            if (p == pat.size()) return true;
            for (std::size_t k = t; k <= text.size(); ++k)
                if (match_here(pat, p, text, k, ic)) return true;
            return false;
        }
        if (t >= text.size()) return false;
        const wchar_t ch = text[t];
        if (c == L'?') {
            ++p;
        } else if (c == L'#') {
            if (!std::iswdigit(ch)) return false;
            ++p;
        } else if (c == L'@') {
            if (!std::iswalpha(ch)) return false;
            ++p;
        } else if (c == L'.') {
            if (std::iswalnum(ch)) return false;
            ++p;
        } else if (c == L'`') {
            if (p + 1 >= pat.size() || fold(pat[p + 1], ic) != fold(ch, ic)) return false;
            p += 2;
        } else if (c == L'[') {
            std::size_t q = p + 1;
            const bool negate = q < pat.size() && pat[q] == L'~';
            if (negate) ++q;
            bool found = false;
            bool first = true;
            while (q < pat.size() && (pat[q] != L']' || first)) {
                first = false;
                wchar_t lo = pat[q];
                if (lo == L'`' && q + 1 < pat.size()) lo = pat[++q];
                wchar_t hi = lo;
                if (q + 2 < pat.size() && pat[q + 1] == L'-' && pat[q + 2] != L']') {
                    hi = pat[q + 2];
                    q += 2;
                }
                const wchar_t x = fold(ch, ic);
                if ((x >= fold(lo, ic) && x <= fold(hi, ic)) || (ch >= lo && ch <= hi)) found = true;
                ++q;
            }
            if (q >= pat.size()) return false;  // an unclosed bracket matches nothing
            if (found == negate) return false;
            p = q + 1;
        } else {
            if (fold(c, ic) != fold(ch, ic)) return false;
            ++p;
        }
        ++t;
    }
    return t == text.size();
}

// Splits a pattern at the commas that are neither escaped nor inside brackets.
std::vector<std::wstring> alternatives(const std::wstring& pattern) {
    std::vector<std::wstring> out(1);
    bool in_bracket = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        if (c == L'`' && i + 1 < pattern.size()) {
            out.back() += c;
            out.back() += pattern[++i];
            continue;
        }
        if (c == L'[' && !in_bracket) {
            in_bracket = true;
        } else if (c == L']' && in_bracket) {
            in_bracket = false;
        } else if (c == L',' && !in_bracket) {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// Whether the text matches one alternative, which a leading ~ negates.
bool alternative_matches(const std::wstring& alt, const std::wstring& text, bool ignore_case) {
    if (!alt.empty() && alt[0] == L'~') return !match_here(alt, 1, text, 0, ignore_case);
    return match_here(alt, 0, text, 0, ignore_case);
}

double normalise_angle(double a) {
    a = std::fmod(a, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    if (a >= 2 * kPi) a = 0;
    return a;
}

int sysvar_short(const wchar_t* name, int fallback) {
    resbuf rb{};
    if (acedGetVar(name, &rb) == RTNORM && rb.restype == RTSHORT) return rb.resval.rint;
    return fallback;
}

std::wstring fixed(double v, int prec) {
    wchar_t buf[512];
    std::swprintf(buf, 512, L"%.*f", prec < 0 ? 0 : (prec > 15 ? 15 : prec), v);
    std::wstring s = buf;
    if (s == L"-0" || s.find_first_not_of(L"-0.") == std::wstring::npos) {
        if (!s.empty() && s[0] == L'-') s.erase(0, 1);  // no negative zero
    }
    return s;
}

// Feet and inches with the inches in decimals or as a fraction of 1/2^prec.
std::wstring inches_text(double inches, int prec, bool fraction) {
    if (!fraction) return fixed(inches, prec);
    const int denom = 1 << (prec < 0 ? 0 : (prec > 8 ? 8 : prec));
    long long units = std::llround(inches * denom);
    const long long whole = units / denom;
    long long num = units % denom;
    long long den = denom;
    while (num && num % 2 == 0) {
        num /= 2;
        den /= 2;
    }
    std::wstring s = std::to_wstring(whole);
    if (num) s += (whole ? L" " : L"") + std::to_wstring(num) + L"/" + std::to_wstring(den);
    if (!whole && num) s = std::to_wstring(num) + L"/" + std::to_wstring(den);
    return s;
}

std::wstring real_to_text(double v, int unit, int prec) {
    // Feet, inches and fractions only for numbers whose whole part a long long holds; others in scientific form.
    if (unit >= kUnitEngineering && !(std::fabs(v) < 1e15)) unit = kUnitScientific;
    switch (unit) {
        case kUnitScientific: {
            wchar_t buf[64];
            std::swprintf(buf, 64, L"%.*E", prec, v);
            return buf;
        }
        case kUnitEngineering:
        case kUnitArchitectural: {
            const bool neg = v < 0;
            const double a = std::fabs(v);
            long long feet = static_cast<long long>(a / 12.0);
            double inches = a - feet * 12.0;
            std::wstring in = inches_text(inches, prec, unit == kUnitArchitectural);
            if (in == L"12" || (in.starts_with(L"12.") && std::stod(in) >= 12.0)) {
                ++feet;
                in = inches_text(0.0, prec, unit == kUnitArchitectural);
            }
            std::wstring s = (neg ? L"-" : L"");
            if (feet) s += std::to_wstring(feet) + L"'-";
            return s + in + L"\"";
        }
        case kUnitFractional:
            return (v < 0 ? L"-" : L"") + inches_text(std::fabs(v), prec, true);
        default:
            return fixed(v, prec);
    }
}

std::wstring angle_to_text(double a, int unit, int prec) {
    a = normalise_angle(a);
    const double deg = a * 180.0 / kPi;
    switch (unit) {
        case kAngleDms:
        case kAngleSurveyor: {
            double d = deg;
            std::wstring prefix, suffix;
            if (unit == kAngleSurveyor) {
                // Bearing from north or south towards east or west.
                const double from_north = std::fmod(450.0 - deg, 360.0);
                const bool north = from_north <= 90.0 || from_north >= 270.0;
                const bool east = from_north <= 180.0;
                prefix = north ? L"N " : L"S ";
                suffix = east ? L" E" : L" W";
                d = north ? (east ? from_north : 360.0 - from_north) : (east ? 180.0 - from_north : from_north - 180.0);
                if (std::fabs(d - 90.0) < 1e-12) return L"E";
            }
            // Precision 0: degrees; 1-2: and minutes; 3-4: and seconds; more: decimals of seconds.
            const double total_seconds = std::round(d * 3600.0 * std::pow(10.0, prec > 4 ? prec - 4 : 0)) /
                                         std::pow(10.0, prec > 4 ? prec - 4 : 0);
            long long dd = static_cast<long long>(total_seconds / 3600.0);
            std::wstring s;
            if (prec <= 0) {
                s = std::to_wstring(std::llround(d)) + L"d";
            } else if (prec <= 2) {
                const long long minutes = std::llround(d * 60.0);
                s = std::to_wstring(minutes / 60) + L"d" + std::to_wstring(minutes % 60) + L"'";
            } else {
                const double rest = total_seconds - dd * 3600.0;
                const long long mm = static_cast<long long>(rest / 60.0);
                const double ss = rest - mm * 60.0;
                s = std::to_wstring(dd) + L"d" + std::to_wstring(mm) + L"'" + fixed(ss, prec > 4 ? prec - 4 : 0) +
                    L"\"";
            }
            return prefix + s + suffix;
        }
        case kAngleGrads:
            return fixed(a * 200.0 / kPi, prec) + L"g";
        case kAngleRadians:
            return fixed(a, prec) + L"r";
        default:
            return fixed(deg, prec);
    }
}

// A number's text whole, or RTERROR and an empty text when it does not fit: cut, it would read as another number.
int copy_out(const std::wstring& s, ACHAR* text, std::size_t size) {
    if (!text || size == 0) return RTERROR;
    const bool fits = s.size() < size;
    const std::size_t n = fits ? s.size() : 0;
    s.copy(text, n);
    text[n] = L'\0';
    return fits ? RTNORM : RTERROR;
}

// Reads a plain number at position i; advances i.
std::optional<double> read_number(const std::wstring& s, std::size_t& i) {
    const wchar_t* start = s.c_str() + i;
    wchar_t* end = nullptr;
    const double v = std::wcstod(start, &end);
    if (end == start) return std::nullopt;
    i += static_cast<std::size_t>(end - start);
    return v;
}

std::wstring trim(const std::wstring& s) {
    const auto b = s.find_first_not_of(L" \t");
    if (b == std::wstring::npos) return L"";
    const auto e = s.find_last_not_of(L" \t");
    return s.substr(b, e - b + 1);
}

// Parses degrees as "12.5", "12d30'15\"", grads "50g", radians "1.2r"; answers degrees.
std::optional<double> parse_degrees(const std::wstring& s, int unit) {
    std::size_t i = 0;
    const bool neg = !s.empty() && s[0] == L'-';
    if (neg || (!s.empty() && s[0] == L'+')) ++i;
    auto first = read_number(s, i);
    if (!first || *first < 0) return std::nullopt;
    double deg = *first;
    if (i == s.size()) {
        if (unit == kAngleGrads) deg = deg * 0.9;
        if (unit == kAngleRadians) deg = deg * 180.0 / kPi;
        return neg ? -deg : deg;
    }
    const wchar_t mark = static_cast<wchar_t>(std::towlower(s[i]));
    if (mark == L'g' && i + 1 == s.size()) return (neg ? -1 : 1) * deg * 0.9;
    if (mark == L'r' && i + 1 == s.size()) return (neg ? -1 : 1) * deg * 180.0 / kPi;
    if (mark != L'd' && s[i] != L'\u00b0') return std::nullopt;
    ++i;
    if (i < s.size()) {
        auto minutes = read_number(s, i);
        if (!minutes || i >= s.size() || s[i] != L'\'') return std::nullopt;
        deg += *minutes / 60.0;
        ++i;
        if (i < s.size()) {
            auto seconds = read_number(s, i);
            if (!seconds || i + 1 != s.size() || s[i] != L'"') return std::nullopt;
            deg += *seconds / 3600.0;
            ++i;
        }
    }
    return neg ? -deg : deg;
}

}  // namespace

bool wc_match(const std::wstring& text, const std::wstring& pattern, bool ignore_case) {
    for (const std::wstring& alt : alternatives(pattern))
        if (alternative_matches(alt, text, ignore_case)) return true;
    return false;
}

WcPattern::WcPattern(const std::wstring& pattern, bool ignore_case)
    : WcPattern(std::vector<std::wstring>{pattern}, ignore_case) {}

WcPattern::WcPattern(const std::vector<std::wstring>& patterns, bool ignore_case) : ignore_case_(ignore_case) {
    for (const std::wstring& pattern : patterns) {
        for (std::wstring& alt : alternatives(pattern)) {
            if (alt.find_first_of(L"#@.*?~[`") != std::wstring::npos)
                wildcards_.push_back(std::move(alt));
            else
                names_.insert(ignore_case ? upper(alt) : std::move(alt));
        }
    }
}

bool WcPattern::matches(const std::wstring& text) const {
    if (!names_.empty() && names_.contains(ignore_case_ ? upper(text) : text)) return true;
    for (const std::wstring& alt : wildcards_)
        if (alternative_matches(alt, text, ignore_case_)) return true;
    return false;
}

}  // namespace qx

int acutWcMatch(const ACHAR* text, const ACHAR* pattern) {
    if (!text || !pattern) return RTERROR;
    return qx::wc_match(text, pattern, false) ? RTNORM : RTERROR;
}

ads_real acutAngle(const ads_point from, const ads_point to) {
    const double dx = to[0] - from[0], dy = to[1] - from[1];
    if (dx == 0 && dy == 0) return 0.0;
    return qx::normalise_angle(std::atan2(dy, dx));
}

ads_real acutDistance(const ads_point from, const ads_point to) {
    return std::sqrt((to[0] - from[0]) * (to[0] - from[0]) + (to[1] - from[1]) * (to[1] - from[1]) +
                     (to[2] - from[2]) * (to[2] - from[2]));
}

void acutPolar(const ads_point from, ads_real angle, ads_real distance, ads_point result) {
    const double x = from[0] + distance * std::cos(angle);
    const double y = from[1] + distance * std::sin(angle);
    result[0] = x;
    result[1] = y;
    result[2] = from[2];
}

// The intersection of two lines; with teston the point must lie on both segments. Lines in 3D must meet.
int acdbInters(const ads_point from1, const ads_point to1, const ads_point from2, const ads_point to2, int teston,
               ads_point result) {
    double d1[3], d2[3], r[3];
    for (int k = 0; k < 3; ++k) {
        d1[k] = to1[k] - from1[k];
        d2[k] = to2[k] - from2[k];
        r[k] = from1[k] - from2[k];
    }
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double a = dot(d1, d1), b = dot(d1, d2), c = dot(d2, d2), d = dot(d1, r), e = dot(d2, r);
    const double den = a * c - b * b;
    if (a == 0 || c == 0 || std::fabs(den) <= 1e-12 * a * c) return RTERROR;  // degenerate or parallel
    const double s = (b * e - c * d) / den;
    const double t = (a * e - b * d) / den;
    double p[3], q[3];
    for (int k = 0; k < 3; ++k) {
        p[k] = from1[k] + s * d1[k];
        q[k] = from2[k] + t * d2[k];
    }
    const double gap =
        std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
    const double scale = std::sqrt(a) + std::sqrt(c) + 1.0;
    if (gap > 1e-10 * scale) return RTERROR;  // skew lines
    constexpr double eps = 1e-10;
    if (teston && (s < -eps || s > 1 + eps || t < -eps || t > 1 + eps)) return RTERROR;
    result[0] = p[0];
    result[1] = p[1];
    result[2] = p[2];
    return RTNORM;
}

int acdbRToS(ads_real value, int unit, int precision, ACHAR* text, std::size_t size) {
    if (unit == -1) unit = qx::sysvar_short(L"LUNITS", 2);
    if (precision == -1) precision = qx::sysvar_short(L"LUPREC", 4);
    if (unit < 1 || unit > 5 || precision < 0 || precision > 8) return RTERROR;
    return qx::copy_out(qx::real_to_text(value, unit, precision), text, size);
}

int acdbRToS(ads_real value, int unit, int precision, ACHAR* text) {
    return acdbRToS(value, unit, precision, text, kNumberTextMax);
}

int acdbAngToS(ads_real angle, int unit, int precision, ACHAR* text, std::size_t size) {
    if (unit == -1) unit = qx::sysvar_short(L"AUNITS", 0);
    if (precision == -1) precision = qx::sysvar_short(L"AUPREC", 0);
    if (unit < 0 || unit > 4 || precision < 0 || precision > 8) return RTERROR;
    return qx::copy_out(qx::angle_to_text(angle, unit, precision), text, size);
}

int acdbAngToS(ads_real angle, int unit, int precision, ACHAR* text) {
    return acdbAngToS(angle, unit, precision, text, kNumberTextMax);
}

int acdbAngToF(const ACHAR* text, int unit, ads_real* angle) {
    if (!text || !angle) return RTERROR;
    if (unit == -1) unit = qx::sysvar_short(L"AUNITS", 0);
    if (unit < 0 || unit > 4) return RTERROR;
    std::wstring s = qx::trim(text);
    std::optional<double> deg;
    if (unit == kAngleSurveyor ||
        (!s.empty() && (s[0] == L'N' || s[0] == L'S' || s[0] == L'n' || s[0] == L's' || s == L"E" || s == L"W"))) {
        const std::wstring u = qx::upper(s);
        if (u == L"E") deg = 0;
        if (u == L"W") deg = 180;
        if (u == L"N") deg = 90;
        if (u == L"S") deg = 270;
        if (!deg && u.size() >= 3 && (u[0] == L'N' || u[0] == L'S') && (u.back() == L'E' || u.back() == L'W')) {
            auto b = qx::parse_degrees(qx::trim(u.substr(1, u.size() - 2)), kAngleDegrees);
            if (b && *b >= 0 && *b <= 90) {
                const double from_north =
                    u[0] == L'N' ? (u.back() == L'E' ? *b : 360 - *b) : (u.back() == L'E' ? 180 - *b : 180 + *b);
                deg = 90.0 - from_north;
            }
        }
    } else {
        deg = qx::parse_degrees(s, unit == kAngleDms ? kAngleDegrees : unit);
    }
    if (!deg) return RTERROR;
    *angle = qx::normalise_angle(*deg * qx::kPi / 180.0);
    return RTNORM;
}

// Distances as decimals, scientific numbers, fractions ("1 1/2", "3/4") and feet and inches ("1'-3.5\"", "2'").
int acdbDisToF(const ACHAR* text, int unit, ads_real* value) {
    if (!text || !value) return RTERROR;
    if (unit == -1) unit = qx::sysvar_short(L"LUNITS", 2);
    if (unit < 1 || unit > 5) return RTERROR;
    std::wstring s = qx::trim(text);
    if (s.empty()) return RTERROR;
    std::size_t i = 0;
    const bool neg = s[0] == L'-';
    if (neg || s[0] == L'+') ++i;
    auto read_inches = [&](std::size_t& k) -> std::optional<double> {
        // A whole number, a fraction, or both separated by a blank or a dash; or a decimal.
        auto n = qx::read_number(s, k);
        if (!n) return std::nullopt;
        if (k < s.size() && s[k] == L'/') {
            ++k;
            auto d = qx::read_number(s, k);
            if (!d || *d == 0) return std::nullopt;
            return *n / *d;
        }
        std::size_t m = k;
        if (m < s.size() && (s[m] == L' ' || s[m] == L'-')) {
            ++m;
            std::size_t m2 = m;
            auto num = qx::read_number(s, m2);
            if (num && m2 < s.size() && s[m2] == L'/') {
                ++m2;
                auto d = qx::read_number(s, m2);
                if (!d || *d == 0) return std::nullopt;
                k = m2;
                return *n + *num / *d;
            }
        }
        return n;
    };
    auto first = read_inches(i);
    if (!first) return RTERROR;
    double total = *first;
    if (i < s.size() && s[i] == L'\'') {
        total = *first * 12.0;
        ++i;
        if (i < s.size() && s[i] == L'-') ++i;
        if (i < s.size()) {
            auto in = read_inches(i);
            if (!in) return RTERROR;
            total += *in;
            if (i < s.size() && s[i] == L'"') ++i;
        }
    } else if (i < s.size() && s[i] == L'"') {
        ++i;
    }
    if (i != s.size()) return RTERROR;
    *value = neg ? -total : total;
    return RTNORM;
}

// The box of a text as the host's standard font gives it: every character one height wide (times the width
// factor 41), from the base line up to the height (40); the text in group 1, a missing height counts as TEXTSIZE 2.5.
int acedTextBox(const resbuf* text, ads_point lower_left, ads_point upper_right) {
    if (!text || !lower_left || !upper_right) return RTERROR;
    const wchar_t* value = nullptr;
    double height = 2.5, width_factor = 1.0;
    for (const resbuf* rb = text; rb; rb = rb->rbnext) {
        if (rb->restype == 1) value = rb->resval.rstring;
        if (rb->restype == 40) height = rb->resval.rreal;
        if (rb->restype == 41) width_factor = rb->resval.rreal;
    }
    if (!value || height <= 0 || width_factor <= 0) return RTERROR;
    lower_left[0] = lower_left[1] = lower_left[2] = 0;
    upper_right[0] = static_cast<double>(std::wcslen(value)) * height * width_factor;
    upper_right[1] = *value ? height : 0;
    upper_right[2] = 0;
    return RTNORM;
}
