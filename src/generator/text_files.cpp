// The generator's 8-bit text files.
#include "generator/text_files.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "file_search.h"
#include "support/text_files.h"

std::optional<std::wstring> FindInCurrentFolder(std::wstring_view name) {
    const std::wstring pattern(name);
    WIN32_FIND_DATAW found;
    const HANDLE_FIND search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_FIND_HANDLE) return std::nullopt;
    FindClose(search);
    return std::wstring(found.cFileName);
}

std::vector<std::wstring> ReadTextLines(const std::wstring& name) {
    std::wstring text;
    if (!ReadTextFile(name.c_str(), text)) return {};
    return SplitLines(text);
}

bool ParseReals(const std::wstring& line, int count, double* out) {
    std::string text;
    for (wchar_t c : line) text += c < 128 ? static_cast<char>(c) : '?';
    const char* p = text.c_str();
    const char* end = p + text.size();
    for (int i = 0; i < count; ++i) {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        if (p < end && *p == '+') ++p;
        const auto r = std::from_chars(p, end, out[i]);
        if (r.ec != std::errc() || !std::isfinite(out[i])) return false;
        p = r.ptr;
    }
    return true;
}

bool ParseInt(const std::wstring& line, std::int32_t* out) {
    std::string text;
    for (wchar_t c : line) text += c < 128 ? static_cast<char>(c) : '?';
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p == '+') ++p;
    return std::from_chars(p, end, *out).ec == std::errc();
}
