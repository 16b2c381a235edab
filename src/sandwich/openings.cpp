// Opening outlines and door quadrilaterals.
#include "sandwich/openings.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <unordered_set>
#include <vector>

#include "ads.h"
#include "sandwich/wall_selection.h"
#include "support/err.h"
#include "support/grow_array.h"
#include "support/result_buffers.h"

namespace {

constexpr std::size_t kLayerFilterMax = 500;
constexpr int kDoorLayerSize = 34;

struct door_line {
    std::int32_t start, end;
    std::int32_t link_start, link_end;  // line index * 2 + end, -1 free
    std::int32_t layer;
    std::int32_t visited;
};

struct door_layer {
    wchar_t name[kDoorLayerSize];
};

struct door_quad {
    double points[4][3];
    double box[4];  // minimum X, minimum Y, maximum X, maximum Y
    std::int32_t layer;
};

grow_array door_lines{0, 0, 40, nullptr};
grow_array door_layers{0, 0, 10, nullptr};
grow_array door_quads{0, 0, 10, nullptr};

door_line* Lines() { return static_cast<door_line*>(door_lines.data); }
door_layer* Layers() { return static_cast<door_layer*>(door_layers.data); }
door_quad* Quads() { return static_cast<door_quad*>(door_quads.data); }

// The search over the quadrilaterals: one at a time.
struct {
    int position;
    wchar_t layer[kDoorLayerSize];
    double box[4];
} search;

void StartSearch(const wchar_t* layer, const contour* c) {
    search.position = 0;
    std::wcsncpy(search.layer, layer, kDoorLayerSize - 1);
    search.layer[kDoorLayerSize - 1] = L'\0';
    const contour_vertex* v = ContourVertices(*c);
    search.box[0] = search.box[2] = c->count ? v[0].x : 0;
    search.box[1] = search.box[3] = c->count ? v[0].y : 0;
    for (int i = 1; i < c->count; ++i) {
        search.box[0] = std::min(search.box[0], v[i].x);
        search.box[1] = std::min(search.box[1], v[i].y);
        search.box[2] = std::max(search.box[2], v[i].x);
        search.box[3] = std::max(search.box[3], v[i].y);
    }
}

// The next overlapping quadrilateral as a closed contour (initialised here), or -1.
int NextDoor(contour* quad) {
    for (; search.position < door_quads.count; ++search.position) {
        const door_quad& q = Quads()[search.position];
        if (std::wcsncmp(Layers()[q.layer].name, search.layer, 7) != 0) continue;
        if (q.box[2] < search.box[0] || q.box[3] < search.box[1] || q.box[0] > search.box[2] ||
            q.box[1] > search.box[3])
            continue;
        ContourInit(quad);
        for (const auto& p : q.points) ContourAddVertex(quad, p[0], p[1], p[2], kContourVertex);
        ++search.position;
        return 0;
    }
    return -1;
}

int LayerIndex(const wchar_t* name) {
    for (int i = 0; i < door_layers.count; ++i) {
        if (std::wcscmp(Layers()[i].name, name) == 0) return i;
    }
    door_layer layer{};
    std::wcsncpy(layer.name, name, kDoorLayerSize - 1);
    return ArrayAdd(&door_layers, sizeof layer, &layer);
}

std::int32_t& Link(door_line& line, int end) { return end ? line.link_end : line.link_start; }
std::int32_t Point(const door_line& line, int end) { return end ? line.end : line.start; }

void LinkDoorLines() {
    for (int i = 0; i < door_lines.count; ++i) {
        for (int j = i + 1; j < door_lines.count; ++j) {
            door_line& a = Lines()[i];
            door_line& b = Lines()[j];
            if (a.layer != b.layer) continue;
            for (int end_i = 0; end_i < 2; ++end_i) {
                for (int end_j = 0; end_j < 2; ++end_j) {
                    if (Point(a, end_i) != Point(b, end_j) || Link(a, end_i) != -1 || Link(b, end_j) != -1) continue;
                    Link(a, end_i) = j * 2 + end_j;
                    Link(b, end_j) = i * 2 + end_i;
                }
            }
        }
    }
}

void FindQuads() {
    for (int first = 0; first < door_lines.count; ++first) {
        if (Lines()[first].visited) continue;
        door_quad quad{};
        quad.layer = Lines()[first].layer;
        int current = first, entered = 0, count = 0;
        bool closed = false;
        for (;;) {
            door_line& line = Lines()[current];
            if (count < 4) {
                const double* p = PoolPoint(Point(line, entered));
                for (int k = 0; k < 3; ++k) quad.points[count][k] = p[k];
            }
            ++count;
            line.visited = 1;
            const std::int32_t link = Link(line, 1 - entered);
            if (link == -1) break;
            const int next = link / 2;
            if (Lines()[next].visited) {
                closed = next == first && count == 4;
                break;
            }
            current = next;
            entered = link % 2;
        }
        if (!closed) continue;
        quad.box[0] = quad.box[2] = quad.points[0][0];
        quad.box[1] = quad.box[3] = quad.points[0][1];
        for (const auto& p : quad.points) {
            quad.box[0] = std::min(quad.box[0], p[0]);
            quad.box[1] = std::min(quad.box[1], p[1]);
            quad.box[2] = std::max(quad.box[2], p[0]);
            quad.box[3] = std::max(quad.box[3], p[1]);
        }
        ArrayAdd(&door_quads, sizeof quad, &quad);
    }
}

int VertexCount(const contour& c) {
    int n = 0;
    for (int i = 0; i < c.count; ++i) n += ContourVertices(c)[i].type != kContourArcMiddle;
    return n;
}

}  // namespace

