// Selection sets: at most kMaxOpenSelectionSets open at once, each a list of entity names in selection order.
// Set names carry their own tag and a serial number that is never reused, so a freed name stays invalid.
#include "editor/selection_sets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "ads.h"
#include "ads/ads_names.h"
#include "ads/ads_resbuf.h"
#include "ads/ads_services.h"
#include "core/text.h"

namespace qx {

namespace {

// Serves the ads selection calls from one process-wide table of open sets. acedSSGet gathers
// candidates according to the mode, drops those that are erased or fail the filter, and passes the
// rest to make_selection_set, which opens a set and remembers its members as the previous
// selection. The remaining calls resolve a name through set_of and then read or change that set in
// place. The previous and pickfirst lists are copies, so they outlive the sets they were taken
// from. A filter is a linked list that eval_operand consumes item by item, with its string
// patterns compiled once per acedSSGet call.
constexpr std::int64_t kSelectionSetTag = 0x5353;  // "SS"

// A set's members in their order, and the same members sorted, so that adding one need not walk the set.
struct SelectionSet {
    // Selection order: acedSSName indexes this list and acedSSLength counts it.
    std::vector<EntityName> order;
    // Must hold exactly the entities in order. The result of an insert or erase here decides
    // whether order is touched, so the two have to change together.
    std::set<EntityName> members;
};

struct SetTable {
    // Map nodes do not move, so a pointer from set_of stays good while other sets are opened or
    // freed, and ends when its own set is freed.
    std::map<std::int64_t, SelectionSet> open;
    std::int64_t next_serial = 1;
    // Written by make_selection_set alone, so a set opened through acedSSAdd does not become the
    // previous one. Its entities may have been erased since, which is why acedSSGet tests them
    // again.
    std::vector<EntityName> previous;   // the last set acedSSGet made
    std::vector<EntityName> pickfirst;  // acedSSSetFirst
};

SetTable& table() {
    static SetTable t;
    return t;
}

InteractiveSelection g_interactive;

// Resolves a name to its open set. The tag is compared before the lookup, so an entity name whose
// first half equals a live serial is still refused. Null, foreign and freed names all give
// nullptr, which callers turn into RTERROR or an empty answer.
SelectionSet* set_of(const ads_name ss) {
    if (!ss || ss[1] != kSelectionSetTag) return nullptr;
    auto it = table().open.find(ss[0]);
    return it == table().open.end() ? nullptr : &it->second;
}

EntityName as_entity(const ads_name n) { return {n[0], n[1]}; }

// Gives the object only when it exists, is not erased and is owned directly by a block record. A
// sub-entity fails here because its owner is another entity.
const db::Object* live_main_entity(const EntityName& e) {
    const ads_name n{e[0], e[1]};
    const db::Object* obj = object_of(n);
    if (!obj || obj->erased) return nullptr;
    const db::Database& d = db::current_database();
    const db::Object* owner = d.find(obj->owner);
    return owner && owner->type == L"BLOCK_RECORD" ? obj : nullptr;
}

// A live main entity, or a live sub-entity (ATTRIB, VERTEX, SEQEND) of one: what acedSSAdd takes.
bool live_entity(const EntityName& e) {
    if (live_main_entity(e)) return true;
    const ads_name n{e[0], e[1]};
    const db::Object* obj = object_of(n);
    if (!obj || obj->erased) return false;
    ads_name owner;
    // Goes up exactly one level: the owner itself has to be a live main entity, so anything nested
    // deeper is refused.
    name_of(obj->owner, owner);
    return live_main_entity(as_entity(owner));
}

// ---- Filters ---------------------------------------------------------------------------------------------------

// The value an entity has for a code, with the host's defaults for groups it does not list.
std::optional<db::Group> entity_value(const db::Object& obj, int code) {
    // The type answers for code 0 before the groups are searched, so a (0 . "LINE") test never
    // depends on a stored group.
    if (code == 0) return std::optional<db::Group>(std::in_place, 0, obj.type.c_str());
    // A listed group wins over the defaults below. Without those defaults a filter such as (62 .
    // 256) would miss each entity that leaves its colour out.
    if (const db::Group* g = obj.get(code)) return *g;
    switch (code) {
        case 6:
            return std::optional<db::Group>(std::in_place, 6, L"BYLAYER");
        case 62:
            return std::optional<db::Group>(std::in_place, 62, 256);
        case 67:
            return std::optional<db::Group>(std::in_place, 67, 0);
        case 39:
            return db::Group(39, db::Value(0.0));
        case 210:
            return db::Group(210, db::Point{0, 0, 1});
        default:
            return std::nullopt;
    }
}

// Exact comparison, without tolerance. An unknown operator gives false and does not mark the
// filter as malformed.
bool compare_number(double a, double b, const std::wstring& op) {
    if (op == L"*") return true;
    if (op == L"=") return a == b;
    if (op == L"!=" || op == L"/=" || op == L"<>") return a != b;
    if (op == L"<") return a < b;
    if (op == L"<=") return a <= b;
    if (op == L">") return a > b;
    if (op == L">=") return a >= b;
    return false;
}

// Splits the operator at commas into one test per coordinate, ignoring spaces. ">,>" becomes ">",
// ">" and "*", so z is free; parts after the third are not looked at.
bool compare_point(const db::Point& a, const double* b, const std::wstring& ops) {
    std::vector<std::wstring> parts;
    std::wstring cur;
    for (wchar_t c : ops) {
        if (c == L',') {
            parts.push_back(cur);
            cur.clear();
        } else if (c != L' ') {
            cur += c;
        }
    }
    parts.push_back(cur);
    if (parts.size() == 1) {
        const std::wstring& op = parts[0];
        // A lone equality or inequality treats the point as a whole: with "!=", (1,2,3) against
        // (1,2,4) passes because z differs, while "!=,!=,!=" fails because x and y are equal.
        if (op == L"=") return a.x == b[0] && a.y == b[1] && a.z == b[2];
        if (op == L"!=" || op == L"/=" || op == L"<>") return !(a.x == b[0] && a.y == b[1] && a.z == b[2]);
        // Any other lone operator applies to all three coordinates, so "<" needs x, y and z each
        // to be smaller.
        parts = {op, op, op};
    }
    while (parts.size() < 3) parts.push_back(L"*");
    return compare_number(a.x, b[0], parts[0]) && compare_number(a.y, b[1], parts[1]) &&
           compare_number(a.z, b[2], parts[2]);
}

std::wstring upper_text(const resbuf* rb) { return rb && rb->resval.rstring ? upper(rb->resval.rstring) : L""; }

// An "<OR" whose operands each ask for one application ("-3" and one 1001 item): the entity passes when it has an
// application matching any of their patterns, taken together as one pattern.
struct AppChoice {
    WcPattern apps;
    const resbuf* closing;  // the "OR>" item
};

// The string patterns of one filter, each taken apart once for a whole scan of the drawing: a filter may name
// thousands of applications or layers, and every entity is matched against it.
class FilterPatterns {
public:
    // Keyed by the item's address, so the filter list must stay alive and unchanged as long as
    // this object is used. The item's string must not be null; callers test it first. References
    // stay valid as the map grows.
    const WcPattern& pattern(const resbuf& item) {
        auto it = compiled_.find(&item);
        if (it == compiled_.end()) it = compiled_.try_emplace(&item, item.resval.rstring, true).first;
        return it->second;
    }
    // The "<OR" item's operands as one choice of applications; null when one of them is another test.
    const AppChoice* app_choice(const resbuf& open) {
        auto it = choices_.find(&open);
        // A refusal is cached too, as an empty optional, so an "<OR" of another shape is examined
        // only once and not again for each entity.
        if (it == choices_.end()) it = choices_.emplace(&open, choice_of(open)).first;
        return it->second ? &*it->second : nullptr;
    }

private:
    static std::optional<AppChoice> choice_of(const resbuf& open) {
        std::vector<std::wstring> patterns;
        const resbuf* rb = open.rbnext;
        while (rb && rb->restype == -3) {
            const resbuf* app = rb->rbnext;
            // Each operand must be "-3" with a single 1001 item. Two 1001 items in a row mean that
            // both must match, which a joint pattern cannot express; the second one ends the loop,
            // fails the "OR>" check and sends the group to the general evaluation.
            if (!app || app->restype != 1001 || !app->resval.rstring) return std::nullopt;
            patterns.emplace_back(app->resval.rstring);
            rb = app->rbnext;
        }
        if (patterns.empty() || !rb || rb->restype != -4 || upper_text(rb) != L"OR>") return std::nullopt;
        return AppChoice{WcPattern(patterns, true), rb};
    }

