// Stand-ins for the functions of Qx058 that are not part of this build.
#include "sandwich/stand_ins.h"

#include "ads.h"

std::int32_t ReportNotAvailable(const wchar_t* name) {
    acutPrintf(L"\n%s is not available in this build of Qx058.", name);
    return RTERROR;
}
