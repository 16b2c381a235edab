#include "db/group.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace qx::db {

namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::wstring_view s) const { return std::hash<std::wstring_view>()(s); }
};

const std::wstring& empty_name() {
    static const std::wstring* empty = new std::wstring;
    return *empty;
}

}  // namespace

Name::Name() : text_(&empty_name()) {}

Name::Name(std::wstring_view text) {
    if (text.empty()) {
        text_ = &empty_name();
        return;
    }
    // Made on the heap and never destroyed, so that names stay valid while static objects are torn down.
    static std::mutex* lock = new std::mutex;
    static auto* names = new std::unordered_set<std::wstring, NameHash, std::equal_to<>>;
    std::lock_guard guard(*lock);
    auto found = names->find(text);
    if (found == names->end()) found = names->emplace(text).first;
    text_ = &*found;
}

ValueKind value_kind(int code) {
    if (code >= 0 && code <= 9) return code == 5 ? ValueKind::HandleString : ValueKind::String;
    if (is_point_code(code)) return ValueKind::Point;
    if (code >= 10 && code <= 59) return ValueKind::Real;
    if (code >= 60 && code <= 79) return ValueKind::Int16;
    if (code >= 90 && code <= 99) return ValueKind::Int32;
    if (code == 100 || code == 101 || code == 102) return ValueKind::String;
    if (code == 105) return ValueKind::HandleString;
    if (code >= 110 && code <= 149) return ValueKind::Real;
    if (code >= 160 && code <= 169) return ValueKind::Int64;
    if (code >= 170 && code <= 179) return ValueKind::Int16;
    if (code >= 210 && code <= 239) return ValueKind::Real;
    if (code >= 270 && code <= 289) return ValueKind::Int16;
    if (code >= 290 && code <= 299) return ValueKind::Bool;
    if (code >= 300 && code <= 309) return ValueKind::String;
    if (code >= 310 && code <= 319) return ValueKind::Binary;
    if (code >= 320 && code <= 369) return ValueKind::Ref;
    if (code >= 370 && code <= 389) return ValueKind::Int16;
    if (code >= 390 && code <= 399) return ValueKind::Ref;
    if (code >= 400 && code <= 409) return ValueKind::Int16;
    if (code >= 410 && code <= 419) return ValueKind::String;
    if (code >= 420 && code <= 429) return ValueKind::Int32;
    if (code >= 430 && code <= 439) return ValueKind::String;
    if (code >= 440 && code <= 459) return ValueKind::Int32;
    if (code >= 460 && code <= 469) return ValueKind::Real;
    if (code >= 470 && code <= 479) return ValueKind::String;
    if (code >= 480 && code <= 481) return ValueKind::Ref;
    if (code == 999) return ValueKind::String;
    if (code >= 1000 && code <= 1009) {
        if (code == 1004) return ValueKind::Binary;
        if (code == 1005) return ValueKind::Ref;
        return ValueKind::String;
    }
    if (code >= 1010 && code <= 1059) return ValueKind::Real;
    if (code >= 1060 && code <= 1070) return ValueKind::Int16;
    if (code == 1071) return ValueKind::Int32;
    return ValueKind::Unknown;
}

bool is_point_code(int code) {
    return (code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210 || (code >= 1010 && code <= 1013);
}

const Group* find_group(const Groups& groups, int code) {
    for (const Group& g : groups)
        if (g.code == code) return &g;
    return nullptr;
}

Group* find_group(Groups& groups, int code) {
    for (Group& g : groups)
        if (g.code == code) return &g;
    return nullptr;
}

std::wstring group_string(const Groups& groups, int code, std::wstring_view fallback) {
    const Group* g = find_group(groups, code);
    return g && g->is_string() ? g->as_string() : std::wstring(fallback);
}

std::int64_t group_int(const Groups& groups, int code, std::int64_t fallback) {
    const Group* g = find_group(groups, code);
    return g && g->is_int() ? g->as_int() : fallback;
}

double group_real(const Groups& groups, int code, double fallback) {
    const Group* g = find_group(groups, code);
    if (!g) return fallback;
    if (g->is_real()) return g->as_real();
    if (g->is_int()) return double(g->as_int());
    return fallback;
}

}  // namespace qx::db