    std::unordered_map<const resbuf*, WcPattern> compiled_;
    std::unordered_map<const resbuf*, std::optional<AppChoice>> choices_;
};

// One plain test: (code . value), with a relational operator for numbers and points.
bool test_item(const db::Object& obj, const resbuf& item, const std::wstring& op, FilterPatterns& patterns) {
    const auto value = entity_value(obj, item.restype);
    // An absent group without a default fails under any operator, "!=" included.
    if (!value) return false;
    // Strings are matched by pattern only; the operator plays no part for them, nor for references
    // further down.
    if (value->is_string()) {
        return item.resval.rstring && rb_kind(item.restype) == RbKind::String &&
               patterns.pattern(item).matches(value->as_string());
    }
    if (value->is_point()) {
        return rb_kind(item.restype) == RbKind::Point && compare_point(value->as_point(), item.resval.rpoint, op);
    }
    if (value->is_real()) return compare_number(value->as_real(), item.resval.rreal, op);
    if (value->is_int()) {
        // The filter item may be a short, a long or a 64-bit integer whatever the entity stores,
        // so both sides are compared as doubles. An item of another kind fails.
        double given = 0;
        switch (rb_kind(item.restype)) {
            case RbKind::Short:
                given = item.resval.rint;
                break;
            case RbKind::Long:
                given = item.resval.rlong;
                break;
            case RbKind::Int64:
                given = static_cast<double>(item.resval.mnInt64);
                break;
            default:
                return false;
        }
        return compare_number(static_cast<double>(value->as_int()), given, op);
    }
    if (value->is_ref() && rb_kind(item.restype) == RbKind::Name)
        return value->as_handle() == static_cast<db::Handle>(item.resval.rlname[0]);
    return false;
}

// Whether the entity carries xdata of an application matching the pattern.
bool has_app(const db::Object& obj, const WcPattern& apps) {
    for (const db::Group& g : obj.xdata)
        if (g.code == 1001 && g.is_string() && apps.matches(g.as_string())) return true;
    return false;
}

// Evaluates the operand at rb and moves rb past it; ok turns false for a malformed filter.
bool eval_operand(const db::Object& obj, const resbuf*& rb, bool& ok, FilterPatterns& patterns) {
    if (!rb) {
        ok = false;
        return false;
    }
    if (rb->restype == -3) {
        // Every 1001 pattern that follows must match an application the entity has.
        bool all = true;
        rb = rb->rbnext;
        if (!rb || rb->restype != 1001) {
            ok = false;
            return false;
        }
        // Runs on after a mismatch so that rb leaves the whole run of 1001 items.
        for (; rb && rb->restype == 1001; rb = rb->rbnext)
            if (!rb->resval.rstring || !has_app(obj, patterns.pattern(*rb))) all = false;
        return all;
    }
    if (rb->restype == -4) {
        const std::wstring op = upper_text(rb);
        if (op == L"<OR") {
            if (const AppChoice* choice = patterns.app_choice(*rb)) {
                // The shortcut never walks the operands, so it has to jump past the closing item
                // itself.
                rb = choice->closing->rbnext;
                return has_app(obj, choice->apps);
            }
        }
        rb = rb->rbnext;
        if (op.starts_with(L"<")) {
            const std::wstring name = op.substr(1);
            const std::wstring closing = name + L">";
            if (name != L"AND" && name != L"OR" && name != L"XOR" && name != L"NOT") {
                // A relational operator that happens to start with "<" ("<", "<=", "<>").
                if (!rb) {
                    ok = false;
                    return false;
                }
                const bool r = test_item(obj, *rb, op, patterns);
                rb = rb->rbnext;
                return r;
            }
            std::vector<bool> results;
            // Only the matching closing item ends the group. In "<AND" ... "OR>" the stray "OR>"
            // is evaluated as an operand and rejected below as a closing item without its opening.
            while (rb && !(rb->restype == -4 && upper_text(rb) == closing)) {
                results.push_back(eval_operand(obj, rb, ok, patterns));
                if (!ok) return false;
            }
            // The list ended before the closing item, or the brackets hold nothing. This check
            // also makes results[0] below valid.
            if (!rb || results.empty()) {
                ok = false;
                return false;
            }
            rb = rb->rbnext;
            if (name == L"AND") return std::all_of(results.begin(), results.end(), [](bool b) { return b; });
            if (name == L"OR") return std::any_of(results.begin(), results.end(), [](bool b) { return b; });
            if (name == L"XOR") {
                // XOR takes exactly two operands and NOT exactly one; another count makes the
                // filter malformed.
                if (results.size() != 2) ok = false;
                return results.size() == 2 && results[0] != results[1];
            }
            if (results.size() != 1) ok = false;
            return !results[0];
        }
        if (op.ends_with(L">") && op.size() > 1 && op != L">" && op != L"<>" && op != L">=") {
            ok = false;  // a closing operator without its opening one
            return false;
        }
        if (!rb) {
            ok = false;
            return false;
        }
        const bool r = test_item(obj, *rb, op, patterns);
        rb = rb->rbnext;
        return r;
    }
    // An item without an operator before it is a test for equality.
    const bool r = test_item(obj, *rb, L"=", patterns);
    rb = rb->rbnext;
    return r;
}

// The whole filter: its operands joined by AND. nullopt for a malformed filter.
std::optional<bool> eval_filter(const db::Object& obj, const resbuf* filter, FilterPatterns& patterns) {
    bool ok = true;
    bool all = true;
    // Goes on after a false operand, so a malformed one later in the list is still found. An empty
    // list gives true.
    for (const resbuf* rb = filter; rb && ok;)
        if (!eval_operand(obj, rb, ok, patterns)) all = false;
    if (!ok) return std::nullopt;
    return all;
}

// Even without a filter this drops erased entities and sub-entities, so acedSSGet selects main
// entities only, while acedSSAdd also takes sub-entities.
bool entity_passes_filter(const EntityName& entity, const resbuf* filter, FilterPatterns& patterns) {
    const db::Object* obj = live_main_entity(entity);
    if (!obj) return false;
    if (!filter) return true;
    return eval_filter(*obj, filter, patterns).value_or(false);
}

// Model space comes first, then paper space, and that becomes the order of an "X" selection. The
// BLOCK and ENDBLK markers are left out.
std::vector<EntityName> all_entities() {
    std::vector<EntityName> out;
    db::Database& d = db::current_database();
    for (db::Handle space : {d.model_space(), d.paper_space()}) {
        for (db::Handle h : d.entities(space)) {
            const db::Object* obj = d.find(h);
            if (!obj || obj->erased || obj->type == L"BLOCK" || obj->type == L"ENDBLK") continue;
            ads_name n;
            name_of(h, n);
            out.push_back(as_entity(n));
        }
    }
    return out;
}

// Opens a set, keeping the first occurrence of each entity: A, B, A gives A, B. An empty list is
// accepted here, as acedSSAdd needs it; make_selection_set refuses one. On a full table result is
// left alone and no serial is used up.
int new_set(std::vector<EntityName> members, ads_name result) {
    SetTable& t = table();
    if (static_cast<int>(t.open.size()) >= kMaxOpenSelectionSets) return RTERROR;
    SelectionSet made;
    for (const EntityName& e : members)
        if (made.members.insert(e).second) made.order.push_back(e);
    const std::int64_t serial = t.next_serial++;
    t.open.emplace(serial, std::move(made));
    result[0] = serial;
    result[1] = kSelectionSetTag;
    return RTNORM;
}

}  // namespace

int make_selection_set(const std::vector<EntityName>& entities, ads_name result) {
    if (entities.empty() || !result) return RTERROR;
    ads_name made;
    if (new_set(entities, made) != RTNORM) return RTERROR;
    // Taken from the new set and not from the argument, so duplicates are already gone.
    table().previous = set_of(made)->order;
    result[0] = made[0];
    result[1] = made[1];
    return RTNORM;
}

void set_interactive_selection(InteractiveSelection hook) { g_interactive = std::move(hook); }

bool is_selection_set_name(const ads_name name) { return set_of(name) != nullptr; }

int open_selection_set_count() { return static_cast<int>(table().open.size()); }

std::vector<EntityName> selection_set_members(const ads_name ss) {
    const auto* s = set_of(ss);
    return s ? s->order : std::vector<EntityName>{};
}

// The serial counter is not reset, so names handed out earlier stay invalid.
void free_all_selection_sets() { table().open.clear(); }

}  // namespace qx

