// Cross-section profiles of the foundation types.
#include "foundations/basement_profiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "ads.h"
#include "support/coordinates.h"
#include "support/err.h"
#include "support/messages.h"
#include "support/plan_geometry.h"
#include "support/prompts.h"
#include "toolkit/shared_services.h"

namespace {

constexpr double kTolerance = 0.0001;
constexpr int kMaxPoints = 500;

void SetProfile(basement_params* block, const std::vector<profile_node>& points) {
    FreeBasementParams(&block->profile);
    profile_node** next = &block->profile;
    for (const profile_node& p : points) {
        auto* node = static_cast<profile_node*>(std::malloc(sizeof(profile_node)));
        if (!node) {
            ERR_AT(ERR_FATAL, L"Low memory");
            return;
        }
        *node = {p.x, p.y, nullptr};
        *next = node;
        next = &node->next;
    }
}

double PlanDist(const ads_point a, const ads_point b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

}  // namespace

int ProfileCount(const profile_node* head) {
    int n = 0;
    for (; head; head = head->next) ++n;
    return n;
}

profile_node* CopyProfile(const profile_node* head) {
    profile_node* copy = nullptr;
    profile_node** next = &copy;
    for (; head; head = head->next) {
        auto* node = static_cast<profile_node*>(std::malloc(sizeof(profile_node)));
        if (!node) break;
        *node = {head->x, head->y, nullptr};
        *next = node;
        next = &node->next;
    }
    return copy;
}

void BuildSteppedProfile(basement_params* b) {
    const double W = b->base_width, H = b->base_height;
    const double* c = b->courses;
    const double Ld0 = c[COURSE_LD0], Ld1 = c[COURSE_LD1], Lh0 = c[COURSE_LH0], Lh1 = c[COURSE_LH1],
                 Lh2 = c[COURSE_LH2];
    const double Rd0 = c[COURSE_RD0], Rd1 = c[COURSE_RD1], Rh0 = c[COURSE_RH0], Rh1 = c[COURSE_RH1],
                 Rh2 = c[COURSE_RH2];
    switch (b->type_index) {
        case 1:
            SetProfile(b, {{0, H, nullptr},
                           {W, H, nullptr},
                           {W, H + Rh0, nullptr},
                           {W - Rd0, H + Rh0, nullptr},
                           {W - Rd0, H + Rh0 + Rh1, nullptr},
                           {Ld0, H + Lh0 + Lh1, nullptr},
                           {Ld0, H + Lh0, nullptr},
                           {0, H + Lh0, nullptr}});
            break;
        case 2:
            SetProfile(b, {{0, H, nullptr},
                           {W, H, nullptr},
                           {W, H + Rh0, nullptr},
                           {W - Rd0, H + Rh0, nullptr},
                           {W - Rd0, H + Rh0 + Rh1, nullptr},
                           {W - Rd0 - Rd1, H + Rh0 + Rh1, nullptr},
                           {W - Rd0 - Rd1, H + Rh0 + Rh1 + Rh2, nullptr},
                           {Ld0 + Ld1, H + Lh0 + Lh1 + Lh2, nullptr},
                           {Ld0 + Ld1, H + Lh0 + Lh1, nullptr},
                           {Ld0, H + Lh0 + Lh1, nullptr},
                           {Ld0, H + Lh0, nullptr},
                           {0, H + Lh0, nullptr}});
            break;
        case 3:
            SetProfile(b, {{0, H, nullptr},
                           {W, H, nullptr},
                           {W, H + Rh0, nullptr},
                           {W - Rd0, H + Rh0 + Rh1, nullptr},
                           {W - Rd0, H + Rh0 + Rh1 + Rh2, nullptr},
                           {Ld0, H + Lh0 + Lh1 + Lh2, nullptr},
                           {Ld0, H + Lh0 + Lh1, nullptr},
                           {0, H + Lh0, nullptr}});
            break;
        default:
            break;
    }
}

void CoursesFromProfile(basement_params* b) {
    const int type = b->type_index;
    if (type < 1 || type > 3) return;
    std::vector<const profile_node*> v;
    for (const profile_node* n = b->profile; n; n = n->next) v.push_back(n);
    const std::size_t n = v.size();
    if (n != (type == 2 ? 12u : 8u) || v[1]->x <= v[0]->x) return;
    // Vertex k of a side counted from the base: the right side from vertex 1 on, the left from vertex 0 backwards;
    // its x measured inwards from the base's end.
    const auto side = [&](bool right, std::size_t k) {
        const profile_node* p = right ? v[1 + k] : v[(n - k) % n];
        return std::pair{right ? v[1]->x - p->x : p->x - v[0]->x, p->y};
    };
    // Course i rises from side vertex stride * i to the next one and its step runs in from there to the one after;
    // the sloped type's middle course rises and runs in on one edge, so its side has a vertex a course.
    const std::size_t stride = type == 3 ? 1 : 2;
    for (const bool right : {false, true}) {
        double* heights = b->courses + (right ? COURSE_RH0 : COURSE_LH0);
        double* steps = b->courses + (right ? COURSE_RD0 : COURSE_LD0);
        for (std::size_t i = 0; i <= (type == 1 ? 1u : 2u); ++i)
            heights[i] = side(right, stride * i + 1).second - side(right, stride * i).second;
        for (std::size_t i = 0; i < (type == 2 ? 2u : 1u); ++i)
            steps[i] = side(right, stride * i + 2).first - side(right, stride * i + 1).first;
    }
}

void MirrorProfile(basement_params* b) {
    std::vector<profile_node*> nodes;
    for (profile_node* n = b->profile; n; n = n->next) {
        n->x = -n->x;
        nodes.push_back(n);
    }
    if (nodes.size() < 2) return;
    std::swap(nodes[0], nodes[1]);
    std::reverse(nodes.begin() + 2, nodes.end());
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i]->next = nodes[i + 1];
    nodes.back()->next = nullptr;
    b->profile = nodes.front();
}

