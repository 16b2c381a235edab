// Points and angles between the user and world coordinate systems, angle normalisation, UCS activation.
#include "support/coordinates.h"

#include <cmath>

#include "ads.h"
#include "support/err.h"
#include "text_conversion.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Whether the answer of qc002b1 holds the name among its strings, and whether it holds any string at all.
void ScanNames(const resbuf* list, const wchar_t* name, bool& listed, bool& empty) {
    listed = false;
    empty = true;
    for (const resbuf* rb = list; rb; rb = rb->rbnext) {
        if (rb->restype != RTSTR || !rb->resval.rstring) continue;
        empty = false;
        if (lstrcmpiW(rb->resval.rstring, name) == 0) listed = true;
    }
}

}  // namespace

double JDistance(const ads_point a, const ads_point b, short flag3d) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = flag3d ? b[2] - a[2] : 0.0;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int JTransPoint(const ads_point p, short flag, ads_point out) {
    resbuf world{}, user{};
    world.restype = RTSHORT;
    world.resval.rint = 0;
    user.restype = RTSHORT;
    user.resval.rint = 1;
    return flag ? acedTrans(p, &world, &user, 0, out) : acedTrans(p, &user, &world, 0, out);
}

int JTransAngle(double angle, short flag, double* out) {
    resbuf world{}, user{};
    world.restype = RTSHORT;
    world.resval.rint = 0;
    user.restype = RTSHORT;
    user.resval.rint = 1;
    const ads_point direction = {std::cos(angle), std::sin(angle), 0.0};
    ads_point turned;
    const int status =
        flag ? acedTrans(direction, &world, &user, 1, turned) : acedTrans(direction, &user, &world, 1, turned);
    if (status != RTNORM) return status;
    const ads_point origin = {0.0, 0.0, 0.0};
    *out = JAngleOf(origin, turned);
    return status;
}

int UcsToWcs(const ads_point p, ads_point out) { return JTransPoint(p, 0, out); }
int WcsToUcs(const ads_point p, ads_point out) { return JTransPoint(p, 1, out); }

void JNormAngle(double* angle) {
    double a = std::fmod(*angle, kTwoPi);
    if (a < 0) a += kTwoPi;
    if (a >= kTwoPi) a -= kTwoPi;  // a tiny negative angle may round up to 2 pi
    if (a < 0.0001 || kTwoPi - a < 0.0001) a = 0.0;
    *angle = a;
}

double JAngleOf(const ads_point a, const ads_point b) {
    double angle = acutAngle(a, b);
    JNormAngle(&angle);
    return angle;
}

void JUnwrapAngle(short direction, double reference, double* angle) {
    if (direction == -1 && reference > *angle) *angle += kTwoPi;
    if (direction == 1 && reference < *angle) *angle -= kTwoPi;
}

void JActivateUcs(const wchar_t* name) {
    if (!name) return;
    resbuf* args = acutBuildList(RTSTR, L"qc002b1", 0);
    if (!args) {
        ERR_AT(ERR_FATAL, L"Out of memory!");
        return;
    }
    resbuf* names = nullptr;
    if (acedInvoke(args, &names) != RTNORM) {
        ERR_AT(ERR_FATAL, L"Function 'ads_invoke' failed!");
        names = nullptr;
    }
    acutRelRb(args);
    bool listed = false, empty = true;
    ScanNames(names, name, listed, empty);
    acutRelRb(names);
    if (!empty && !listed) return;
    args = acutBuildList(RTSTR, L"qc_act_ucs", RTSTR, name, 0);
    if (!args) {
        ERR_AT(ERR_FATAL, L"Out of memory!");
        return;
    }
    resbuf* answer = nullptr;
    if (acedInvoke(args, &answer) != RTNORM) ERR_AT(ERR_FATAL, L"Function 'ads_invoke' failed!");
    acutRelRb(answer);
    acutRelRb(args);
}
