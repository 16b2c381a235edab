// Messages of dictionary 2 with values, formatted only through conversions the values fit.
#include "sandwich/sandwich_messages.h"

#include <cwchar>
#include <string>

#include "ads.h"
#include "support/messages.h"

namespace {

// The letters of the text's conversions in order (flags, width and precision allowed; "%%" counts as text), or "?"
// when a conversion is cut off.
std::wstring Conversions(const wchar_t* text) {
    std::wstring found;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'%') continue;
        ++p;
        if (*p == L'%') continue;
        while (*p && std::wcschr(L"-+ #0123456789.", *p)) ++p;
        if (!*p) return L"?";
        found += *p == L'i' ? L'd' : *p;
    }
    return found;
}

// The answers: 511 characters and the zero, valid until the next call of any of these functions.
wchar_t answer[512];

}  // namespace

const wchar_t* MessageWithInt(short n, int value) {
    const wchar_t* text = HGetMessage(2, n);
    if (Conversions(text) == L"d")
        acutSPrintf(answer, 512, text, value);
    else
        acutSPrintf(answer, 512, L"%s %d", text, value);
    return answer;
}

const wchar_t* MessageWithText(short n, const wchar_t* value) {
    const wchar_t* text = HGetMessage(2, n);
    if (Conversions(text) == L"s")
        acutSPrintf(answer, 512, text, value);
    else
        acutSPrintf(answer, 512, L"%s %s", text, value);
    return answer;
}

const wchar_t* MessageWithIntAndTexts(short n, int value, const wchar_t* first, const wchar_t* second) {
    const wchar_t* text = HGetMessage(2, n);
    if (Conversions(text) == L"dss")
        acutSPrintf(answer, 512, text, value, first, second);
    else
        acutSPrintf(answer, 512, L"%s %d %s %s", text, value, first, second);
    return answer;
}