void DefaultCourses(basement_params* b) {
    const int n = b->type_index == 3 ? 2 : b->type_index;
    if (n < 1 || n > 2) return;
    const double y = b->upper_height - b->base_height;
    double angle = std::numbers::pi / 3;
    if (b->wall_width > b->base_width - 2 * y / std::tan(angle))
        angle = std::atan2(y, (b->base_width - b->wall_width) / 2);
    b->upper_width = b->base_width;
    const double h = y / (n + 1);
    for (int i = 0; i <= n; ++i) b->courses[COURSE_LH0 + i] = b->courses[COURSE_RH0 + i] = h;
    for (int i = 0; i < n; ++i) {
        const double d = h / std::tan(angle);
        b->courses[COURSE_LD0 + i] = b->courses[COURSE_RD0 + i] = d;
        if (b->type_index != 3 || i == 0) b->upper_width -= 2 * d;
    }
}

void MakeProfileFromPoints(basement_params* b, const ads_point* points, int count) {
    if (count < 2) return;
    double turn = JAngleOf(points[0], points[count - 1]) - JAngleOf(points[0], points[1]);
    while (turn < 0) turn += 2 * std::numbers::pi;
    while (turn >= 2 * std::numbers::pi) turn -= 2 * std::numbers::pi;
    const bool from_first = turn <= std::numbers::pi + 1e-12;
    const double* ref = from_first ? points[0] : points[1];
    const double* to = from_first ? points[1] : points[0];
    const double a = -JAngleOf(ref, to);
    const double ca = std::cos(a), sa = std::sin(a);
    std::vector<profile_node> nodes;
    for (int i = 0; i < count; ++i) {
        const double dx = points[i][0] - ref[0], dy = points[i][1] - ref[1];
        double x = dx * ca - dy * sa, yy = dx * sa + dy * ca;
        if (std::fabs(x) < 1e-12) x = 0;
        if (std::fabs(yy) < 1e-12) yy = 0;
        nodes.push_back({x, yy + b->base_height, nullptr});
    }
    SetProfile(b, nodes);
}

