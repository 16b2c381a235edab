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

std::wstring FillTextArguments(const std::wstring& format, std::initializer_list<const wchar_t*> arguments) {
    std::wstring text = format;
    std::size_t from = 0;
    for (const wchar_t* argument : arguments) {
        const std::size_t at = text.find(L"%s", from);
        if (at == std::wstring::npos) break;
        const std::wstring value = argument ? argument : L"";
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

int GenMessage(int n, const wchar_t* argument) {
    wchar_t format[kGenMessageSize];
    GenFetchMessage(L"QXADS02", n, format);
    acutPrintf(L"\n%s", FillTextArguments(format, {argument}).c_str());
    return 1;
}

int GenMessageFail(int n, const wchar_t* argument) {
    GenMessage(n, argument);
    acedRetInt(-n);
    return 0;
}
