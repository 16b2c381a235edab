// Profile files, kept as their lines so that a write changes only the line it must.
#include "profile.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "core/text.h"
#include "wide_files.h"

namespace {

std::wstring trim(const std::wstring& text) {
    const size_t start = text.find_first_not_of(L" \t");
    if (start == std::wstring::npos) return L"";
    return text.substr(start, text.find_last_not_of(L" \t") - start + 1);
}

// The file's lines, and the encoding and line end it is written with (UTF-8 and CR LF for a new file).
struct ProfileText {
    std::vector<std::wstring> lines;
    qx::TextEncoding encoding = qx::TextEncoding::utf8;
    const wchar_t* line_end = L"\r\n";
};

ProfileText read_lines(LPCWSTR file) {
    ProfileText read;
    std::FILE* f = _wfopen(file, L"rb");
    if (!f) return read;
    std::string bytes;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
    read.encoding = qx::text_encoding(bytes, qx::TextEncoding::utf8);
    const std::wstring text = qx::decode_text(bytes);
    // The file keeps the line end of its first line.
    if (const size_t first = text.find(L'\n'); first != std::wstring::npos && (first == 0 || text[first - 1] != L'\r'))
        read.line_end = L"\n";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        read.lines.push_back(std::move(line));
        start = end + 1;
    }
    return read;
}

// The section a line opens, if it is a header.
std::optional<std::wstring> section_of(const std::wstring& line) {
    const std::wstring t = trim(line);
    if (t.size() < 2 || t.front() != L'[') return std::nullopt;
    const size_t close = t.find(L']');
    if (close == std::wstring::npos) return std::nullopt;
    return trim(t.substr(1, close - 1));
}

// The key of a "key=value" line; comment lines (";") and others have none.
std::optional<std::wstring> key_of(const std::wstring& line) {
    const std::wstring t = trim(line);
    const size_t eq = t.find(L'=');
    if (t.empty() || t[0] == L';' || eq == std::wstring::npos) return std::nullopt;
    return trim(t.substr(0, eq));
}

struct Place {
    size_t header = std::wstring::npos;  // line of the section header
    size_t end = 0;                      // line after the section's last key line
    size_t key = std::wstring::npos;     // line of the key
};

Place find(const std::vector<std::wstring>& lines, const std::wstring& section, const std::wstring* key) {
    Place place;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto s = section_of(lines[i])) {
            if (place.header != std::wstring::npos) break;
            if (qx::same_name(*s, section)) place.header = i, place.end = i + 1;
            continue;
        }
        if (place.header == std::wstring::npos) continue;
        if (auto k = key_of(lines[i])) {
            place.end = i + 1;
            if (key && place.key == std::wstring::npos && qx::same_name(*k, *key)) place.key = i;
        }
    }
    return place;
}

std::optional<std::wstring> read_value(LPCWSTR section, LPCWSTR key, LPCWSTR file) {
    if (!section || !key || !file) return std::nullopt;
    const auto lines = read_lines(file).lines;
    const std::wstring wanted = key;
    const Place place = find(lines, section, &wanted);
    if (place.key == std::wstring::npos) return std::nullopt;
    const std::wstring& line = lines[place.key];
    std::wstring value = trim(line.substr(line.find(L'=') + 1));
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR buffer, DWORD size,
                               LPCWSTR file) {
    if (!buffer || size == 0) return 0;
    std::wstring value;
    if (auto found = read_value(section, key, file)) {
        value = *found;
    } else if (fallback) {
        value = fallback;
        while (!value.empty() && value.back() == L' ') value.pop_back();
    }
    const DWORD n = std::min<DWORD>(static_cast<DWORD>(value.size()), size - 1);
    std::copy_n(value.begin(), n, buffer);
    buffer[n] = L'\0';
    return n;
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, int fallback, LPCWSTR file) {
    const auto value = read_value(section, key, file);
    if (!value) return static_cast<UINT>(fallback);
    size_t i = 0;
    const bool negative = i < value->size() && (*value)[i] == L'-';
    if (negative || (i < value->size() && (*value)[i] == L'+')) ++i;
    long long number = 0;
    for (; i < value->size() && std::iswdigit((*value)[i]) && number < 0x7FFFFFFF; ++i)
        number = number * 10 + ((*value)[i] - L'0');
    return static_cast<UINT>(negative ? -number : number);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
    if (!section || !file) return FALSE;
    ProfileText read = read_lines(file);
    auto& lines = read.lines;
    const std::wstring wanted = key ? key : L"";
    const Place place = find(lines, section, key ? &wanted : nullptr);
    if (!key) {
        if (place.header == std::wstring::npos) return TRUE;
        size_t end = place.header + 1;
        while (end < lines.size() && !section_of(lines[end])) ++end;
        lines.erase(lines.begin() + place.header, lines.begin() + end);
    } else if (!value) {
        if (place.key == std::wstring::npos) return TRUE;
        lines.erase(lines.begin() + place.key);
    } else if (place.key != std::wstring::npos) {
        lines[place.key] = wanted + L"=" + value;
    } else if (place.header != std::wstring::npos) {
        lines.insert(lines.begin() + place.end, wanted + L"=" + value);
    } else {
        lines.push_back(L"[" + std::wstring(section) + L"]");
        lines.push_back(wanted + L"=" + value);
    }
    std::wstring text;
    for (const std::wstring& line : lines) text += line + read.line_end;
    const std::string bytes = qx::encode_text(text, read.encoding);
    return WriteWholeFileW(file, bytes.data(), bytes.size());
}