double PerpDistanceToLine(const ads_point p, const ads_point a, const ads_point b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double len2 = dx * dx + dy * dy;
    if (len2 < kTolerance * kTolerance) return -1;
    const double t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2;
    const ads_point foot = {a[0] + t * dx, a[1] + t * dy, 0};
    return PlanDist(p, foot);
}

double FindProfileTop(const ads_point* points, int count, int* top) {
    if (count < 4) {
        acutPrintf(L"\n%s", HGetMessage(2, 34));
        return -1;
    }
    int farthest = -1, candidate = -1;
    double far_distance = -1, top_distance = -1;
    for (int i = 2; i <= count - 2; ++i) {
        const int j = (i + 1) % count;
        const double di = PerpDistanceToLine(points[i], points[0], points[1]);
        const double dj = PerpDistanceToLine(points[j], points[0], points[1]);
        for (const auto& [k, d] : {std::pair{i, di}, std::pair{j, dj}}) {
            if (d > far_distance + kTolerance) {
                far_distance = d;
                farthest = k;
            }
        }
        if (std::fabs(di - dj) < kTolerance && (candidate < 0 || di > top_distance + kTolerance)) {
            candidate = i;
            top_distance = di;
        }
    }
    if (candidate < 0 || (farthest != candidate && farthest != (candidate + 1) % count)) {
        acutPrintf(L"\n%s", HGetMessage(2, 34));
        return -1;
    }
    if (top) *top = candidate;
    return top_distance;
}

int ReadPolylineProfile(const ads_name polyline, const ads_point pick, ads_point* points, int size) {
    int n = 0;
    ads_name v{polyline[0], polyline[1]};
    while (acdbEntNext(v, v) == RTNORM) {
        resbuf* data = acdbEntGet(v);
        if (!data) return -1;
        const wchar_t* kind = L"";
        const double* at = nullptr;
        for (const resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype == 0) kind = rb->resval.rstring;
            if (rb->restype == 10) at = rb->resval.rpoint;
        }
        const bool vertex = std::wcscmp(kind, L"VERTEX") == 0, end = std::wcscmp(kind, L"SEQEND") == 0;
        if (vertex && at && n < size) {
            points[n][0] = at[0];
            points[n][1] = at[1];
            points[n][2] = at[2];
            ++n;
        }
        acutRelRb(data);
        if (end) break;
        if (!vertex) return -1;
    }
    if (n > 1 && PlanDist(points[0], points[n - 1]) < kTolerance) --n;
    if (n < 3) return -1;
    int nearest = 0;
    double best = -1;
    for (int i = 0; i < n; ++i) {
        const double d = PerpDistanceToLine(pick, points[i], points[(i + 1) % n]);
        if (d >= 0 && (best < 0 || d < best)) {
            best = d;
            nearest = i;
        }
    }
    std::vector<std::vector<double>> turned;
    for (int i = 0; i < n; ++i) {
        const double* p = points[(nearest + i) % n];
        turned.push_back({p[0], p[1], p[2]});
    }
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) points[i][k] = turned[i][k];
    return n;
}

