// The drawing's tables, the entity values and the walk of the selection.
#include "generator/drawing_walk.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>

#include "generator/decomposition.h"
#include "generator/gen_messages.h"
#include "generator/generator.h"
#include "generator/generator_state.h"
#include "generator/geometry.h"
#include "support/result_buffers.h"

namespace {

const wchar_t* const kKindNames[KIND_COUNT] = {L"POINT",    L"LINE",   L"3DLINE",    L"3DFACE", L"INSERT",
                                               L"POLYLINE", L"ARC",    L"CIRCLE",    L"TRACE",  L"SOLID",
                                               L"VERTEX",   L"SEQEND", L"LWPOLYLINE"};
// Nesting deeper than this is taken for a block that contains itself.
constexpr std::size_t kFrameDepthLimit = 64;

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

bool SameNoCase(const std::wstring& a, const std::wstring& b) { return Upper(a) == Upper(b); }

int KindOf(const std::wstring& type) {
    for (int k = 0; k < KIND_COUNT; ++k)
        if (SameNoCase(type, kKindNames[k])) return k;
    return -1;
}

void StoreGroup(ent_values& v, const resbuf* rb) {
    const int g = rb->restype;
    if (g >= 1 && g <= 9) {
        std::wstring text = rb->resval.rstring ? rb->resval.rstring : L"";
        if (g == 8 || g == 6) {
            const bool xref = text.find(L'|') != std::wstring::npos;
            text = AfterLastBar(text);
            if (g == 6 && xref) text = EnsureLinetype(text);
        }
        v.texts[g] = text;
    } else if (g >= 10 && g <= 19) {
        v.x[g - 10] = rb->resval.rpoint[0];
        v.y[g - 10] = rb->resval.rpoint[1];
        if (g <= 17) v.z[g - 10] = rb->resval.rpoint[2];
    } else if (g >= 38 && g <= 59) {
        v.z[g - 38 + 8] = rb->resval.rreal;
    } else if (g >= 60 && g <= 79) {
        v.ints[g - 60] = rb->resval.rint;
    } else if (g == 210) {
        for (int i = 0; i < 3; ++i) v.extrusion[i] = rb->resval.rpoint[i];
    }
}

// The vertices of a lightweight polyline: each point (group 10) with the bulge (group 42) that follows it.
void ReadLwVertices(ent_values& v, const resbuf* list) {
    for (const resbuf* rb = list; rb; rb = rb->rbnext) {
        if (rb->restype == 10)
            v.lw_vertices.push_back({rb->resval.rpoint[0], rb->resval.rpoint[1], 0});
        else if (rb->restype == 42 && !v.lw_vertices.empty())
            v.lw_vertices.back()[2] = rb->resval.rreal;
    }
}

// Moves the innermost frame to the next entity of its definition.
void AdvanceFrame(insert_frame& frame) {
    ads_name next;
    frame.has_current = acdbEntNext(frame.current, next) == RTNORM;
    if (frame.has_current) {
        frame.current[0] = next[0];
        frame.current[1] = next[1];
    }
}

// The block walk: entities of the definitions of the frames, innermost first, until the chain is empty.
int WalkBlocks() {
    while (!gen.frames.empty()) {
        while (gen.frames.back().has_current) {
            std::wstring type;
            ads_name ent = {gen.frames.back().current[0], gen.frames.back().current[1]};
            const int r = ReadEntityValues(ent, type);
            if (r == 1 && gen.values.kind == KIND_INSERT) {
                const std::size_t depth = gen.frames.size();
                if (!InsertFrameCreate()) return 0;
                if (gen.frames.size() > depth) continue;
            } else if (r == 1) {
                if (!DecomposeEntity(gen.values.kind)) return 0;
            }
            AdvanceFrame(gen.frames.back());
        }
        gen.frames.pop_back();
        while (!gen.frames.empty()) {
            AdvanceFrame(gen.frames.back());
            if (gen.frames.back().has_current) break;
            gen.frames.pop_back();
        }
    }
    return 1;
}

}  // namespace

double* ValueReal(ent_values& v, int group) { return &v.z[group - 38 + 8]; }
std::int32_t& ValueInt(ent_values& v, int group) { return v.ints[group - 60]; }
std::wstring& ValueText(ent_values& v, int group) { return v.texts[group]; }

void GetValuePoint(const ent_values& v, int group, double p[3]) {
    p[0] = v.x[group - 10];
    p[1] = v.y[group - 10];
    p[2] = v.z[group - 10];
}

void SetValuePoint(ent_values& v, int group, const double p[3]) {
    v.x[group - 10] = p[0];
    v.y[group - 10] = p[1];
    v.z[group - 10] = p[2];
}

