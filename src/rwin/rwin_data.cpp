// Texts of the caller's data block: UTF-16 in the block, wide strings in memory.
#include "rwin/rwin_data.h"

std::wstring BlockText(const char16_t* field, std::size_t width) {
    std::wstring text;
    for (std::size_t i = 0; i < width && field[i]; ++i) {
        const char32_t c = field[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < width && field[i + 1] >= 0xDC00 && field[i + 1] < 0xE000) {
            text += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (field[i + 1] - 0xDC00));
            ++i;
        } else {
            text += static_cast<wchar_t>(c);
        }
    }
    return text;
}

void SetBlockText(char16_t* field, std::size_t width, const std::wstring& text) {
    if (width == 0) return;
    std::size_t n = 0;
    for (const wchar_t ch : text) {
        const auto c = static_cast<char32_t>(ch);
        const std::size_t units = c > 0xFFFF ? 2 : 1;
        if (n + units >= width) break;
        if (units == 2) {
            field[n++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            field[n++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            field[n++] = static_cast<char16_t>(c);
        }
    }
    field[n] = u'\0';
}
