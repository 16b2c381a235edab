// Output into the drawing and the derived layers.
#include "generator/output.h"

#include <array>
#include <cwctype>
#include <vector>

#include "ads.h"
#include "generator/entity_makers.h"
#include "generator/gen_messages.h"
#include "generator/generator.h"
#include "generator/generator_state.h"
#include "generator/geometry.h"
#include "support/result_buffers.h"

namespace {

struct derived_kind {
    std::int32_t kind;
    const wchar_t* suffix;
    int colour;
    const wchar_t* linetype;
};
const derived_kind kDerived[] = {
    {PIECE_HIDDEN, L"2P", 3, L"DASHED"},
    {PIECE_VISIBLE, L"2A", 6, L"CONTINUOUS"},
    {PIECE_SECTION, L"2S", 4, L"CONTINUOUS"},
};

int DerivedIndex(std::int32_t kind) {
    for (int i = 0; i < 3; ++i)
        if (kDerived[i].kind == kind) return i;
    return -1;
}

// Releases the answer of an invoked function; false when the function could not be run.
bool Invoke(resbuf* call) {
    resbuf* result = nullptr;
    const int status = call ? acedInvoke(call, &result) : RTERROR;
    acutRelRb(call);
    acutRelRb(result);
    return status == RTNORM;
}

// Draws the pieces of one chain of the line or edge from p0 to p1 (view co-ordinates).
int OutputChain(std::int32_t first, const double p0[3], const double p1[3], std::int32_t layer_id, std::int32_t colour,
                const std::wstring& linetype) {
    const gen_params& g = gen.params;
    double w0[3], w1[3];
    PlaceOutputPoint(g, p0, w0);
    PlaceOutputPoint(g, p1, w1);
    const std::wstring& layer = NameText(layer_id);
    const std::int32_t pieces = RecordCount(ARRAY_PIECES);
    piece_rec piece;
    if (!Get(first, piece)) return 0;
    for (;;) {
        piece_rec next{};
        const bool has_next = piece.next >= 0 && piece.next < pieces;
        if (has_next && !Get(piece.next, next)) return 0;
        const double t0 = piece.start, t1 = has_next ? next.start : 1;
        std::wstring out_layer, out_linetype;
        std::int32_t out_colour;
        if ((!(g.mode & MODE_CUT_ONLY) || piece.kind == PIECE_SECTION) &&
            OutputLayer(piece.kind, layer, colour, linetype, out_layer, out_colour, out_linetype)) {
            // The placed ends already lie in the plan of the model frame, which need not be the world's.
            double q[2][3];
            GeoLerpPoint(w0, w1, t0, q[0]);
            GeoLerpPoint(w0, w1, t1, q[1]);
            if (GeoPointDistance(q[0], q[1]) > gen.tolerance) {
                const int made = piece.kind == PIECE_SECTION
                                     ? EntMakePolyline(out_layer, out_colour, 0, g.section_width, g.section_width,
                                                       g.model_frame + 6, g.output_basis, 2, &q[0][0])
                                     : EntMakeLine(out_layer, out_linetype, out_colour, q[0], q[1]);
                if (!made) {
                    GenMessage(MSG_CANNOT_WRITE, L"");
                    return 0;
                }
            }
        }
        if (!has_next) return 1;
        piece = next;
    }
}

// Erases every main entity made after the marker (all of the drawing when there was none).
void EraseAfter(const ads_name marker, bool had_marker) {
    std::vector<std::array<std::int64_t, 2>> made;
    ads_name ent;
    int status = had_marker ? acdbEntNext(marker, ent) : acdbEntNext(nullptr, ent);
    while (status == RTNORM) {
        made.push_back({ent[0], ent[1]});
        status = acdbEntNext(ent, ent);
    }
    for (auto& name : made) {
        ads_name e = {name[0], name[1]};
        resbuf* list = acdbEntGet(e);
        const resbuf* type = list ? adsx_assoc(list, 0) : nullptr;
        const std::wstring kind = type && type->resval.rstring ? type->resval.rstring : L"";
        acutRelRb(list);
        if (kind != L"VERTEX" && kind != L"SEQEND") acdbEntDel(e);
    }
}

}  // namespace

int InvokeQC008e(const std::wstring& layer, int colour, const std::wstring& linetype, int first_use) {
    const wchar_t* lt = linetype == L"/0" ? L"" : linetype.c_str();
    if (Invoke(adsx_buildlist(nullptr, RTSTR, L"QC008e", RTSTR, layer.c_str(), RTSHORT, colour, RTSTR, lt, RTSHORT,
                              first_use, kBuildListEnd)))
        return 1;
    acutPrintf(L"\nERROR in Invoke 'qc008e'");
    return -1;
}