std::wstring AfterLastBar(const std::wstring& text) {
    const std::size_t bar = text.rfind(L'|');
    return bar == std::wstring::npos ? text : text.substr(bar + 1);
}

std::wstring EnsureLinetype(const std::wstring& name) {
    resbuf* found = acdbTblSearch(L"LTYPE", name.c_str(), 0);
    if (found) {
        acutRelRb(found);
        return name;
    }
    if (!gen.load_command.empty() && acedCommand(RTSTR, gen.load_command.c_str(), RTSTR, gen.load_option.c_str(), RTSTR,
                                                 name.c_str(), RTSTR, L"", RTSTR, L"", RTNONE) == RTNORM) {
        acedCommand(RTNONE);
        return name;
    }
    return gen.params.face_linetype;
}

bool LayerMatchesFilter(const std::vector<std::wstring>& filters, const std::wstring& layer) {
    for (const std::wstring& filter : filters) {
        if (filter.size() != layer.size()) continue;
        bool match = true;
        for (std::size_t i = 0; i < filter.size() && match; ++i) match = filter[i] == L'?' || filter[i] == layer[i];
        if (match) return true;
    }
    return false;
}

int FindLayer(const std::wstring& name) {
    for (std::size_t i = 0; i < gen.layers.size(); ++i)
        if (gen.layers[i].name == name) return static_cast<int>(i);
    return -1;
}

int AddLayerRecord(resbuf* entry) {
    layer_rec layer{L"0", L"", -1};
    bool skip = false;
    for (const resbuf* rb = entry; rb && !skip; rb = rb->rbnext) {
        switch (rb->restype) {
            case 2:
                layer.name = AfterLastBar(rb->resval.rstring);
                skip = FindLayer(layer.name) >= 0;  // the first layer of a name wins
                break;
            case 6: {
                const std::wstring text = rb->resval.rstring;
                layer.linetype = text.find(L'|') == std::wstring::npos ? text : EnsureLinetype(AfterLastBar(text));
                break;
            }
            case 62:
                if (rb->resval.rint < 0) skip = true;  // off
                layer.colour = rb->resval.rint;
                break;
            case 70:
                skip = rb->resval.rint & 1;  // frozen
                break;
            default:
                break;
        }
    }
    acutRelRb(entry);
    if (!skip) gen.layers.push_back(layer);
    return 1;
}

int ReadLayerTable() {
    gen.layers.clear();
    resbuf* entry = acdbTblNext(L"LAYER", 1);
    if (!entry) return 0;
    for (; entry; entry = acdbTblNext(L"LAYER", 0))
        if (!AddLayerRecord(entry)) return 0;
    return 1;
}

int ReadBlockTable() {
    gen.blocks.clear();
    for (resbuf* entry = acdbTblNext(L"BLOCK", 1); entry; entry = acdbTblNext(L"BLOCK", 0)) {
        block_rec block;
        for (const resbuf* rb = entry; rb; rb = rb->rbnext) {
            switch (rb->restype) {
                case -2:
                    block.first[0] = rb->resval.rlname[0];
                    block.first[1] = rb->resval.rlname[1];
                    break;
                case 2:
                    block.name = rb->resval.rstring;
                    break;
                case 8:
                    block.group8 = rb->resval.rstring;
                    break;
                case 70:
                    block.flags = rb->resval.rint;
                    break;
                case 10:
                    for (int i = 0; i < 3; ++i) block.base[i] = rb->resval.rpoint[i];
                    break;
                default:
                    break;
            }
        }
        acutRelRb(entry);
        gen.blocks.emplace(Upper(block.name), block);
    }
    return 1;
}

const block_rec* FindBlock(const std::wstring& name) {
    const auto it = gen.blocks.find(Upper(name));
    return it == gen.blocks.end() ? nullptr : &it->second;
}

void ClearEntityValues(ent_values& v) {
    const int kind = v.kind;
    v = ent_values{};
    v.kind = kind;
    ValueInt(v, 62) = -1;
}

int ReadEntityValues(const ads_name ent, std::wstring& type) {
    resbuf* list = acdbEntGet(ent);
    const resbuf* group0 = list ? adsx_assoc(list, 0) : nullptr;
    if (!group0 || !group0->resval.rstring) {
        acutRelRb(list);
        return 4;
    }
    type = group0->resval.rstring;
    const int kind = KindOf(type);
    if (kind < 0) {
        ++gen.left_out[type];
        acutRelRb(list);
        return 4;
    }
    ent_values& v = gen.values;
    v.kind = kind;
    ClearEntityValues(v);
    for (const resbuf* rb = list; rb; rb = rb->rbnext) StoreGroup(v, rb);
    if (kind == KIND_LWPOLYLINE) ReadLwVertices(v, list);
    acutRelRb(list);
    if (kind == KIND_3DFACE) ValueText(v, 6) = gen.params.face_linetype;
    const std::wstring& layer = ValueText(v, 8);
    return FindLayer(layer) < 0 || LayerMatchesFilter(gen.params.filters, layer) ? 3 : 1;
}

