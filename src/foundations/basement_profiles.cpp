// Cross-section profiles of the foundation types.
#include "foundations/basement_profiles.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <numbers>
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

int BuildProfileByType(basement_params* b) {
    if (b->type_index == 0) {
        const double h = b->upper_height - b->base_height;
        const ads_point rect[4] = {{0, 0, 0}, {b->base_width, 0, 0}, {b->base_width, h, 0}, {0, h, 0}};
        b->upper_width = b->base_width;
        MakeProfileFromPoints(b, rect, 4);
        return RTNORM;
    }
    if (b->type_index != 4) return RTNORM;
    for (;;) {
        ads_name ent;
        ads_point pick;
        const int status = EntSelNear(HGetMessage(2, 36), ent, pick, 1);
        if (status != RTNORM) return status == RTERROR || status == RTNONE ? RTNONE : status;
        ConvertLwPolyline(ent);
        static ads_point points[kMaxPoints];
        const int n = ReadPolylineProfile(ent, pick, points, kMaxPoints);
        if (n < 4) continue;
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
