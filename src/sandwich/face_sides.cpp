// The face side choice and its propagation along linked walls.
#include "sandwich/face_sides.h"

#include <cwchar>

#include "ads.h"
#include "sandwich/layer_boundaries.h"
#include "sandwich/sandwich_messages.h"
#include "support/entity_data.h"
#include "support/err.h"
#include "support/messages.h"

namespace {

// Set at the start of a choice, cleared after its first pick: the first turn shows no count.
bool first_turn = true;

bool Open(const model_wall& w) { return !(w.flags & (WALL_OPENING | WALL_SETTLED)); }

// Highlights the face edges of the open walls and unhighlights the rest; false unless both faces are highlighted.
bool Highlight(const wall_model* model, int* count, int* first) {
    bool l = false, p = false;
    *count = 0;
    *first = -1;
    for (int e = 0; e < model->edges.count; ++e) {
        const model_edge& edge = Edges(*model)[e];
        const bool lit = Open(Walls(*model)[edge.wall]) && (edge.side == SIDE_L || edge.side == SIDE_P);
        acedRedraw(edge.entity, lit ? 3 : 4);
        if (!lit) continue;
        l |= edge.side == SIDE_L;
        p |= edge.side == SIDE_P;
        if (*first < 0) *first = e;
        ++*count;
    }
    return l && p;
}

int WallOfGroup(const wall_model* model, const wchar_t* group) {
    for (int w = 0; w < model->walls.count; ++w) {
        if (std::wcscmp(Walls(*model)[w].group_app, group) == 0) return w;
    }
    return -1;
}

const model_edge& Edge(const wall_model* model, int end) { return Edges(*model)[end / 2]; }

// Walks from wall w entered at the ends entry (L side first), settling each wall and flipping it unless k; stops at
// a settled wall, a free end, or back at the wall it started from.
void Walk(wall_model* model, int start_wall, int w, int entry_l, int k) {
    for (;;) {
        model_wall& wall = Walls(*model)[w];
        int ends[4];
        if ((wall.flags & WALL_SETTLED) || WallFaceEnds(model, w, ends) != 0) return;
        const bool at_start = entry_l == ends[0] || entry_l == ends[2];
        const int exit_l = at_start ? ends[1] : ends[0];
        const int exit_p = at_start ? ends[3] : ends[2];
        if (k == 0) {
            FlipWallSides(model, wall.first_edge);
            wall.flags |= WALL_FLIPPED;
        }
        wall.flags |= WALL_SETTLED;
        const int next_l = EdgeLink(Edges(*model)[exit_l / 2], exit_l % 2);
        const int next_p = EdgeLink(Edges(*model)[exit_p / 2], exit_p % 2);
        if (next_l == -1 || next_p == -1) return;
        const int side_l = Edge(model, next_l).side, side_p = Edge(model, next_p).side;
        const bool faces = (side_l == SIDE_L || side_l == SIDE_P) && (side_p == SIDE_L || side_p == SIDE_P);
        if (!faces || side_l == side_p) return;
        const int next = Edge(model, next_l).wall;
        if (next == start_wall) return;
        k = side_l == Edge(model, exit_l).side ? 1 : 0;
        w = next;
        entry_l = next_l;
    }
}

void Propagate(wall_model* model, int w, int k) {
    int ends[4];
    if (WallFaceEnds(model, w, ends) != 0) {
        Walls(*model)[w].flags |= WALL_SETTLED;
        return;
    }
    // The ends behind the wall's start, as they are before any flip.
    const int back_l = EdgeLink(Edges(*model)[ends[0] / 2], 0);
    const int back_p = EdgeLink(Edges(*model)[ends[2] / 2], 0);
    Walk(model, w, w, ends[0], k);
    if (back_l == -1 || back_p == -1) return;
    const int side_l = Edge(model, back_l).side, side_p = Edge(model, back_p).side;
    const bool faces = (side_l == SIDE_L || side_l == SIDE_P) && (side_p == SIDE_L || side_p == SIDE_P);
    if (!faces || side_l == side_p) return;
    const int next = Edge(model, back_l).wall;
    if (next == w) return;
    Walk(model, w, next, back_l, side_l == Edges(*model)[ends[0] / 2].side ? 1 : 0);
}

}  // namespace

void ResetFaceSides() { first_turn = true; }

void FlipWallSides(wall_model* model, int edge) {
    model_edge* edges = Edges(*model);
    const int w = edges[edge].wall;
    for (int e = edge; e < model->edges.count && edges[e].wall == w; ++e) {
        if (edges[e].side == SIDE_L)
            edges[e].side = SIDE_P;
        else if (edges[e].side == SIDE_P)
            edges[e].side = SIDE_L;
    }
}

int PickWallEntity(const wchar_t* prompt, ads_name ent) {
    ads_point pick;
    const int status = acedEntSel(prompt, ent, pick);
    if (status != RTNORM || std::wcscmp(JGetEntString(ent, nullptr, RTDXF0), L"POLYLINE") != 0) return status;
    const ads_point a{pick[0] - 0.01, pick[1] - 0.01, pick[2]}, b{pick[0] + 0.01, pick[1] + 0.01, pick[2]};
    ads_name ss{0, 0};
    if (acedSSGet(L"_C", a, b, nullptr, ss) != RTNORM) return RTNONE;
    int answer = RTNONE;
    ads_name member;
    for (long i = 0; answer == RTNONE && acedSSName(ss, i, member) == RTNORM; ++i) {
        if (std::wcscmp(JGetEntString(member, nullptr, RTDXF0), L"POLYLINE") == 0) continue;
        ent[0] = member[0];
        ent[1] = member[1];
        answer = RTNORM;
    }
    acedSSFree(ss);
    return answer;
}

int ChooseWallSides(wall_model* model, int automatic) {
    first_turn = true;
    for (int w = 0; w < model->walls.count; ++w) {
        int ends[4];
        if (WallFaceEnds(model, w, ends) != 0) Walls(*model)[w].flags |= WALL_SETTLED;
    }
    int count = 0, first = -1;
    for (;;) {
        bool open = false;
        for (int w = 0; w < model->walls.count; ++w) open |= Open(Walls(*model)[w]);
        if (!open || !Highlight(model, &count, &first)) break;
        if (!first_turn && !automatic) adsx_print_text(MessageWithInt(3519, count));
        ads_name ent;
        if (automatic) {
            ent[0] = Edges(*model)[first].entity[0];
            ent[1] = Edges(*model)[first].entity[1];
        } else {
            const int status = PickWallEntity(HGetMessage(2, 3514), ent);
            if (status == RTCAN) {
                // Nothing stays highlighted after a cancel.
                for (int e = 0; e < model->edges.count; ++e) acedRedraw(Edges(*model)[e].entity, 4);
                return -1;
            }
            if (status != RTNORM) continue;
        }
        first_turn = false;
        resbuf all{nullptr, RTSTR, {}};
        all.resval.rstring = const_cast<wchar_t*>(L"*");
        resbuf* data = acdbEntGetX(ent, &all);
        model_wall wall;
        model_edge edge;
        const bool read = data && ReadWallEntity(data, &wall, &edge) == 0;
        acutRelRb(data);
        if (!read || (edge.side != SIDE_L && edge.side != SIDE_P)) continue;
        const int w = WallOfGroup(model, wall.group_app);
        if (w < 0 || !Open(Walls(*model)[w])) continue;
        Propagate(model, w, edge.side == SIDE_L ? 1 : 0);
    }
    Highlight(model, &count, &first);
    return 0;
}
