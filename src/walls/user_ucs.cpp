// The user's UCS kept over a command: UCSNAME read, and the name made current again by the UCS command.
#include "walls/user_ucs.h"

#include <cstdlib>

#include "ads.h"

std::wstring CurrentUcsName() {
    resbuf rb{};
    if (acedGetVar(L"UCSNAME", &rb) != RTNORM || rb.restype != RTSTR) return L"";
    const std::wstring name = rb.resval.rstring ? rb.resval.rstring : L"";
    std::free(rb.resval.rstring);
    return name;
}

void RestoreUcs(const std::wstring& name) {
    if (name == L"*WORLD*") {
        acedCommand(RTSTR, L"_UCS", RTSTR, L"_WORLD", RTNONE);
    } else if (!name.empty() && name.front() != L'*') {
        acedCommand(RTSTR, L"_UCS", RTSTR, L"_R", RTSTR, name.c_str(), RTNONE);
    }
}
