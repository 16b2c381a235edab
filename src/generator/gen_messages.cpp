// Numbered messages of the generator.
#include "generator/gen_messages.h"

#include <cwchar>
#include <string>

#include "ads.h"
#include "support/result_buffers.h"

int GenFetchMessage(const wchar_t* function, int n, wchar_t* out) {
    resbuf* call = adsx_buildlist(nullptr, RTSTR, function, RTSHORT, n, kBuildListEnd);
    resbuf* result = nullptr;
    const int status = call ? acedInvoke(call, &result) : RTERROR;
    acutRelRb(call);
    if (status != RTNORM || !result || result->restype != RTSTR || !result->resval.rstring) {
        if (status != RTNORM) {
            wchar_t text[40];
            acutSPrintf(text, 40, L"Cannot run %s !", function);
            acdbFail(text);
        }
        acutRelRb(result);
        std::wcscpy(out, L"-?-");
        return 0;
    }
    std::wcsncpy(out, result->resval.rstring, kGenMessageSize - 1);
    out[kGenMessageSize - 1] = L'\0';
    acutRelRb(result);
    return 1;
}

int GenMessage(int n, const wchar_t* argument) {
    wchar_t format[kGenMessageSize];
    GenFetchMessage(L"QXADS02", n, format);
    // The text is a format with one text argument: its first "%s" takes the argument, everything else is literal.
    std::wstring text = format;
    const std::size_t at = text.find(L"%s");
    if (at != std::wstring::npos) text.replace(at, 2, argument ? argument : L"");
    acutPrintf(L"%s", text.c_str());
    return 1;
}
