// Messages of dictionary 2 with one value, formatted only through a conversion the value fits.
#include "sandwich/sandwich_messages.h"

#include <cwchar>

#include "ads.h"
#include "support/messages.h"

namespace {

// 1 when the text holds exactly one conversion and it is one of the wanted letters (flags, width and precision
// allowed); "%%" counts as text.
bool HasOnlyConversion(const wchar_t* text, const wchar_t* wanted) {
    int found = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'%') continue;
        ++p;
        if (*p == L'%') continue;
        while (*p && std::wcschr(L"-+ #0123456789.", *p)) ++p;
        if (!*p || !std::wcschr(wanted, *p)) return false;
        ++found;
    }
    return found == 1;
}

// The answers: 511 characters and the zero, valid until the next call of either function.
wchar_t answer[512];

}  // namespace

const wchar_t* MessageWithInt(short n, int value) {
    const wchar_t* text = HGetMessage(2, n);
    if (HasOnlyConversion(text, L"di"))
        acutSPrintf(answer, 512, text, value);
    else
        acutSPrintf(answer, 512, L"%s %d", text, value);
    return answer;
}

const wchar_t* MessageWithText(short n, const wchar_t* value) {
    const wchar_t* text = HGetMessage(2, n);
    if (HasOnlyConversion(text, L"s"))
        acutSPrintf(answer, 512, text, value);
    else
        acutSPrintf(answer, 512, L"%s %s", text, value);
    return answer;
}
