// Compositions: the built-in default, each drawing's current one, its block in the drawing, and the reading of a
// composition and of wall heights and thickness back from drawn entities.
#include "sandwich/composition.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <map>

#include "ads.h"
#include "object_api.h"
#include "sandwich/strata_xdata.h"
#include "sandwich/wall_selection.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/result_buffers.h"
#include "support/vector_math.h"
#include "toolkit/contour.h"
#include "toolkit/default_sets.h"
#include "toolkit/plane_math.h"
#include "toolkit/shared_services.h"

namespace {

constexpr const wchar_t* kBlockName = L"QXHK_DEF_SWS13";
constexpr int kXdataTextMax = 255;  // the host's longest 1000 string
constexpr double kHuge = 3.4028234663852886e38;

// The drawings' compositions; their layer arrays are freed with them.
struct composition_store : std::map<const AcDbDatabase*, wall_composition> {
    ~composition_store() { ResetCompositions(); }
};
composition_store compositions;

void CopyCut(wchar_t* out, const wchar_t* text, int size) {
    std::wcsncpy(out, text ? text : L"", static_cast<std::size_t>(size - 1));
    out[size - 1] = L'\0';
}

// A text as stored: cut to the host's longest xdata string.
std::wstring Stored(const wchar_t* text) { return std::wstring(text).substr(0, kXdataTextMax); }

const AcDbDatabase* WorkingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

}  // namespace

void DefaultLayer(composition_layer* layer) {
    *layer = composition_layer{};
    layer->width = 0.2;
    layer->fill_kind = FILL_NONE;
    layer->width_fixed = 1;
    layer->fill_colour = 256;
    std::wcscpy(layer->linetype, L"CONTINUOUS");
    layer->line_colour = 256;
    layer->hatch.is_pattern = 1;
    layer->hatch.spacing = 1.0;
    layer->hatch.scale = 1.0 * GetUnitsFactor();
    layer->hatch.scale_scaled = 1;
}

void SetDefaultComposition(wall_composition* c) {
    const double factor = GetUnitsFactor();
    c->name[0] = L'\0';
    c->core_count = 1;
    c->front_count = 0;
    c->back_count = 0;
    c->closing_mode = 0;
    c->closing_value = 0.1;
    c->closing_value_scaled = 0;
    c->add_openings = 1;
    c->to_wall = 1;
    c->layers = {0, 0, 3, nullptr};
    composition_layer layer;
    DefaultLayer(&layer);
    layer.width = 0.2 * factor;
    layer.width_fixed = 0;
    ArrayAdd(&c->layers, sizeof layer, &layer);
}

int CopyComposition(const wall_composition* source, wall_composition* copy) {
    *copy = *source;
    copy->layers = {0, 0, source->layers.grow, nullptr};
    if (source->layers.count == 0) return 0;
    return ArrayCreate(&copy->layers, sizeof(composition_layer), source->layers.data, source->layers.count,
                       source->layers.count, source->layers.grow) < 0
               ? -1
               : 0;
}

void FreeCompositionLayers(wall_composition* c) { ArrayFree(&c->layers); }

wall_composition* CurrentComposition() {
    const auto [it, added] = compositions.try_emplace(WorkingDatabase());
    if (added) SetDefaultComposition(&it->second);
    return &it->second;
}

void ResetCompositions() {
    for (auto& [database, c] : compositions) FreeCompositionLayers(&c);
    compositions.clear();
}

int LoadComposition() {
    wall_composition* c = CurrentComposition();
    FreeCompositionLayers(c);
    c->layers = {0, 0, 3, nullptr};
    if (ReadCompositionBlock(c) != 0) {
        FreeCompositionLayers(c);
        SetDefaultComposition(c);
        // A drawing without the block simply has the default; a block that cannot be read is told.
        resbuf* record = acdbTblSearch(L"BLOCK", kBlockName, 0);
        if (record) adsx_printf(L"\nThe composition kept in the drawing cannot be read; the default is used.");
        acutRelRb(record);
    }
    return 0;
}