namespace {

void Erase(ads_name ent) {
    if (ent[0] || ent[1]) acdbEntDel(ent);
}

// A temporary LINE or TEXT of the drawing input; its name into ent.
void MakeTemporary(resbuf* list, ads_name ent) {
    if (list && acdbEntMake(list) == RTNORM) acdbEntLast(ent);
    acutRelRb(list);
}

// The view over the two guide lines: the zoom module's window around them in the current UCS, then a little wider.
void ZoomToGuides(const ads_name guides) {
    acrxLoadApp(L"qczoom", false);  // loaded once, without a word when it is already
    resbuf origin{}, xdir{}, ydir{};
    acedGetVar(L"UCSORG", &origin);
    acedGetVar(L"UCSXDIR", &xdir);
    acedGetVar(L"UCSYDIR", &ydir);
    resbuf* args = acutBuildList(RTSTR, L"zuzoom", RTPICKS, guides, RTPOINT, origin.resval.rpoint, RTPOINT,
                                 xdir.resval.rpoint, RTPOINT, ydir.resval.rpoint, 0);
    if (!args) {
        ERR_AT(ERR_NORMAL, L"ads_buildlist failed!");
        return;
    }
    resbuf* result = nullptr;
    const int status = acedInvoke(args, &result);
    acutRelRb(args);
    if (status != RTNORM) {
        ERR_AT(ERR_NORMAL, L"Can't invoking the command 'zuzoom'!");
        acutRelRb(result);
        return;
    }
    // The answer is the list of the window's two corners.
    const resbuf* first = result && result->restype == RTLB ? result->rbnext : nullptr;
    const resbuf* second = first ? first->rbnext : nullptr;
    const resbuf* end = second ? second->rbnext : nullptr;
    auto is_point = [](const resbuf* rb) { return rb && (rb->restype == RTPOINT || rb->restype == RT3DPOINT); };
    if (!is_point(first) || !is_point(second) || !end || end->restype != RTLE) {
        ERR_AT(ERR_NORMAL, L"Invoke failed!");
    } else {
        acedCommand(RTSTR, L"_.ZOOM", RTSTR, L"_WINDOW", RTPOINT, first->resval.rpoint, RTPOINT, second->resval.rpoint,
                    0);
        acedCommand(RTSTR, L"_.ZOOM", RTSTR, L"0.8X", 0);
    }
    acutRelRb(result);
}

}  // namespace

