// The generator's 8-bit text files.
#include "generator/text_files.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "support/text_files.h"
#include "text_conversion.h"

namespace fs = std::filesystem;

std::optional<fs::path> FindInCurrentFolder(std::wstring_view upper_name) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::current_path(ec), ec)) {
        const std::wstring name = e.path().filename().wstring();
        if (lstrcmpiW(name.c_str(), std::wstring(upper_name).c_str()) == 0 && e.is_regular_file(ec)) return e.path();
    }
    return std::nullopt;
}

std::vector<std::wstring> ReadTextLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    return SplitLines(DecodeText(bytes));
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