int SaveComposition() {
    if (WriteCompositionBlock(CurrentComposition()) != 0) ERR_AT(ERR_NORMAL, L"Neputnul se default!");
    return 0;
}

int SaveFreeComposition() {
    SaveComposition();
    const auto it = compositions.find(WorkingDatabase());
    if (it != compositions.end()) {
        FreeCompositionLayers(&it->second);
        compositions.erase(it);
    }
    return 0;
}

int WriteCompositionBlock(const wall_composition* c) {
    acdbRegApp(L"QX_WS3");
    const ads_point origin{0, 0, 0};
    resbuf* tail = nullptr;
    resbuf* point =
        adsx_buildlist(&tail, 0, L"POINT", 10, origin, -3, 1001, L"QX_WS3", 1000, Stored(c->name).c_str(), 1070,
                       c->core_count, 1070, c->front_count, 1070, c->back_count, 1070, c->closing_mode, 1040,
                       c->closing_value, 1070, c->add_openings, 1070, c->to_wall, 1002, L"{", kBuildListEnd);
    bool built = point != nullptr;
    for (int i = 0; built && i < LayerCount(*c); ++i) {
        const composition_layer& l = CompositionLayers(*c)[i];
        built = adsx_buildlist(&tail, 1040, l.width, 1070, l.fill_kind, 1070, l.width_fixed, 1070, l.fill_colour, 1000,
                               Stored(l.linetype).c_str(), 1070, l.line_colour, 1000, Stored(l.insulation).c_str(),
                               1070, l.hatch.is_pattern, 1070, l.hatch.exploded, 1040, l.hatch.angle, 1070,
                               l.hatch.double_hatch, 1040, l.hatch.spacing, 1000, Stored(l.hatch.name).c_str(), 1040,
                               l.hatch.scale, kBuildListEnd) != nullptr;
    }
    built = built && adsx_buildlist(&tail, 1002, L"}", kBuildListEnd) != nullptr;
    if (!built) {
        acutRelRb(point);
        ERR_AT(ERR_FATAL, L"Low memory");
        return -1;
    }
    const resbuf* items = adsx_assoc(point, 1001)->rbnext;
    if (SetBlockHolds(kBlockName, L"QX_WS3", items)) {
        acutRelRb(point);
        return 0;
    }
    resbuf* block = acutBuildList(RTDXF0, L"BLOCK", 2, kBlockName, 70, 0, 10, origin, 0);
    resbuf* end = acutBuildList(RTDXF0, L"ENDBLK", 0);
    const bool made =
        block && end && acdbEntMake(block) == RTNORM && acdbEntMake(point) == RTNORM && acdbEntMake(end) == RTKWORD;
    acutRelRb(block);
    acutRelRb(point);
    acutRelRb(end);
    return made ? 0 : -1;
}

int ReadCompositionBlock(wall_composition* c) {
    resbuf* record = acdbTblSearch(L"BLOCK", kBlockName, 0);
    const resbuf* first = record ? adsx_assoc(record, -2) : nullptr;
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<wchar_t*>(L"*");
    resbuf* data = first ? acdbEntGetX(first->resval.rlname, &all) : nullptr;
    acutRelRb(record);
    const resbuf* xdata = data;
    while (xdata && xdata->restype != -3) xdata = xdata->rbnext;
    const int status = xdata ? ReadCompositionXdata(xdata->rbnext, c) : -1;
    acutRelRb(data);
    return status;
}