int DrawProfileInteractively(basement_params* b, const ads_point start, int* count, ads_point* points, int size) {
    ads_point towards;
    const int direction = GetPointPrompt(start, HGetMessage(2, 30), towards);
    if (direction == RTCAN || direction == RTERROR) return direction;
    double angle = JAngleOf(start, towards);
    while (angle < 0) angle += 2 * std::numbers::pi;
    const double base = angle > std::numbers::pi / 2 && angle < 3 * std::numbers::pi / 2 ? std::numbers::pi : 0.0;
    const double w = b->base_width, h = b->upper_height - b->base_height;
    ads_point v1 = {start[0] + w * std::cos(base), start[1] + w * std::sin(base), start[2]};
    ads_name base_line{0, 0}, top_line{0, 0}, base_text{0, 0}, top_text{0, 0};
    MakeTemporary(acutBuildList(RTDXF0, L"LINE", 10, start, 11, v1, 62, 1, 0), base_line);
    const ads_point top_a = {start[0] - w * std::cos(base), start[1] + h, start[2]};
    const ads_point top_b = {top_a[0] + 3 * w * std::cos(base), top_a[1], start[2]};
    MakeTemporary(acutBuildList(RTDXF0, L"LINE", 10, top_a, 11, top_b, 62, 1, 0), top_line);
    ads_name guides;
    if (acedSSAdd(base_line, nullptr, guides) != RTNORM) {
        ERR_AT(ERR_NORMAL, L"Unable init sel.set!");
    } else {
        acedSSAdd(top_line, guides, guides);
        ZoomToGuides(guides);
        acedSSFree(guides);
    }
    resbuf view{};
    const double text_height = acedGetVar(L"VIEWSIZE", &view) == RTNORM ? view.resval.rreal / 80 : 0.1;
    const double* left_base = base == 0 ? start : v1;
    const ads_point label = {left_base[0], left_base[1] - text_height / 2, 0};
    MakeTemporary(acutBuildList(RTDXF0, L"TEXT", 10, label, 11, label, 40, text_height, 1, HGetMessage(2, 31), 72, 0,
                                73, 3, 62, 256, 0),
                  base_text);
    const double* left_top = base == 0 ? top_a : top_b;
    MakeTemporary(acutBuildList(RTDXF0, L"TEXT", 10, left_top, 11, left_top, 40, text_height, 1, HGetMessage(2, 32), 72,
                                0, 73, 1, 62, 256, 0),
                  top_text);
    int n = 0;
    for (const double* p : {start, static_cast<const double*>(v1)}) {
        for (int k = 0; k < 3; ++k) points[n][k] = p[k];
        ++n;
    }
    int status = RTNORM;
    for (;;) {
        ads_point next;
        int got = RTNORM;
        if (n == 2) {
            got = GetPointPrompt(points[n - 1], HGetMessage(2, 33), next);
        } else {
            const std::wstring undo = HGetMessage(2, 2519);
            PromptLine(nullptr, undo.c_str(), HGetMessage(2, 1335), 0);
            acedInitGet(0, KwordList(undo.c_str()));
            got = acedGetPoint(points[n - 1], L"", next);
        }
        if (got == RTNORM && n < size) {
            acedGrDraw(points[n - 1], next, 1, 0);
            for (int k = 0; k < 3; ++k) points[n][k] = next[k];
            ++n;
            continue;
        }
        if (got == RTKWORD) {
            short back = 1;
            if (GetIntDef(HGetMessage(2, 2827), 1, &back) == RTCAN) continue;
            for (int k = 0; k < std::abs(back) && n > 2; ++k) {
                acedGrDraw(points[n - 2], points[n - 1], 0, 0);
                --n;
            }
            continue;
        }
        if (got != RTNONE) status = got;
        break;
    }
    // The guides and labels go (the command's own undo group is left alone).
    for (ads_name* e : {&base_line, &top_line, &base_text, &top_text}) Erase(*e);
    acedRedraw(nullptr, 1);
    *count = n;
    return status;
}

int BuildProfileByType(basement_params* b) {
    if (b->type_index == 0) {
        const double h = b->upper_height - b->base_height;
        const ads_point rect[4] = {{0, 0, 0}, {b->base_width, 0, 0}, {b->base_width, h, 0}, {0, h, 0}};
        b->upper_width = b->base_width;
        MakeProfileFromPoints(b, rect, 4);
        return RTNORM;
    }
    if (b->type_index != 4) return RTNORM;
    // Enter switches between drawing the section from a start point and picking a polyline (a miss counts as Enter).
    bool by_points = true;
    for (;;) {
        static ads_point points[kMaxPoints];
        int n = 0;
        if (by_points) {
            ads_point start;
            const int status = GetPointPrompt(nullptr, HGetMessage(2, 35), start);
            if (status == RTNONE) {
                by_points = false;
                continue;
            }
            if (status != RTNORM) return status;
            if (DrawProfileInteractively(b, start, &n, points, kMaxPoints) != RTNORM) return RTCAN;
        } else {
            ads_name ent;
            ads_point pick;
            const int status = EntSelNear(HGetMessage(2, 36), ent, pick, 1);
            if (status == RTERROR || status == RTNONE) {
                by_points = true;
                continue;
            }
            if (status != RTNORM) return status;
            ConvertLwPolyline(ent);
            n = ReadPolylineProfile(ent, pick, points, kMaxPoints);
        }
        if (n < 3) continue;
        int top = 0;
        const double height = FindProfileTop(points, n, &top);
        if (height <= 0) continue;
        b->upper_height = height + b->base_height;
        b->upper_width = PlanDist(points[top], points[(top + 1) % n]);
        b->base_width = PlanDist(points[0], points[1]);
        MakeProfileFromPoints(b, points, n);
        return RTNORM;
    }
}
