// Case folding of texts.
#include "support/text_case.h"

#include <cwctype>

namespace {

wint_t Upper(wchar_t c) { return std::towupper(static_cast<wint_t>(c)); }

}  // namespace

wchar_t* UpperText(wchar_t* text) {
    for (wchar_t* c = text; *c; ++c) *c = static_cast<wchar_t>(Upper(*c));
    return text;
}

int CompareNoCase(std::wstring_view a, std::wstring_view b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const wint_t ca = Upper(a[i]), cb = Upper(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameNoCase(std::wstring_view a, std::wstring_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }
