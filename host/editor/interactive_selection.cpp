// The user's side of acedSSGet: "Select objects: " answered by picks, W and C windows, L, P, ALL and Enter.
#include "editor/interactive_selection.h"

#include <algorithm>

#include "ads.h"
#include "ads/ads_names.h"
#include "core/text.h"
#include "editor/input_functions.h"
#include "editor/picking.h"
#include "editor/selection_sets.h"

namespace qx {

namespace {

EntityName entity_name(db::Handle h) {
    ads_name n;
    name_of(h, n);
    return {n[0], n[1]};
}

Point3 to_point3(const void* p) {
    const double* d = static_cast<const double*>(p);
    return {d[0], d[1], d[2]};
}

void add_unique(std::vector<EntityName>& to, const std::vector<EntityName>& from, int& found) {
    for (const EntityName& e : from) {
        ++found;
        if (std::find(to.begin(), to.end(), e) == to.end()) to.push_back(e);
    }
}

std::vector<EntityName> names(const std::vector<db::Handle>& handles) {
    std::vector<EntityName> out;
    for (db::Handle h : handles) out.push_back(entity_name(h));
    return out;
}

// The two corners of a window; RTNORM, or RTCAN / RTNONE as the point prompts answered.
int read_window(std::vector<EntityName>& picked, bool crossing) {
    ads_point a, b;
    int s = acedGetPoint(nullptr, L"\nSpecify first corner: ", a);
    if (s != RTNORM) return s;
    s = acedGetCorner(a, L"\nSpecify opposite corner: ", b);
    if (s != RTNORM) return s;
    picked = names(entities_in_window({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, crossing));
    return RTNORM;
}

std::vector<EntityName> previous_selection() {
    ads_name ss;
    if (acedSSGet(L"P", nullptr, nullptr, nullptr, ss) != RTNORM) return {};
    std::vector<EntityName> members = selection_set_members(ss);
    acedSSFree(ss);
    return members;
}

std::vector<EntityName> all_entities_of_model_space() {
    const db::Database& d = db::current_database();
    std::vector<EntityName> out;
    for (db::Handle h : d.entities(d.model_space())) {
        const db::Object* o = d.find(h);
        if (o && !o->erased) out.push_back(entity_name(h));
    }
    return out;
}

const Keywords& selection_keywords() {
    static const Keywords kw = parse_keyword_list(L"Window Crossing Last Previous ALL");
    return kw;
}

}  // namespace

int select_interactively(const wchar_t* mode, const void* pt1, const void* pt2, std::vector<EntityName>& selected) {
    std::wstring m = mode ? upper(mode) : L"";
    if (!m.empty() && m[0] == L'_') m.erase(0, 1);
    if ((m == L"W" || m == L"C") && pt1 && pt2) {
        selected = names(entities_in_window(to_point3(pt1), to_point3(pt2), m == L"C"));
        return RTNORM;
    }
    if (!m.empty() && m != L":S") return RTERROR;  // a mode this host does not offer
    const bool single = m == L":S";
    for (;;) {
        Answer a = read_answer(L"\nSelect objects: ");
        if (a.kind == Answer::Kind::Cancel) return RTCAN;
        if (a.kind == Answer::Kind::Enter) return RTNORM;
        std::vector<EntityName> picked;
        if (a.item.kind == InputItem::Kind::Entity) {
            // A selection set passed by acedCommand stands for its members.
            const ads_name n = {a.item.entity[0], a.item.entity[1]};
            if (is_selection_set_name(n))
                picked = selection_set_members(n);
            else
                picked.push_back({n[0], n[1]});
        } else if (Point3 p; const std::optional<int> s = read_point(a, p)) {
            if (*s != RTNORM) continue;  // beyond the input bound: refused with the reason
            if (auto pick = pick_entity(p, pick_box_size())) picked.push_back(entity_name(pick->entity));
        } else if (a.item.kind == InputItem::Kind::Line) {
            const auto kw = match_keyword(selection_keywords(), a.item.text);
            if (!kw) {
                refuse_answer(L"*Invalid selection*\nExpects a point or Window/Last/Crossing/ALL/Previous");
                continue;
            }
            if (*kw == L"Window" || *kw == L"Crossing") {
                const int s = read_window(picked, *kw == L"Crossing");
                if (s == RTCAN) return RTCAN;
                if (s != RTNORM) continue;
            } else if (*kw == L"Last") {
                ads_name last;
                if (acdbEntLast(last) == RTNORM) picked.push_back({last[0], last[1]});
            } else if (*kw == L"Previous") {
                picked = previous_selection();
            } else {
                picked = all_entities_of_model_space();
            }
        }
        int found = 0;
        add_unique(selected, picked, found);
        acutPrintf(L"\n%d found", found);
        if (single && !selected.empty()) return RTNORM;
    }
}

}  // namespace qx