int acedSSGet(const ACHAR* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name result) {
    if (!result) return RTERROR;
    std::wstring m = mode ? qx::upper(mode) : L"";
    // "_X" and "X" are the same mode. Only this local copy is trimmed; the hook receives the mode
    // as the caller gave it.
    if (m.starts_with(L"_")) m.erase(0, 1);
    std::vector<qx::EntityName> candidates;
    if (m == L"X") {
        candidates = qx::all_entities();
    } else if (m == L"L") {
        ads_name last;
        if (acdbEntLast(last) == RTNORM) candidates.push_back(qx::as_entity(last));
    } else if (m == L"P") {
        candidates = qx::table().previous;
    } else if (m == L"I") {
        candidates = qx::table().pickfirst;
    } else {
        // Every other mode, a null one included, belongs to the hook. Any status but RTNORM, such
        // as RTCAN, goes back to the caller unchanged.
        if (!qx::g_interactive) return RTERROR;
        const int status = qx::g_interactive(mode, pt1, pt2, candidates);
        if (status != RTNORM) return status;
    }
    qx::FilterPatterns patterns;
    if (filter) {
        // A malformed filter is an error, whatever the entities.
        const qx::db::Object probe;
        // An empty object is enough for this check, since malformedness does not depend on the
        // entity. Without it a bad filter would look like an ordinary selection that found
        // nothing.
        if (!qx::eval_filter(probe, filter, patterns)) return RTERROR;
    }
    std::vector<qx::EntityName> selected;
    for (const qx::EntityName& e : candidates)
        if (qx::entity_passes_filter(e, filter, patterns)) selected.push_back(e);
    // RTERROR when nothing passed, and the previous selection then stays as it was.
    return qx::make_selection_set(selected, result);
}