int ReadCompositionXdata(const resbuf* items, wall_composition* c) {
    // Past the first application's name.
    resbuf* cursor = items ? items->rbnext : nullptr;
    int status = -1;
    wchar_t* name = nullptr;
    wchar_t* brace = nullptr;
    short core = 0, front = 0, back = 0, mode = 0, openings = 0, to_wall = 0;
    double value = 0;
    if (cursor && cursor->rbnext &&
        adsx_getvalues(1, cursor, &cursor, L"xstr xshort xshort xshort xshort xreal xshort xshort xcstr", &name, &core,
                       &front, &back, &mode, &value, &openings, &to_wall, &brace) == RTNORM &&
        core >= 0 && front >= 0 && back >= 0) {
        CopyCut(c->name, name, kCompositionNameKept + 1);
        c->core_count = core;
        c->front_count = front;
        c->back_count = back;
        c->closing_mode = mode;
        c->closing_value = value;
        c->closing_value_scaled = 1;
        c->add_openings = openings;
        c->to_wall = to_wall;
        status = 0;
        for (int i = 0; status == 0 && i < core + front + back; ++i) {
            composition_layer l;
            DefaultLayer(&l);
            short fill = 0, fixed = 0, fill_colour = 0, line_colour = 0, pattern = 0, exploded = 0, doubled = 0;
            wchar_t* linetype = nullptr;
            wchar_t* insulation = nullptr;
            wchar_t* pattern_name = nullptr;
            if (adsx_getvalues(1, cursor, &cursor,
                               L"xreal xshort xshort xshort xstr xshort xstr xshort xshort xreal xshort xreal xstr "
                               L"xreal",
                               &l.width, &fill, &fixed, &fill_colour, &linetype, &line_colour, &insulation, &pattern,
                               &exploded, &l.hatch.angle, &doubled, &l.hatch.spacing, &pattern_name,
                               &l.hatch.scale) != RTNORM) {
                status = -1;
            } else {
                l.fill_kind = fill;
                l.width_fixed = fixed;
                l.fill_colour = fill_colour;
                l.line_colour = line_colour;
                CopyCut(l.linetype, linetype, kLayerLinetypeKept + 1);
                CopyCut(l.insulation, insulation, kInsulationNameKept + 1);
                CopyCut(l.hatch.name, pattern_name, kPatternNameKept + 1);
                l.hatch.is_pattern = pattern;
                l.hatch.exploded = exploded;
                l.hatch.double_hatch = doubled;
                l.hatch.scale_scaled = 1;
                if (ArrayAdd(&c->layers, sizeof l, &l) < 0) status = -1;
            }
            for (wchar_t* text : {linetype, insulation, pattern_name}) std::free(text);
        }
    }
    std::free(name);
    std::free(brace);
    return status;
}

namespace {

// Puts a layer read from a stratum at index k: default layers fill the array up to it; a layer there without fill
// takes the fill values, and with linetype the boundary style too.
int PutLayer(wall_composition* c, int k, const composition_layer& layer, bool with_linetype) {
    while (LayerCount(*c) <= k) {
        composition_layer d;
        DefaultLayer(&d);
        if (ArrayAdd(&c->layers, sizeof d, &d) < 0) return -1;
    }
    composition_layer& at = CompositionLayers(*c)[k];
    if (at.fill_kind == FILL_NONE) {
        at.width = layer.width;
        at.fill_kind = layer.fill_kind;
        at.width_fixed = layer.width_fixed;
        at.fill_colour = layer.fill_colour;
        std::wcscpy(at.insulation, layer.insulation);
        at.hatch = layer.hatch;
    }
    if (with_linetype) {
        at.line_colour = layer.line_colour;
        std::wcscpy(at.linetype, layer.linetype);
    }
    return 0;
}

// Layer numbers above this are not taken from a stratum: the layers up to it are made one by one.
constexpr int kMaxStratumLayer = 1000;

}  // namespace

