// Builders and readers of the strata records, and the selections of strata by wall group.
#include "sandwich/strata_xdata.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <numbers>
#include <string>

#include "ads.h"
#include "sandwich/wall_selection.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/result_buffers.h"
#include "support/wall_pieces.h"

namespace {

// Writes the xdata that marks sandwich strata, reads it back into layers, outlines and boundary
// records, and finds or erases strata by wall group. FillXdata and BoundaryXdata lay values down
// in a fixed order that ReadHatchStratum and ReadBandStratum repeat item by item, so a writer and
// its reader must change together. A wall group is known by an xdata application whose name starts
// with "$", and strata by QX_WS1; the selections filter on both. RemoveStrata goes from picked
// walls to their groups, then to the strata, and erases these.
void CopyCut(wchar_t* out, const wchar_t* text, int size) {
    std::wcsncpy(out, text ? text : L"", static_cast<std::size_t>(size - 1));
    out[size - 1] = L'\0';
}

// The item after the 1001 item of the application, or null.
const resbuf* AfterApp(const resbuf* data, const wchar_t* app) {
    // A record whose 1001 item ends the chain also gives null, so callers can't tell an empty
    // record from an absent one.
    for (const resbuf* rb = data; rb; rb = rb->rbnext) {
        if (rb->restype == 1001 && std::wcscmp(rb->resval.rstring, app) == 0) return rb->rbnext;
    }
    return nullptr;
}

// The search ends at the -3 item, so just the entity's own groups are looked at and xdata is never
// taken for them.
const resbuf* Group(const resbuf* data, short code) {
    for (const resbuf* rb = data; rb && rb->restype != -3; rb = rb->rbnext) {
        if (rb->restype == code) return rb;
    }
    return nullptr;
}

bool LowMemory(resbuf* head) {
    if (head) return false;
    ERR_AT(ERR_FATAL, L"Low memory");
    return true;
}

// Reads values with adsx_getvalues from a cursor that may be null.
template <typename... Out>
bool Read(const resbuf** cursor, const wchar_t* format, Out... out) {
    // A null cursor fails here, so a missing application record needs no test of its own: the
    // result of AfterApp can go straight in. After a read the cursor stands on the item behind the
    // values, which lets a caller continue with a second format.
    if (!*cursor) return false;
    resbuf* next = nullptr;
    const bool ok = adsx_getvalues(0, const_cast<resbuf*>(*cursor), &next, format, out...) == RTNORM;
    *cursor = next;
    return ok;
}

}  // namespace

// AutoCAD takes xdata only under registered application names, so this has to run before entities
// with these records are made. The results are not looked at; a name that is already registered
// just stays so.
void RegisterWallApps() {
    for (const wchar_t* app : {L"QX_WW", L"QX_BT", L"ACAD", L"QX_WS1", L"QX_WS2"}) acdbRegApp(app);
}