int InvokeQC014a(const std::wstring& layer_type, int colour_mode) {
    if (Invoke(
            adsx_buildlist(nullptr, RTSTR, L"qc014a", RTSTR, layer_type.c_str(), RTSHORT, colour_mode, kBuildListEnd)))
        return 1;
    acutPrintf(L"\nERROR in invoke 'qc014a'");
    acutPrintf(L"\nTYPE_OF_LAYER = %s, COLOR_MODE = %d", layer_type.c_str(), colour_mode);
    return -1;
}

int OutputLayer(std::int32_t kind, const std::wstring& layer, std::int32_t colour, const std::wstring& linetype,
                std::wstring& out_layer, std::int32_t& out_colour, std::wstring& out_linetype) {
    out_colour = -1;
    out_linetype.clear();
    out_layer.clear();
    const int d = DerivedIndex(kind);
    if (d < 0) return 0;
    if ((gen.params.mode & MODE_OWN_LAYERS) && kind != PIECE_HIDDEN) {
        out_layer = layer;
        out_colour = colour;
        out_linetype = linetype;
        return 1;
    }
    out_layer = layer;
    if (out_layer.size() > 6) {
        // Characters 6 and 7 from title 1 (where it has them), 8 and 9 the kind's suffix.
        const std::wstring& title = gen.params.title1;
        out_layer.resize(9, L' ');
        for (std::size_t i = 5; i < 7; ++i)
            if (i < title.size()) out_layer[i] = title[i];
        out_layer[7] = kDerived[d].suffix[0];
        out_layer[8] = kDerived[d].suffix[1];
        const std::wstring type = out_layer.substr(2, 2);
        if (std::towupper(type[0]) != L'S' || std::towupper(type[1]) != L'H') {
            InvokeQC014a(type, 1);
            std::int16_t& mark = gen.first_use[d];
            InvokeQC008e(out_layer, kDerived[d].colour, kDerived[d].linetype, mark);
            if (mark > 3) acedCommand(RTSTR, L"._UCS", RTSTR, L"_P", RTNONE);
            mark = 2;
        }
    }
    if (kind == PIECE_HIDDEN || kind == PIECE_VISIBLE) {
        const int found = FindLayer(layer);
        if (found >= 0) {
            out_colour = colour != -1 ? colour : gen.layers[found].colour;
            if (kind == PIECE_VISIBLE) out_linetype = !linetype.empty() ? linetype : gen.layers[found].linetype;
        }
    }
    return 1;
}

int OutputPoints() {
    const gen_params& g = gen.params;
    const std::int32_t points = RecordCount(ARRAY_POINTS);
    for (std::int32_t i = 0; i < points; ++i) {
        if (!ProgressTick()) return 0;
        point_rec point;
        if (!Get(i, point)) return 0;
        if ((g.mode & MODE_CUT_ONLY) && point.kind != PIECE_SECTION) continue;
        std::wstring layer, linetype;
        std::int32_t colour;
        if (!OutputLayer(point.kind, NameText(point.layer), point.colour, L"", layer, colour, linetype)) continue;
        double world[3];
        PlaceOutputPoint(g, point.point, world);
        EntMakePoint(layer, colour, world, g.model_frame + 6);
    }
    return 1;
}

int OutputLines() {
    const std::int32_t lines = RecordCount(ARRAY_LINES);
    for (std::int32_t i = 0; i < lines; ++i) {
        if (!ProgressTick()) return 0;
        line_rec line;
        if (!Get(i, line)) return 0;
        if (!OutputChain(line.first_piece, line.start, line.end, line.layer, line.colour, NameText(line.linetype)))
            return 0;
    }
    return 1;
}

int OutputFaceEdges() {
    const std::wstring& face_linetype = gen.params.face_linetype;
    const std::int32_t faces = RecordCount(ARRAY_FACES);
    for (std::int32_t f = 0; f < faces; ++f) {
        if (!ProgressTick()) return 0;
        face_rec face;
        if (!Get(f, face)) return 0;
        for (int e = 0; e < 4; ++e)
            if (!OutputChain(face.edge_pieces[e], face.corners[e], face.corners[(e + 1) % 4], face.layer, face.colour,
                             face_linetype))
                return 0;
    }
    return 1;
}

int OutputAll() {
    ads_name marker;
    const bool had_marker = acdbEntLast(marker) == RTNORM;
    if (OutputPoints() && OutputLines() && OutputFaceEdges()) return 1;
    EraseAfter(marker, had_marker);
    return 0;
}