int CompositionFromStrata(const ads_name ss, wall_composition* c, int* flipped, wchar_t* layer_name) {
    long length = 0;
    if (acedSSLength(ss, &length) != RTNORM) return -1;
    wall_composition work = *c;
    work.core_count = work.front_count = work.back_count = work.closing_mode = 0;
    work.layers = {0, 0, 5, nullptr};
    int front = -1, back = INT_MAX;
    for (long i = 0; i < length; ++i) {
        ads_name ent;
        resbuf* data = nullptr;
        if (acedSSName(ss, i, ent) != RTNORM) continue;
        const int kind = StratumKind(ent, &data);
        composition_layer layer;
        DefaultLayer(&layer);
        wchar_t group[kWallGroupAppSize];
        wchar_t name[kStrataLayerSize];
        double elevation = 0;
        if (kind == 2) {
            int number = 0, flip = 0, first = 0, closing = 0;
            contour outline;
            ContourInit(&outline);
            if (ReadHatchStratum(data, &layer, &number, &flip, group, name, &elevation, &outline, &first, &closing) ==
                0) {
                CopyCut(layer_name, name, kStrataLayerSize);
                if (number < 0) {
                    work.closing_mode = -number;
                    work.closing_value = layer.width;
                    work.closing_value_scaled = 1;
                } else if (number <= kMaxStratumLayer) {
                    *flipped = flip;
                    PutLayer(&work, number, layer, false);
                }
            }
            ContourFree(&outline);
        } else if (kind == 1) {
            int band_kind = 0, colour = 0;
            double s[3], m[3], e[3], centre[3];
            boundary_record r;
            wchar_t linetype[kStrataLinetypeSize];
            if (ReadBandStratum(data, &band_kind, s, m, e, centre, &elevation, linetype, name, group, &colour, &r) ==
                    0 &&
                r.number >= 0 && r.number <= kMaxStratumLayer + 1) {
                CopyCut(layer_name, name, kStrataLayerSize);
                *flipped = r.flipped;
                if (r.group < 2 && r.number <= kMaxStratumLayer) {
                    layer.width_fixed = r.fixed_after;
                    layer.width = r.width_after;
                    if (r.group == 0) {
                        layer.line_colour = colour;
                        CopyCut(layer.linetype, linetype, kLayerLinetypeSize);
                        front = std::max(front, r.number);
                    }
                    PutLayer(&work, r.number, layer, r.group == 0);
                }
                if (r.group > 0 && r.number > 0) {
                    DefaultLayer(&layer);
                    layer.width_fixed = r.fixed_before;
                    layer.width = r.width_before;
                    layer.line_colour = colour;
                    CopyCut(layer.linetype, linetype, kLayerLinetypeSize);
                    PutLayer(&work, r.number - 1, layer, true);
                    if (r.group == 2) back = std::min(back, r.number - 1);
                }
            }
        }
        acutRelRb(data);
    }
    const int count = LayerCount(work);
    work.front_count = std::min(front + 1, count);
    work.back_count = back < count ? count - std::max(back, work.front_count) : 0;
    work.core_count = count - work.front_count - work.back_count;
    FreeCompositionLayers(c);
    *c = work;
    return 0;
}

int CompositionFromPickedWall(wall_composition* c) {
    ads_name ent;
    ads_point pick;
    if (acedEntSel(HGetMessage(2, 3534), ent, pick) != RTNORM) return -1;
    acedPrompt(HGetMessage(2, 3603));
    ads_name strata{0, 0};
    int status = SelectEntityGroupStrata(ent, strata, 0);
    int flipped = 0;
    wchar_t layer[kStrataLayerSize];
    // A wall without strata gives no layers: it is not taken, and the composition stays as it was.
    wall_composition read{};
    CopyComposition(c, &read);
    if (status == 0) status = CompositionFromStrata(strata, &read, &flipped, layer);
    if (status == 0 && (read.core_count < 1 || LayerCount(read) == 0)) status = -1;
    if (status == 0) {
        FreeCompositionLayers(c);
        *c = read;
    } else {
        FreeCompositionLayers(&read);
    }
    acedSSFree(strata);
    return status;
}

