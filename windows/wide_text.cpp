// UTF-8 conversion and case folding for the Windows layer's files and names.
#include "wide_text.h"

#include <cwctype>
#include <fstream>
#include <iterator>

namespace qxwin {

std::string to_utf8(std::wstring_view text) {
    std::string out;
    for (wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::optional<std::wstring> from_utf8(std::string_view bytes, size_t* bad_at) {
    std::wstring out;
    size_t i = 0;
    auto fail = [&]() -> std::optional<std::wstring> {
        if (bad_at) *bad_at = i;
        return std::nullopt;
    };
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, least = 0x10000;
        } else {
            return fail();
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= bytes.size()) return fail();
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return fail();
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return fail();
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

std::wstring from_bytes(std::string_view bytes) {
    std::wstring text;
    for (char b : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(b));
    return text;
}

std::wstring decode_text(std::string_view bytes) {
    if (auto text = from_utf8(bytes)) return *text;
    return from_bytes(bytes);
}

namespace {

// Upper case of the Latin letters of Central European texts (Basic Latin, Latin-1, Latin Extended-A), whatever the
// process's locale.
wchar_t upper_letter(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 0x20);
    if (c < 0xE0 || c > 0x17F) return c;
    if (c <= 0xFE) return c == 0xF7 ? c : static_cast<wchar_t>(c - 0x20);
    if (c == 0xFF) return 0x178;
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // Pairs of upper and lower case: even-odd, but odd-even from U+0139 to U+0148 and U+0179 to U+017E.
    const bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool lower = odd_upper ? c % 2 == 0 : c % 2 == 1;
    return lower ? static_cast<wchar_t>(c - 1) : c;
}

}  // namespace

std::wstring upper(std::wstring text) {
    for (wchar_t& c : text) c = upper_letter(c);
    return text;
}

bool same_name(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper_letter(a[i]) != upper_letter(b[i])) return false;
    return true;
}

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

std::optional<std::string> read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace qxwin
