#include "core/text.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <string>

namespace qx {

namespace {

// Folding by a fixed locale, so that names compare alike whatever locale the process runs in.
locale_t folding_locale() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return loc;
}

wchar_t lower_char(wchar_t c) {
    if (c < 0x80) return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c;
    return wchar_t(towlower_l(wint_t(c), folding_locale()));
}

// The iconv name of a code page as drawings and files name it.
std::string iconv_name(std::string_view code_page) {
    if (code_page.starts_with("ANSI_")) return "CP" + std::string(code_page.substr(5));
    if (code_page.starts_with("DOS")) return "CP" + std::string(code_page.substr(3));
    return std::string(code_page);
}

class Converter {
public:
    Converter(const char* to, const std::string& from) : cd_(iconv_open(to, from.c_str())) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != iconv_t(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

}  // namespace

wchar_t upper_char(wchar_t c) {
    if (c < 0x80) return c >= L'a' && c <= L'z' ? wchar_t(c - 32) : c;
    return wchar_t(towupper_l(wint_t(c), folding_locale()));
}

bool is_letter(wchar_t c) {
    if (c < 0x80) return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    return iswalpha_l(wint_t(c), folding_locale()) != 0;
}

std::wstring upper(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = upper_char(c);
    return out;
}

std::wstring lower(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = lower_char(c);
    return out;
}

bool same_name(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && upper_char(a[i]) != upper_char(b[i])) return false;
    return true;
}

void append_utf8(std::string& out, std::wstring_view text) {
    for (wchar_t wc : text) {
        auto c = static_cast<unsigned long>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | ((c >> 18) & 0x07)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
}

std::string to_utf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    append_utf8(out, text);
    return out;
}

std::size_t utf8_sequence(std::string_view bytes, std::size_t i, wchar_t& code) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
        code = wchar_t(b);
        return 1;
    }
    const int extra = b >= 0xF5 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
    if (extra < 0 || i + std::size_t(extra) >= bytes.size()) return 0;
    unsigned long c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto t = static_cast<unsigned char>(bytes[i + std::size_t(k)]);
        if ((t & 0xC0) != 0x80) return 0;
        c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    code = wchar_t(c);
    return std::size_t(extra) + 1;
}

bool decode_utf8(std::string_view bytes, std::wstring& out) {
    out.clear();
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        wchar_t c = 0;
        const std::size_t n = utf8_sequence(bytes, i, c);
        if (n == 0) return false;
        out.push_back(c);
        i += n;
    }
    return true;
}

std::wstring from_utf8(std::string_view bytes, wchar_t other_bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        wchar_t c = 0;
        const std::size_t n = utf8_sequence(bytes, i, c);
        out.push_back(n ? c : wchar_t(other_bytes + static_cast<unsigned char>(bytes[i])));
        i += n ? n : 1;
    }
    return out;
}

std::wstring from_code_page(std::string_view bytes, std::string_view code_page) {
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t ascii = 0;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    if (ascii == bytes.size()) {
        for (char c : bytes) out.push_back(wchar_t(c));
        return out;
    }
    Converter cv("WCHAR_T", iconv_name(code_page));
    Converter fallback("WCHAR_T", std::string(kAnsiCodePage));
    const iconv_t cd = cv.ok() ? cv.get() : fallback.get();
    if (cd == iconv_t(-1)) {
        for (char c : bytes) out.push_back(wchar_t(static_cast<unsigned char>(c)));
        return out;
    }
    out.resize(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char* o = reinterpret_cast<char*>(out.data());
    std::size_t out_left = out.size() * sizeof(wchar_t);
    while (in_left > 0) {
        if (iconv(cd, &in, &in_left, &o, &out_left) != std::size_t(-1)) break;
        if ((errno != EILSEQ && errno != EINVAL) || out_left < sizeof(wchar_t)) break;
        // A byte the code page doesn't define: the character of the same number.
        const wchar_t kept = wchar_t(static_cast<unsigned char>(*in));
        *reinterpret_cast<wchar_t*>(o) = kept;
        o += sizeof(wchar_t);
        out_left -= sizeof(wchar_t);
        ++in;
        --in_left;
    }
    out.resize(out.size() - out_left / sizeof(wchar_t));
    return out;
}

std::wstring from_ansi(std::string_view bytes) { return from_code_page(bytes, kAnsiCodePage); }

std::string to_ansi(std::wstring_view text, char replacement, bool* replaced) {
    if (replaced) *replaced = false;
    std::string out;
    out.reserve(text.size());
    Converter cd(std::string(kAnsiCodePage).c_str(), "WCHAR_T");
    for (wchar_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        char buffer[8];
        char* in = reinterpret_cast<char*>(&c);
        std::size_t in_left = sizeof(wchar_t);
        char* o = buffer;
        std::size_t out_left = sizeof(buffer);
        if (cd.ok() && iconv(cd.get(), &in, &in_left, &o, &out_left) != std::size_t(-1)) {
            out.append(buffer, sizeof(buffer) - out_left);
        } else if (c < 0x100 && from_ansi(std::string(1, char(c))) == std::wstring(1, c)) {
            out.push_back(char(c));  // a byte the code page leaves undefined, read as the character of its number
        } else {
            out.push_back(replacement);
            if (replaced) *replaced = true;
        }
    }
    return out;
}

std::wstring decode_text(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::wstring text;
    if (decode_utf8(bytes, text)) return text;
    return from_ansi(bytes);
}

TextEncoding text_encoding(std::string_view bytes, TextEncoding plain) {
    std::wstring text;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return decode_utf8(bytes.substr(3), text) ? TextEncoding::utf8_bom : TextEncoding::ansi;
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return plain;
    return decode_utf8(bytes, text) ? TextEncoding::utf8 : TextEncoding::ansi;
}

std::string encode_text(std::wstring_view text, TextEncoding encoding) {
    if (encoding == TextEncoding::ansi) {
        bool replaced = false;
        std::string bytes = to_ansi(text, '?', &replaced);
        if (!replaced) return bytes;
    }
    return (encoding == TextEncoding::utf8_bom ? "\xEF\xBB\xBF" : "") + to_utf8(text);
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

}  // namespace qx