int GetWallParamsFromDrawing(wall_composition* c, double* top, double* bottom, double* width, int* flags,
                             wchar_t* layer_key) {
    ads_name ent;
    ads_point pick;
    if (acedEntSel(HGetMessage(2, 3640), ent, pick) != RTNORM) return -1;
    acedPrompt(HGetMessage(2, 3603));
    const wchar_t* layer = JGetEntLayer(ent, 0);
    layer_key[0] = L'\0';
    if (std::wcslen(layer) > 6) {
        layer_key[0] = layer[5];
        layer_key[1] = layer[6];
        layer_key[2] = L'\0';
    }
    ads_name group{0, 0};
    if (SelectEntityGroup(ent, group) != 0) return -1;
    int flipped = 0;
    wchar_t strata_layer[kStrataLayerSize];
    if (CompositionFromStrata(group, c, &flipped, strata_layer) != 0) {
        acedSSFree(group);
        return -1;
    }
    *flags = c->core_count >= 1 ? 4 : 0;
    WallParamsFromEntities(group, top, bottom, width, flags);
    acedSSFree(group);
    return 0;
}

int WallParamsFromEntities(const ads_name ss, double* top, double* bottom, double* width, int* flags) {
    *top = -kHuge;
    *bottom = kHuge;
    *width = kHuge;
    resbuf ww{nullptr, RTSTR, {}};
    ww.resval.rstring = const_cast<wchar_t*>(L"QX_WW");
    wchar_t line_code[21] = L"", arc_code[21] = L"";
    double line_start[3] = {0, 0, 0}, normal[3] = {0, 0, 0}, arc_radius = 0;
    ads_name ent;
    for (long i = 0; acedSSName(ss, i, ent) == RTNORM; ++i) {
        resbuf* data = acdbEntGetX(ent, &ww);
        const resbuf* code_item = nullptr;
        for (const resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 1001 && std::wcscmp(rb->resval.rstring, L"QX_WW") == 0) code_item = rb->rbnext;
        }
        if (!code_item || code_item->restype != 1000) {
            acutRelRb(data);
            continue;
        }
        const wchar_t* code = code_item->resval.rstring;
        const resbuf* type = adsx_assoc(data, 0);
        const std::wstring kind = type ? type->resval.rstring : L"";
        const bool plan = std::wcscmp(code, L"LL1") == 0 || std::wcscmp(code, L"PL1") == 0;
        if (kind == L"3DFACE") {
            *flags |= 1;
            for (short g = 10; g <= 13; ++g) {
                const resbuf* p = adsx_assoc(data, g);
                if (!p) continue;
                *top = std::max(*top, p->resval.rpoint[2]);
                *bottom = std::min(*bottom, p->resval.rpoint[2]);
            }
        } else if (kind == L"LINE" && plan && adsx_assoc(data, 10) && adsx_assoc(data, 11)) {
            const double* a = adsx_assoc(data, 10)->resval.rpoint;
            const double* b = adsx_assoc(data, 11)->resval.rpoint;
            if (!line_code[0]) {
                double d[3];
                PlaneSub(b, a, d);
                if (PlaneLength(d) >= kSystemToleranceDefault) {
                    CopyCut(line_code, code, 21);
                    for (int k = 0; k < 3; ++k) line_start[k] = a[k];
                    PlanePerp(d, 0, normal);
                    PlaneNormalize(normal, normal);
                }
            } else if (std::wcscmp(code, line_code) != 0) {
                *flags |= 2;
                for (const double* p : {a, b}) {
                    double v[3];
                    PlaneSub(p, line_start, v);
                    *width = std::min(*width, std::fabs(PlaneDot(v, normal)));
                }
            }
        } else if (kind == L"ARC" && plan && adsx_assoc(data, 40)) {
            const double radius = adsx_assoc(data, 40)->resval.rreal;
            if (!arc_code[0]) {
                CopyCut(arc_code, code, 21);
                arc_radius = radius;
            } else if (std::wcscmp(code, arc_code) != 0) {
                *flags |= 2;
                *width = std::min(*width, std::fabs(radius - arc_radius));
            }
        }
        acutRelRb(data);
    }
    return 0;
}