void ReportLeftOut() {
    if (gen.left_out.empty()) return;
    std::wstring counts;
    for (const auto& [type, count] : gen.left_out)
        counts += (counts.empty() ? L"" : L", ") + std::to_wstring(count) + L" " + type;
    acutPrintf(L"\nNot drawn, of a kind the section does not take: %s.\n", counts.c_str());
}

int ReadLispArguments() {
    const resbuf* args = acedGetArgs();
    if (!args) {
        GenMessage(MSG_BAD_DATA, L"NULL AutoLISP list");
        return 0;
    }
    if (args->restype != RTPICKS) {
        GenMessage(MSG_BAD_DATA, L"bad AutoLISP list");
        return 0;
    }
    gen.selected[0] = args->resval.rlname[0];
    gen.selected[1] = args->resval.rlname[1];
    const resbuf* command = args->rbnext;
    const resbuf* option = command ? command->rbnext : nullptr;
    gen.load_command.clear();
    gen.load_option.clear();
    if (command && command->restype == RTSTR && option && option->restype == RTSTR) {
        gen.load_command = std::wstring(command->resval.rstring).substr(0, 31);
        gen.load_option = std::wstring(option->resval.rstring).substr(0, 31);
    }
    return 1;
}

int WalkSelection() {
    long length = 0;
    if (acedSSLength(gen.selected, &length) != RTNORM) {
        GenMessage(MSG_BAD_DATA, L"bad AutoLISP selection set");
        return 0;
    }
    if (!(gen.params.mode & MODE_VIEW)) SetSegmentBounds();
    for (long i = 0; i < length; ++i) {
        ads_name ent;
        if (acedSSName(gen.selected, i, ent) != RTNORM) {
            GenMessage(MSG_BAD_DATA, L"bad AutoLISP selection set");
            return 0;
        }
        for (;;) {
            std::wstring type;
            if (ReadEntityValues(ent, type) == 1) {
                if (gen.values.kind == KIND_INSERT) {
                    if (!InsertFrameCreate() || !WalkBlocks()) return 0;
                } else if (!DecomposeEntity(gen.values.kind)) {
                    return 0;
                }
            }
            // An old-style polyline is followed through its vertices to its sequence end.
            if (!SameNoCase(type, L"POLYLINE") && !SameNoCase(type, L"VERTEX")) break;
            if (acdbEntNext(ent, ent) != RTNORM) break;
        }
    }
    return 1;
}

int InsertFrameCreate() {
    ent_values& v = gen.values;
    insert_frame frame;
    frame.layer = ValueText(v, 8);
    frame.linetype = ValueText(v, 6);
    frame.block_name = ValueText(v, 2);
    frame.colour = ValueInt(v, 62);
    GetValuePoint(v, 10, frame.insertion);
    for (int i = 0; i < 3; ++i) frame.scale[i] = *ValueReal(v, 41 + i) == 0 ? 1 : *ValueReal(v, 41 + i);
    const double r = *ValueReal(v, 50);
    const double rotation[9] = {std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1};
    std::copy(std::begin(rotation), std::end(rotation), frame.rotation);
    frame.columns = std::max(ValueInt(v, 70), 1);
    frame.rows = std::max(ValueInt(v, 71), 1);
    frame.column_spacing = *ValueReal(v, 44);
    frame.row_spacing = *ValueReal(v, 45);
    GeoOcsToWcsMatrix(v.extrusion[0], v.extrusion[1], v.extrusion[2], frame.ocs);
    frame.block = FindBlock(frame.block_name);
    // A block that is not known, or that contains itself, is passed over.
    if (!frame.block || gen.frames.size() >= kFrameDepthLimit) return 1;
    for (const insert_frame& outer : gen.frames)
        if (outer.block == frame.block) return 1;
    frame.current[0] = frame.block->first[0];
    frame.current[1] = frame.block->first[1];
    frame.has_current = frame.current[0] != 0 || frame.current[1] != 0;
    gen.frames.push_back(std::move(frame));
    return 1;
}

