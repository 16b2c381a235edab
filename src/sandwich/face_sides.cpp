// The face side choice and its propagation along linked walls.
#include "sandwich/face_sides.h"

#include <string>
#include <unordered_map>
#include <vector>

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

// Highlights the face edges of the open walls and unhighlights the rest, counting them and finding the first. Only
// edges whose state changed are redrawn (state: -1 not shown yet, 0 plain, 1 highlighted).
void Highlight(const wall_model* model, std::vector<signed char>& state, int* count, int* first) {
    *count = 0;
    *first = -1;
    for (int e = 0; e < model->edges.count; ++e) {
        const model_edge& edge = Edges(*model)[e];
        const bool lit = Open(Walls(*model)[edge.wall]) && (edge.side == SIDE_L || edge.side == SIDE_P);
        if (state[static_cast<std::size_t>(e)] != lit) acedRedraw(edge.entity, lit ? 3 : 4);
        state[static_cast<std::size_t>(e)] = lit;
        if (!lit) continue;
        if (*first < 0) *first = e;
        ++*count;
    }
}

void Unhighlight(const wall_model* model, std::vector<signed char>& state) {
    for (int e = 0; e < model->edges.count; ++e) {
        if (state[static_cast<std::size_t>(e)] == 1) acedRedraw(Edges(*model)[e].entity, 4);
        state[static_cast<std::size_t>(e)] = 0;
    }
}

// The walls by their group's application, the first of each name: a pick finds its wall without a walk over all.
std::unordered_map<std::wstring, int> WallsByGroup(const wall_model* model) {
    std::unordered_map<std::wstring, int> walls;
    for (int w = 0; w < model->walls.count; ++w) walls.emplace(Walls(*model)[w].group_app, w);
    return walls;
}

const model_edge& Edge(const wall_model* model, int end) { return Edges(*model)[end / 2]; }

// Walks from wall w entered at the ends entry (L side first), settling each wall and flipping it unless k; stops at
// a settled wall, a free end, or back at the wall it started from.
void Walk(wall_model* model, int start_wall, int w, int entry_l, int k, std::vector<int>* settled) {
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
        settled->push_back(w);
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

// Settles the picked wall and the walls the walks from it reach; each wall settled goes to the list.
void Propagate(wall_model* model, int w, int k, std::vector<int>* settled) {
    int ends[4];
    if (WallFaceEnds(model, w, ends) != 0) {
        Walls(*model)[w].flags |= WALL_SETTLED;
        settled->push_back(w);
        return;
    }
    // The ends behind the wall's start, as they are before any flip.
    const int back_l = EdgeLink(Edges(*model)[ends[0] / 2], 0);
    const int back_p = EdgeLink(Edges(*model)[ends[2] / 2], 0);
    Walk(model, w, w, ends[0], k, settled);
    if (back_l == -1 || back_p == -1) return;
    const int side_l = Edge(model, back_l).side, side_p = Edge(model, back_p).side;
    const bool faces = (side_l == SIDE_L || side_l == SIDE_P) && (side_p == SIDE_L || side_p == SIDE_P);
    if (!faces || side_l == side_p) return;
    const int next = Edge(model, back_l).wall;
    if (next == w) return;
    Walk(model, w, next, back_l, side_l == Edges(*model)[ends[0] / 2].side ? 1 : 0, settled);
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

namespace {

// The face (SIDE_L or SIDE_P) of a wall that an entity draws: a plan line or a side face; SIDE_NONE for any other.
int FaceOf(const ads_name ent) {
    resbuf all{nullptr, RTSTR, {}};
    all.resval.rstring = const_cast<wchar_t*>(L"*");
    resbuf* data = acdbEntGetX(ent, &all);
    model_wall wall;
    model_edge edge;
    const int side = data && ReadWallEntity(data, &wall, &edge) == 0 ? edge.side : SIDE_NONE;
    acutRelRb(data);
    return side;
}

}  // namespace

// Another entity found where a face lies (the wire outline, a top face meeting the plan line at a facet's corner)
// gives way to the face.
int PickWallEntity(const wchar_t* prompt, ads_name ent) {
    ads_point pick;
    const int status = acedEntSel(prompt, ent, pick);
    if (status != RTNORM || FaceOf(ent) != SIDE_NONE) return status;
    const ads_point a{pick[0] - 0.01, pick[1] - 0.01, pick[2]}, b{pick[0] + 0.01, pick[1] + 0.01, pick[2]};
    ads_name ss{0, 0};
    if (acedSSGet(L"_C", a, b, nullptr, ss) != RTNORM) return RTNONE;
    int answer = RTNONE;
    ads_name member;
    for (long i = 0; answer == RTNONE && acedSSName(ss, i, member) == RTNORM; ++i) {
        if (FaceOf(member) == SIDE_NONE) continue;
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
    // The face edges of each wall, and of the open walls together: the choice goes on while both faces are open.
    std::vector<int> face_l(static_cast<std::size_t>(model->walls.count)), face_p(face_l.size());
    long open_l = 0, open_p = 0;
    for (int e = 0; e < model->edges.count; ++e) {
        const model_edge& edge = Edges(*model)[e];
        const bool open = Open(Walls(*model)[edge.wall]);
        if (edge.side == SIDE_L) ++face_l[static_cast<std::size_t>(edge.wall)], open_l += open;
        if (edge.side == SIDE_P) ++face_p[static_cast<std::size_t>(edge.wall)], open_p += open;
    }
    const std::unordered_map<std::wstring, int> walls = WallsByGroup(model);
    std::vector<signed char> state(static_cast<std::size_t>(model->edges.count), -1);
    const bool show = !automatic;
    std::vector<int> settled;
    int count = 0, first = 0;
    while (open_l > 0 && open_p > 0) {
        if (show) {
            Highlight(model, state, &count, &first);
            if (!first_turn) {
                adsx_print_text(L"\n");
                adsx_print_text(MessageWithInt(3519, count));
            }
        } else {
            // The first open face edge: walls only ever close, so it lies at or after the last one found.
            while (!(Open(Walls(*model)[Edges(*model)[first].wall]) &&
                     (Edges(*model)[first].side == SIDE_L || Edges(*model)[first].side == SIDE_P)))
                ++first;
        }
        ads_name ent;
        if (automatic) {
            ent[0] = Edges(*model)[first].entity[0];
            ent[1] = Edges(*model)[first].entity[1];
        } else {
            const int status = PickWallEntity(HGetMessage(2, 3514), ent);
            if (status == RTCAN) {
                Unhighlight(model, state);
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
        const auto found = walls.find(wall.group_app);
        if (found == walls.end() || !Open(Walls(*model)[found->second])) continue;
        const int w = found->second;
        settled.clear();
        Propagate(model, w, edge.side == SIDE_L ? 1 : 0, &settled);
        for (int s : settled) {
            open_l -= face_l[static_cast<std::size_t>(s)];
            open_p -= face_p[static_cast<std::size_t>(s)];
        }
    }
    Unhighlight(model, state);
    return 0;
}