void InitOpenings() {
    FreeOpenings();
    door_lines.grow = 40;
    door_layers.grow = 10;
    door_quads.grow = 10;
}

void FreeOpenings() {
    ArrayFree(&door_lines);
    ArrayFree(&door_layers);
    ArrayFree(&door_quads);
    search = {};
}

int DoorCount() { return door_quads.count; }

int SelectOpeningOutlines(const wall_model* model, ads_name out) {
    std::vector<std::wstring> names;
    std::unordered_set<std::wstring> seen;
    for (int w = 0; w < model->walls.count; ++w) {
        const wchar_t* layer = Walls(*model)[w].layer;
        if (layer[0] && seen.insert(layer).second) names.push_back(WildcardQuoted(layer));
    }
    if (names.empty()) return -1;
    filter_chain chain;
    chain.AddStrings(JoinNames(names, kLayerFilterMax), 8);
    chain.Add(acutBuildList(RTDXF0, L"LINE,ARC", 0));
    resbuf* before_and = chain.tail;
    chain.Add(acutBuildList(-4, L"<AND", -3, 1001, L"QX_OP", -3, 1001, L"QX_WW", -4, L"AND>", 0));
    resbuf* filter = chain.head;
    if (!before_and) {
        acutRelRb(filter);
        ERR_AT(ERR_FATAL, L"Low memory");
        return -1;
    }
    int status = acedSSGet(L"_X", nullptr, nullptr, filter, out);
    if (status == RTERROR) {
        acutRelRb(before_and->rbnext);
        before_and->rbnext = acutBuildList(-3, 1001, L"QX_OP", 0);
        status = acedSSGet(L"_X", nullptr, nullptr, filter, out);
        if (status == RTNORM) {
            long n = 0;
            acedSSLength(out, &n);
            ads_name ent;
            for (long i = n - 1; i >= 0; --i) {
                if (acedSSName(out, i, ent) == RTNORM && !CarriesXdata(ent, L"QX_WW")) acedSSDel(ent, out);
            }
        }
    }
    acutRelRb(filter);
    return status == RTNORM ? 0 : -1;
}

int CollectDoors() {
    resbuf* filter = acutBuildList(RTDXF0, L"LINE", -3, 1001, L"QX_DOOR2", 0);
    ads_name lines{0, 0};
    const int status = acedSSGet(L"_X", nullptr, nullptr, filter, lines);
    acutRelRb(filter);
    if (status != RTNORM) return 0;
    ads_name ent;
    for (long i = 0; acedSSName(lines, i, ent) == RTNORM; ++i) {
        resbuf* data = acdbEntGet(ent);
        const resbuf* start = data ? adsx_assoc(data, 10) : nullptr;
        const resbuf* end = data ? adsx_assoc(data, 11) : nullptr;
        const resbuf* layer = data ? adsx_assoc(data, 8) : nullptr;
        if (start && end && layer) {
            door_line line{AddPoolPoint(start->resval.rpoint),
                           AddPoolPoint(end->resval.rpoint),
                           -1,
                           -1,
                           LayerIndex(layer->resval.rstring),
                           0};
            if (line.layer >= 0) ArrayAdd(&door_lines, sizeof line, &line);
        }
        acutRelRb(data);
    }
    acedSSFree(lines);
    LinkDoorLines();
    FindQuads();
    return 0;
}

int SubtractDoorsFromPiece(const contour* piece, const wchar_t* layer, contour_list* out) {
    contour copy;
    ContourCopy(piece, &copy);
    ContourListAdd(out, &copy);
    StartSearch(layer, piece);
    contour quad;
    while (NextDoor(&quad) == 0) {
        contour_list cut;
        ContourListInit(&cut);
        bool failed = false;
        for (int i = 0; i < out->count && !failed; ++i) {
            const contour& c = ContourListItems(*out)[i];
            if (c.count != 2 && c.count != 3) continue;
            std::vector<double> points;
            for (int k = 0; k < c.count; ++k) {
                const contour_vertex& v = ContourVertices(c)[k];
                points.insert(points.end(), {v.x, v.y, v.z});
            }
            contour clipper;
            ContourCopy(&quad, &clipper);
            failed = ContourClipPiece(c.count == 2 ? kPieceLine : kPieceArc, points.data(), &clipper, &cut) != 0;
            ContourFree(&clipper);
        }
        if (failed) {
            ContourListFree(&cut);
        } else {
            ContourListFree(out);
            *out = cut;
        }
        ContourFree(&quad);
    }
    return 0;
}

int SubtractDoorsFromContour(const contour* strip, const wchar_t* layer, contour_list* out) {
    contour copy;
    ContourCopy(strip, &copy);
    ContourListAdd(out, &copy);
    StartSearch(layer, strip);
    contour quad;
    while (NextDoor(&quad) == 0) {
        contour_list kept;
        ContourListInit(&kept);
        for (int i = 0; i < out->count; ++i) {
            contour a, b;
            ContourCopy(&ContourListItems(*out)[i], &a);
            ContourCopy(&quad, &b);
            contour_list parts;
            ContourListInit(&parts);
            ContourCombine(&a, &b, &parts);
            for (int k = 0; k < parts.count; ++k) {
                contour& part = ContourListItems(parts)[k];
                if (VertexCount(part) >= 3) {
                    ContourListAdd(&kept, &part);
                    part = contour{0, 0, 0, nullptr};
                }
            }
            ContourListFree(&parts);
            ContourFree(&a);
            ContourFree(&b);
        }
        ContourListFree(out);
        *out = kept;
        ContourFree(&quad);
    }
    return 0;
}