int InsertFrameApply(const insert_frame& frame, const block_rec& block, const double in[3], double out[3],
                     int direction) {
    double v[3];
    const double cell[3] = {frame.column * frame.column_spacing, frame.row * frame.row_spacing, 0};
    for (int i = 0; i < 3; ++i)
        v[i] = direction ? frame.scale[i] * in[i] : frame.scale[i] * (in[i] - block.base[i]) + cell[i];
    if (!GeoMatMul(3, 3, 1, frame.rotation, v, v)) {
        GenMessage(MSG_MEMORY, L"");
        return 0;
    }
    if (!direction)
        for (int i = 0; i < 3; ++i) v[i] += frame.insertion[i];
    GeoMatMul(3, 3, 1, frame.ocs, v, out);
    return 1;
}

int StoreThroughInserts(int kind) {
    if (gen.frames.empty()) return StoreByKind(kind);
    if (kind > KIND_3DFACE) return 1;
    ent_values& v = gen.values;
    std::wstring& layer = ValueText(v, 8);
    std::int32_t& colour = ValueInt(v, 62);
    if (colour == -1 && SameNoCase(layer, L"0")) {
        const int zero = FindLayer(L"0");
        if (zero >= 0) colour = gen.layers[zero].colour;
    }
    int level = 0;
    for (auto f = gen.frames.rbegin();
         f != gen.frames.rend() && (colour == 0 || (colour == 7 && SameNoCase(layer, L"0"))); ++f, ++level) {
        if (level == 0 && f->colour != -1) {
            colour = f->colour;
            // Content on layer "0" lies on the layer of the reference (the innermost one not on "0" itself), so that
            // its visible and hidden stretches go to the layers derived from it.
            for (auto outer = f; outer != gen.frames.rend() && SameNoCase(layer, L"0"); ++outer)
                if (FindLayer(outer->layer) >= 0) layer = outer->layer;
        } else {
            const int found = FindLayer(f->layer);
            if (found >= 0) {
                colour = gen.layers[found].colour;
                layer = f->layer;
            }
        }
    }
    std::wstring& linetype = ValueText(v, 6);
    level = 0;
    for (auto f = gen.frames.rbegin(); f != gen.frames.rend() && SameNoCase(linetype, L"BYBLOCK"); ++f, ++level) {
        // A reference without a linetype of its own is by layer.
        if (level == 0 && !f->linetype.empty() && !SameNoCase(f->linetype, L"BYLAYER")) {
            linetype = f->linetype;
        } else {
            const int found = FindLayer(f->layer);
            if (found >= 0) linetype = gen.layers[found].linetype;
        }
    }
    std::int64_t cells = 1;
    for (insert_frame& f : gen.frames) {
        f.column = f.row = 0;
        cells *= static_cast<std::int64_t>(f.columns) * f.rows;
    }
    const int mapped = kind == KIND_POINT ? 1 : (kind == KIND_3DFACE ? 4 : 2);
    double saved[4][3];
    for (int p = 0; p < mapped; ++p) GetValuePoint(v, 10 + p, saved[p]);
    double extrusion[3] = {v.extrusion[0], v.extrusion[1], v.extrusion[2]};
    if (kind != KIND_3DFACE && GeoVecLength(extrusion) < kGeoTol) extrusion[0] = extrusion[1] = 0, extrusion[2] = 1;
    const double thickness = *ValueReal(v, 39);
    for (std::int64_t cell = 0; cell < cells; ++cell) {
        *ValueReal(v, 39) = thickness;
        for (int p = 0; p < mapped; ++p) SetValuePoint(v, 10 + p, saved[p]);
        if (kind != KIND_3DFACE) std::copy(std::begin(extrusion), std::end(extrusion), v.extrusion);
        for (auto f = gen.frames.rbegin(); f != gen.frames.rend(); ++f) {
            for (int p = 0; p < mapped; ++p) {
                double point[3];
                GetValuePoint(v, 10 + p, point);
                if (!InsertFrameApply(*f, *f->block, point, point, 0)) return 0;
                SetValuePoint(v, 10 + p, point);
            }
            if (kind != KIND_3DFACE && !InsertFrameApply(*f, *f->block, v.extrusion, v.extrusion, 1)) return 0;
        }
        if (!StoreByKind(kind)) return 0;
        for (auto f = gen.frames.rbegin(); f != gen.frames.rend(); ++f) {  // the odometer, innermost first
            if (++f->column < f->columns) break;
            f->column = 0;
            if (++f->row < f->rows) break;
            f->row = 0;
        }
    }
    for (int p = 0; p < mapped; ++p) SetValuePoint(v, 10 + p, saved[p]);
    return 1;
}
