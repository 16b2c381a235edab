// The generator's 8-bit text files.
#include "generator/text_files.h"

#include <charconv>
#include <cmath>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "text_conversion.h"

namespace fs = std::filesystem;

std::optional<fs::path> FindInCurrentFolder(std::wstring_view upper_name) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::current_path(ec), ec)) {
        const std::wstring name = e.path().filename().wstring();
        if (name.size() != upper_name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = static_cast<wchar_t>(std::towupper(name[i])) == upper_name[i];
        if (same && e.is_regular_file(ec)) return e.path();
    }
    return std::nullopt;
}

std::wstring DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const int size = static_cast<int>(bytes.size());
    for (const auto& [code_page, flags] : {std::pair{CP_UTF8, MB_ERR_INVALID_CHARS}, std::pair{CP_ACP, DWORD{0}}}) {
        const int needed = size ? MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0) : 0;
        if (needed == 0) continue;
        std::wstring text(static_cast<std::size_t>(needed), L'\0');
        MultiByteToWideChar(code_page, flags, bytes.data(), size, text.data(), needed);
        return text;
    }
    return L"";
}

std::string EncodeText(std::wstring_view text) {
    const int size = static_cast<int>(text.size());
    if (size == 0) return {};
    const int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, bytes.data(), needed, nullptr, nullptr);
    return bytes;
}

std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(L'\n', from);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(from, end - from);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(std::move(line));
        from = end + 1;
    }
    return lines;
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