int acedSSFree(const ads_name ss) {
    if (!qx::set_of(ss)) return RTERROR;
    qx::table().open.erase(ss[0]);
    return RTNORM;
}

int acedSSLength(const ads_name ss, long* length) {
    const auto* s = qx::set_of(ss);
    if (!s || !length) return RTERROR;
    *length = static_cast<long>(s->order.size());
    return RTNORM;
}

// Without ss it opens a new set, empty when ent is null too. With ss it adds in place and answers
// the same name; an entity already in the set keeps its position and the call still gives RTNORM.
int acedSSAdd(const ads_name ent, const ads_name ss, ads_name result) {
    if (!result) return RTERROR;
    if (ent && !qx::live_entity(qx::as_entity(ent))) return RTERROR;
    if (!ss) {
        std::vector<qx::EntityName> members;
        if (ent) members.push_back(qx::as_entity(ent));
        return qx::new_set(members, result);
    }
    auto* s = qx::set_of(ss);
    if (!s || !ent) return RTERROR;
    const qx::EntityName e = qx::as_entity(ent);
    if (s->members.insert(e).second) s->order.push_back(e);
    result[0] = ss[0];
    result[1] = ss[1];
    return RTNORM;
}

int acedSSDel(const ads_name ent, const ads_name ss) {
    auto* s = qx::set_of(ss);
    if (!s || !ent) return RTERROR;
    const qx::EntityName e = qx::as_entity(ent);
    if (!s->members.erase(e)) return RTERROR;
    // Later members move down by one, so a loop that deletes while it counts upwards skips
    // entities. The entity need not be live, so an erased one can still be taken out.
    s->order.erase(std::find(s->order.begin(), s->order.end(), e));
    return RTNORM;
}

// The index starts at 0. The entity is not checked for being live, so a name may refer to one
// erased after it was selected.
int acedSSName(const ads_name ss, long index, ads_name result) {
    const auto* s = qx::set_of(ss);
    if (!s || !result || index < 0 || index >= static_cast<long>(s->order.size())) return RTERROR;
    result[0] = s->order[static_cast<std::size_t>(index)][0];
    result[1] = s->order[static_cast<std::size_t>(index)][1];
    return RTNORM;
}

int acedSSMemb(const ads_name ent, const ads_name ss) {
    const auto* s = qx::set_of(ss);
    if (!s || !ent) return RTERROR;
    return s->members.count(qx::as_entity(ent)) ? RTNORM : RTERROR;
}

// Copies the members, so freeing or changing the set afterwards does not alter the list that
// acedSSGet "I" reads. Null clears the list.
int acedSSSetFirst(const ads_name pickfirst, const ads_name grips) {
    if (!pickfirst) {
        qx::table().pickfirst.clear();
        return RTNORM;
    }
    const auto* s = qx::set_of(pickfirst);
    if (!s) return RTERROR;
    qx::table().pickfirst = s->order;
    return RTNORM;
}