// Appends piece by piece through tail, which keeps pointing at the last item, while head stays the
// start of the chain for the caller. The order is QX_WS1 values, insulation name or ACAD hatch,
// then QX_WS2.
resbuf* FillXdata(const composition_layer* layer, int number, int flipped, const contour* outline, int first,
                  int closing) {
    if (layer->fill_kind == FILL_NONE) return nullptr;
    resbuf* tail = nullptr;
    resbuf* head = adsx_buildlist(&tail, -3, 1001, L"QX_WS1", 1070, number, 1070, layer->width_fixed, 1041,
                                  layer->width, 1070, layer->fill_kind, 1070, flipped ? 1 : 0, kBuildListEnd);
    if (LowMemory(head)) return nullptr;
    bool ok = true;
    const hatch_data& h = layer->hatch;
    // The insulation name goes directly behind the five QX_WS1 values with no 1001 of its own;
    // ReadHatchStratum relies on this and reads it from where its cursor stopped.
    if (layer->fill_kind == FILL_INSULATION) {
        ok = adsx_buildlist(&tail, 1000, layer->insulation, kBuildListEnd);
    } else if (h.is_pattern) {
        ok = adsx_buildlist(&tail, 1001, L"ACAD", 1000, L"HATCH", 1002, L"{", 1070, 16, 1000, h.name, 1040, h.scale,
                            1040, h.angle, 1002, L"}", kBuildListEnd);
    } else {
        // The name "_U" marks a user-defined hatch, whose numbers are spacing, angle and the
        // double flag, where a named pattern has scale and angle. The reader chooses its format by
        // this name.
        ok = adsx_buildlist(&tail, 1001, L"ACAD", 1000, L"HATCH", 1002, L"{", 1070, 16, 1000, L"_U", 1040, h.spacing,
                            1040, h.angle, 1070, h.double_hatch ? 1 : 0, 1002, L"}", kBuildListEnd);
    }
    ok = ok && adsx_buildlist(&tail, 1001, L"QX_WS2", 1070, first, 1070, closing, kBuildListEnd);
    const contour_vertex* v = ContourVertices(*outline);
    for (int i = 0; ok && i < outline->count; ++i) {
        const double p[3] = {v[i].x, v[i].y, v[i].z};
        // An arc middle is announced by a 1070 item of 1 ahead of its point; plain vertices have
        // no mark. An arc from A over M to B is thus stored as 1011 A, 1070 1, 1011 M, 1011 B.
        if (v[i].type == kContourArcMiddle) ok = adsx_buildlist(&tail, 1070, 1, kBuildListEnd);
        ok = ok && adsx_buildlist(&tail, 1011, p, kBuildListEnd);
    }
    if (!ok) ERR_AT(ERR_FATAL, L"Low memory");
    return head;
}

// The seven values stand in the order that ReadBandStratum reads them, widths as 1041 items and
// the rest as 1070.
resbuf* BoundaryXdata(const boundary_record& r) {
    resbuf* tail = nullptr;
    resbuf* head = adsx_buildlist(&tail, -3, 1001, L"QX_WS1", 1070, r.number, 1070, r.group, 1070, r.fixed_before, 1041,
                                  r.width_before, 1070, r.fixed_after, 1041, r.width_after, 1070, r.flipped ? 1 : 0,
                                  kBuildListEnd);
    LowMemory(head);
    return head;
}

resbuf* WallPieceXdata(const wchar_t* app, const wchar_t* code, ...) {
    resbuf* tail = nullptr;
    resbuf* head = adsx_buildlist(&tail, -3, 1001, app, 1000, code, kBuildListEnd);
    if (LowMemory(head)) return nullptr;
    va_list pairs;
    va_start(pairs, code);
    // The arguments are taken two at a time and the first null application ends the walk, so every
    // call must close its list with a null wide-string pointer and never leave a value out.
    for (const wchar_t* a = va_arg(pairs, const wchar_t*); a; a = va_arg(pairs, const wchar_t*)) {
        const wchar_t* value = va_arg(pairs, const wchar_t*);
        if (!adsx_buildlist(&tail, 1001, a, 1000, value, kBuildListEnd)) {
            ERR_AT(ERR_FATAL, L"Low memory");
            break;
        }
    }
    va_end(pairs);
    return head;
}

// Asks for the xdata of all applications with "*", then decides by QX_WS1 first and entity type
// second. The data is handed over even when the answer is -1, so the caller has to release it in
// each case.
int StratumKind(const ads_name ent, resbuf** data) {
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<wchar_t*>(L"*");
    *data = acdbEntGetX(ent, &all);
    if (!*data || !AfterApp(*data, L"QX_WS1")) return -1;
    const resbuf* type = Group(*data, 0);
    const std::wstring kind = type ? type->resval.rstring : L"";
    if (kind == L"INSERT") return 2;
    return kind == L"LINE" || kind == L"ARC" ? 1 : -1;
}

int XdGroupApp(const resbuf* data, wchar_t* buffer, int size) {
    // With several "$" applications on one entity the first in the chain wins; the readers and the
    // group name they report depend on that order.
    for (const resbuf* rb = data; rb; rb = rb->rbnext) {
        if (rb->restype == 1001 && rb->resval.rstring[0] == L'$') {
            CopyCut(buffer, rb->resval.rstring, size);
            return 0;
        }
    }
    return -1;
}

