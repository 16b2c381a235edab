#include "event_words.h"

#include <cwctype>

namespace qxwin {

std::wstring take_word(std::wstring& rest) {
    const size_t start = rest.find_first_not_of(L" \t");
    if (start == std::wstring::npos) {
        rest.clear();
        return L"";
    }
    const size_t end = rest.find_first_of(L" \t", start);
    std::wstring word = rest.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    rest = end == std::wstring::npos ? L"" : rest.substr(end + 1);
    return word;
}

std::optional<long> parse_int(std::wstring_view text) {
    const size_t digits_from = !text.empty() && text[0] == L'-' ? 1 : 0;
    if (text.size() == digits_from || text.size() - digits_from > 9) return std::nullopt;
    long value = 0;
    for (size_t i = digits_from; i < text.size(); ++i) {
        if (!std::iswdigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - L'0');
    }
    return digits_from ? -value : value;
}

}  // namespace qxwin
