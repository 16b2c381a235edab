// QCADS.ARX: the message lookup of the product family as QXRWIN binds it: qcads(dictionary, message, out) writes the
// text of the message from the dictionary function qcads01-03 (the message-dictionary module answers them).
#include <cwchar>
#include <string>

#include "ads.h"
#include "common/result_buffer_chain.h"

// Writes the message text (at most 255 characters with the zero) into `out`; 0 and "" when there is none.
extern "C" __attribute__((visibility("default"))) int qcads(int dictionary, int message, wchar_t* out) {
    if (!out) return 0;
    out[0] = L'\0';
    if (dictionary < 1 || dictionary > 3) return 0;
    const std::wstring function = L"qcads0" + std::to_wstring(dictionary);
    resbuf* answer = nullptr;
    const qx::RbChain args(acutBuildList(RTSTR, function.c_str(), RTSHORT, message, 0));
    if (acedInvoke(args.get(), &answer) != RTNORM) return 0;
    const qx::RbChain owned(answer);
    if (!answer || answer->restype != RTSTR || !answer->resval.rstring) return 0;
    std::wcsncpy(out, answer->resval.rstring, 255);
    out[255] = L'\0';
    return 1;
}