void EntLayer(const resbuf* data, wchar_t* buffer, int size) {
    const resbuf* layer = Group(data, 8);
    CopyCut(buffer, layer ? layer->resval.rstring : L"", size);
}

// Takes the Z of group 10, which is the insertion point of an INSERT, the start of a LINE and the
// centre of an ARC.
double EntElevation(const resbuf* data) {
    const resbuf* p = Group(data, 10);
    return p ? p->resval.rpoint[2] : 0.0;
}

int EntColour(const resbuf* data) {
    const resbuf* colour = Group(data, 62);
    // 256 is AutoCAD's colour number for BYLAYER, which is what an entity without group 62 has.
    return colour ? colour->resval.rint : 256;
}

// Outputs are filled as the reading goes on, so after -1 some of them may already be changed and
// none should be used. Points are added to the outline as it was passed in; it is not emptied
// here.
int ReadHatchStratum(const resbuf* data, composition_layer* layer, int* number, int* flipped, wchar_t* group_app,
                     wchar_t* layer_name, double* elevation, contour* outline, int* first, int* closing) {
    if (XdGroupApp(data, group_app, kWallGroupAppSize) != 0) return -1;
    EntLayer(data, layer_name, kStrataLayerSize);
    *elevation = EntElevation(data);
    layer->fill_colour = EntColour(data);
    const resbuf* cursor = AfterApp(data, L"QX_WS1");
    short n = 0, fixed = 0, kind = 0, flip = 0;
    double width = 0;
    // These are the five values FillXdata wrote behind QX_WS1. Afterwards the cursor stands on the
    // insulation name, if the fill has one.
    if (!Read(&cursor, L"xshort xshort xdist xshort xshort", &n, &fixed, &width, &kind, &flip)) return -1;
    *number = n;
    *flipped = flip;
    layer->width_fixed = fixed;
    layer->width = width;
    layer->fill_kind = kind;
    if (kind == FILL_HATCH) {
        const resbuf* acad = AfterApp(data, L"ACAD");
        wchar_t hatch[kValueTextSize], brace[kValueTextSize], name[kValueTextSize];
        short sixteen = 0;
        // Reads the text HATCH, the opening brace, the 16 and the name, and stops in front of the
        // numbers, since only the name tells whether two or three of them follow.
        if (!Read(&acad, L"xstr xcstr xshort xstr", hatch, brace, &sixteen, name)) return -1;
        hatch_data& h = layer->hatch;
        if (std::wcscmp(name, L"_U") != 0) {
            if (!Read(&acad, L"xreal xreal", &h.scale, &h.angle)) return -1;
            h.is_pattern = 1;
            CopyCut(h.name, name, kPatternNameKept + 1);
        } else {
            short doubled = 0;
            if (!Read(&acad, L"xreal xreal xshort", &h.spacing, &h.angle, &doubled)) return -1;
            h.double_hatch = doubled;
            h.is_pattern = 0;
            h.name[0] = L'\0';
        }
    } else if (kind == FILL_INSULATION) {
        wchar_t* name = nullptr;
        resbuf* next = nullptr;
        // In this mode the string comes back through a pointer and is released below, after the
        // copy. CopyCut limits it to the kept length plus the closing zero.
        if (!cursor || adsx_getvalues(1, const_cast<resbuf*>(cursor), &next, L"xstr", &name) != RTNORM) return -1;
        CopyCut(layer->insulation, name, kInsulationNameKept + 1);
        std::free(name);
    }
    const resbuf* ws2 = AfterApp(data, L"QX_WS2");
    short a = 0, b = 0;
    // The two edge marks must be read before the outline loop. They are 1070 items too, and an
    // edge value of 1 would otherwise be taken for the mark of an arc middle.
    if (!Read(&ws2, L"xshort xshort", &a, &b)) return -1;
    *first = a;
    *closing = b;
    std::int32_t type = kContourVertex;
    // The outline runs until the first item that is neither a point nor a mark, such as the 1001
    // of another application.
    for (; ws2 && (ws2->restype == 1011 || ws2->restype == 1070); ws2 = ws2->rbnext) {
        if (ws2->restype == 1070) {
            type = ws2->resval.rint == 1 ? kContourArcMiddle : kContourVertex;
            continue;
        }
        const double* p = ws2->resval.rpoint;
        if (ContourAddVertex(outline, p[0], p[1], p[2], type) < 0) return -1;
        // A mark counts for one point only, so the type falls back to a plain vertex after each
        // point added.
        type = kContourVertex;
    }
    return 0;
}

// Gets the geometry from the entity's own groups and the seven record values from QX_WS1, which
// are read last. A failure there comes after the geometry has been written, so the outputs count
// only when the answer is 0.
int ReadBandStratum(const resbuf* data, int* kind, double* start, double* middle, double* end, double* centre,
                    double* elevation, wchar_t* linetype, wchar_t* layer, wchar_t* group_app, int* colour,
                    boundary_record* values) {
    if (XdGroupApp(data, group_app, kWallGroupAppSize) != 0) return -1;
    EntLayer(data, layer, kStrataLayerSize);
    const resbuf* ltype = Group(data, 6);
    // AutoCAD leaves group 6 out when the linetype is BYLAYER, so the name is put in here.
    CopyCut(linetype, ltype ? ltype->resval.rstring : L"BYLAYER", kStrataLinetypeSize);
    const resbuf* type = Group(data, 0);
    const resbuf* p10 = Group(data, 10);
    if (!type || !p10) return -1;
    *elevation = p10->resval.rpoint[2];
    if (std::wcscmp(type->resval.rstring, L"LINE") == 0) {
        const resbuf* p11 = Group(data, 11);
        if (!p11) return -1;
        *kind = 0;
        // For a line only start and end are set; middle and centre keep what the caller had in
        // them.
        for (int k = 0; k < 2; ++k) start[k] = p10->resval.rpoint[k], end[k] = p11->resval.rpoint[k];
        start[2] = end[2] = 0;
    } else if (std::wcscmp(type->resval.rstring, L"ARC") == 0) {
        const resbuf* r = Group(data, 40);
        const resbuf* s = Group(data, 50);
        const resbuf* e = Group(data, 51);
        if (!r || !s || !e) return -1;
        double a1 = s->resval.rreal, a2 = e->resval.rreal;
        // An arc through angle zero has its end angle below its start. From 5.5 to 0.5 the end
        // becomes 6.783 and the middle 6.142; without the full turn the middle would be 3.0, on
        // the opposite side of the circle.
        if (a1 > a2) a2 += 2 * std::numbers::pi;
        const double* c = p10->resval.rpoint;
        const double radius = r->resval.rreal, am = (a1 + a2) / 2;
        *kind = 1;
        for (int k = 0; k < 3; ++k) centre[k] = c[k];
        const double* angles[3] = {&a1, &am, &a2};
        double* points[3] = {start, middle, end};
        for (int i = 0; i < 3; ++i) {
            points[i][0] = c[0] + radius * std::cos(*angles[i]);
            points[i][1] = c[1] + radius * std::sin(*angles[i]);
            points[i][2] = 0;
        }
    } else {
        return -1;
    }
    *colour = EntColour(data);
    const resbuf* cursor = AfterApp(data, L"QX_WS1");
    short n = 0, group = 0, fixed_before = 0, fixed_after = 0, flipped = 0;
    double width_before = 0, width_after = 0;
    if (!Read(&cursor, L"xshort xshort xshort xdist xshort xdist xshort", &n, &group, &fixed_before, &width_before,
              &fixed_after, &width_after, &flipped))
        return -1;
    *values = {n, group, fixed_before, width_before, fixed_after, width_after, flipped};
    return 0;
}

