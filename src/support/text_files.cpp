// Reading and writing the product's 8-bit text files through the Windows stand-ins' conversions.
#include "support/text_files.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "text_conversion.h"
#include "wide_files.h"

std::wstring DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int size = static_cast<int>(bytes.size());
    for (const auto& [code_page, flags] : {std::pair{CP_UTF8, MB_ERR_INVALID_CHARS}, std::pair{CP_ACP, DWORD{0}}}) {
        const int needed = MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
        if (needed <= 0) continue;
        std::wstring text(static_cast<std::size_t>(needed), L'\0');
        MultiByteToWideChar(code_page, flags, bytes.data(), size, text.data(), needed);
        return text;
    }
    return {};
}

std::string EncodeText(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int size = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, bytes.data(), needed, nullptr, nullptr);
    return bytes;
}

bool ReadTextFile(const wchar_t* path, std::wstring& text) {
    std::FILE* file = _wfopen(path, L"rb");
    if (!file) return false;
    std::string bytes;
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    const bool read = !std::ferror(file);
    std::fclose(file);
    if (!read) return false;
    text = DecodeText(bytes);
    return true;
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