namespace {

void StartEmpty(ads_name ss) {
    ss[0] = ss[1] = 0;
    // Called without entity and set, acedSSAdd makes a new empty set, to which found entities can
    // then be added.
    acedSSAdd(nullptr, nullptr, ss);
}

bool OnUnlockedLayer(const ads_name ent) {
    resbuf* layer = acdbTblSearch(L"LAYER", JGetEntLayer(ent, 0), 0);
    const resbuf* flags = layer ? adsx_assoc(layer, 70) : nullptr;
    // Bit 4 of group 70 is the locked flag of a layer. A layer that is not found counts as locked.
    // The flag item belongs to the layer's chain, so the answer is worked out before the release.
    const bool unlocked = layer && !(flags && (flags->resval.rint & 4));
    acutRelRb(layer);
    return unlocked;
}

// Keeps the entities of the set that pass the test (walked from the last to the first).
template <typename Test>
void KeepOnly(ads_name ss, Test keep) {
    long n = 0;
    acedSSLength(ss, &n);
    ads_name ent;
    // Removing a member moves the later ones down by one. Going downwards, those have been tested
    // already; going upwards, the one after each removed entity would be skipped.
    for (long i = n - 1; i >= 0; --i) {
        if (acedSSName(ss, i, ent) == RTNORM && !keep(ent)) acedSSDel(ent, ss);
    }
}

long Length(const ads_name ss) {
    long n = 0;
    return acedSSLength(ss, &n) == RTNORM ? n : 0;
}

}  // namespace

// Tries one search over all groups together, and if that finds nothing, one search for each group
// through SelectGroupStrataByApp. On success the caller owns the set; on -1 after the fallback,
// out is zeroed.
int SelectGroupStrata(const ads_name ss, ads_name out, int unlocked_only) {
    resbuf* layers_tail = nullptr;
    resbuf* layers = nullptr;
    if (unlocked_only) {
        layers = UnlockedLayerFilter(&layers_tail);
        if (!layers) return -1;
    }
    resbuf* apps_tail = nullptr;
    int count = 0;
    resbuf* apps = GroupAppFilter(ss, &apps_tail, &count);
    if (!apps) {
        // The layer filter is not yet part of the chain at this point, so it needs its own
        // release.
        acutRelRb(layers);
        return -1;
    }
    filter_chain chain{layers, layers_tail};
    // The OR brackets are put in just for two or more groups; QX_WS1 follows outside them and so
    // is required whichever group matches.
    if (count > 1) chain.Add(acutBuildList(-4, L"<OR", 0));
    chain.Add(apps);
    if (count > 1) chain.Add(acutBuildList(-4, L"OR>", 0));
    chain.Add(acutBuildList(-3, 1001, L"QX_WS1", 0));
    resbuf* filter = chain.head;
    int status = acedSSGet(L"_X", nullptr, nullptr, filter, out);
    if (status != RTNORM) {
        // Once more over the entities of the groups: each must carry QX_WS1 and lie on an unlocked layer when asked.
        std::wstring groups;
        // The walk ends behind apps_tail because the chain goes on with the bracket and QX_WS1,
        // and that name would otherwise be searched for as a group.
        for (const resbuf* rb = apps; rb && rb != apps_tail->rbnext; rb = rb->rbnext) {
            if (rb->restype != 1001) continue;
            if (!groups.empty()) groups += L',';
            groups += rb->resval.rstring;
        }
        StartEmpty(out);
        for (std::size_t from = 0; from < groups.size();) {
            std::size_t to = groups.find(L',', from);
            if (to == std::wstring::npos) to = groups.size();
            const std::wstring app = groups.substr(from, to - from);
            // Steps over the comma, and past the end after the last name. For "$A,$B" from goes 0,
            // 3, 6, and 6 is beyond the length of 5.
            from = to + 1;
            if (app.empty()) continue;
            ads_name found{0, 0};
            if (SelectGroupStrataByApp(app.c_str(), found, unlocked_only) == 0) {
                ads_name ent;
                for (long i = 0; acedSSName(found, i, ent) == RTNORM; ++i) acedSSAdd(ent, out, out);
            }
            acedSSFree(found);
        }
        // An empty set counts as nothing found and is freed, so 0 from this function means at
        // least one entity.
        status = Length(out) > 0 ? RTNORM : RTERROR;
        if (status != RTNORM) {
            acedSSFree(out);
            out[0] = out[1] = 0;
        }
    }
    acutRelRb(filter);
    return status == RTNORM ? 0 : -1;
}

int SelectEntityGroupStrata(const ads_name ent, ads_name out, int unlocked_only) {
    wchar_t app[kPartNameSize] = L"$*";
    JGetEntString(ent, app, RTDXF0);
    // A second character of "*" means the buffer still holds the pattern it started with, that is,
    // no group name was found on the entity.
    if (app[0] != L'$' || app[1] == L'*') return -1;
    return SelectGroupStrataByApp(app, out, unlocked_only);
}

// The answer 0 can come with an empty set, when the second search finds the group but no member
// passes KeepOnly. Callers that need strata check the length, as SelectGroupStrata and
// RemoveStrata do.
int SelectGroupStrataByApp(const wchar_t* app, ads_name out, int unlocked_only) {
    // The group's strata; once more by the group alone when the host finds none, keeping those with QX_WS1.
    for (const bool with_ws1 : {true, false}) {
        filter_chain chain;
        if (unlocked_only) {
            chain.head = UnlockedLayerFilter(&chain.tail);
            if (!chain.head) return -1;
        }
        // Filter strings are matched as wildcard patterns, so the name is quoted to make its
        // special characters stand for themselves.
        chain.Add(with_ws1 ? acutBuildList(-3, 1001, WildcardQuoted(app).c_str(), 1001, L"QX_WS1", 0)
                           : acutBuildList(-3, 1001, WildcardQuoted(app).c_str(), 0));
        const int status = acedSSGet(L"_X", nullptr, nullptr, chain.head, out);
        acutRelRb(chain.head);
        if (status == RTNORM && with_ws1) return 0;
        // A first search without result falls through to the second pass; a second one with a
        // result leaves the loop for the test below.
        if (status != RTNORM && !with_ws1) return -1;
    }
    KeepOnly(out, [&](const ads_name ent) {
        return CarriesXdata(ent, L"QX_WS1") && (!unlocked_only || OnUnlockedLayer(ent));
    });
    return 0;
}

int EraseSelection(ads_name ss) {
    long n = 0;
    if (acedSSLength(ss, &n) != RTNORM) return -1;
    ads_name ent;
    // Erasing an entity does not take it out of the set, so the indexes stay put and counting
    // upwards is right here.
    for (long i = 0; i < n; ++i) {
        if (acedSSName(ss, i, ent) == RTNORM) acdbEntDel(ent);
    }
    acedSSFree(ss);
    return 0;
}

// Asks again until strata have been erased or no selection is given. One chosen entity with a
// group name is enough to start the search, which then covers the groups of the whole selection.
int RemoveStrata() {
    for (;;) {
        ads_name chosen{0, 0};
        acedPrompt(HGetMessage(2, 3573));
        if (acedSSGet(nullptr, nullptr, nullptr, nullptr, chosen) != RTNORM) return 0;
        acedPrompt(HGetMessage(2, 3603));
        bool has_group = false;
        ads_name ent;
        for (long i = 0; !has_group && acedSSName(chosen, i, ent) == RTNORM; ++i) {
            wchar_t app[kPartNameSize] = L"$*";
            JGetEntString(ent, app, RTDXF0);
            has_group = app[0] == L'$' && app[1] != L'*';
        }
        ads_name strata{0, 0};
        if (has_group && SelectGroupStrata(chosen, strata, 1) == 0 && Length(strata) > 0) {
            // EraseSelection also frees the strata set, so this branch frees only the chosen one.
            EraseSelection(strata);
            RedrawSet(chosen, 4);
            acedSSFree(chosen);
            return 0;
        }
        acedSSFree(strata);
        RedrawSet(chosen, 4);
        acedSSFree(chosen);
    }
}

// The arrays and buffers of the record have the sizes ReadBandStratum cuts to. When it returns
// false, the record may be partly filled.
bool ReadBand(const resbuf* data, stratum_band* b) {
    return ReadBandStratum(data, &b->kind, b->start, b->middle, b->end, b->centre, &b->elevation, b->linetype, b->layer,
                           b->group, &b->colour, &b->values) == 0;
}
