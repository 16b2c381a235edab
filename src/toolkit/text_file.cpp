// Reading the product's 8-bit text files.
#include "toolkit/text_file.h"

#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "text_conversion.h"

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

std::string FileName(const wchar_t* path) {
    const int needed = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string name(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, -1, name.data(), needed, nullptr, nullptr);
    name.resize(static_cast<std::size_t>(needed - 1));
    return name;
}

}  // namespace

std::wstring DecodeText(const char* bytes, std::size_t size) {
    if (size >= 3 && std::string_view(bytes, 3) == kUtf8Mark) {
        bytes += 3;
        size -= 3;
    }
    if (size == 0 || size > INT_MAX) return {};
    const int count = static_cast<int>(size);
    for (const auto& [code_page, flags] : {std::pair{CP_UTF8, MB_ERR_INVALID_CHARS}, std::pair{CP_ACP, DWORD{0}}}) {
        const int needed = MultiByteToWideChar(code_page, flags, bytes, count, nullptr, 0);
        if (needed <= 0) continue;
        std::wstring text(static_cast<std::size_t>(needed), L'\0');
        MultiByteToWideChar(code_page, flags, bytes, count, text.data(), needed);
        return text;
    }
    return {};
}

bool ReadTextFile(const wchar_t* path, std::wstring& text) {
    const std::string name = FileName(path);
    std::FILE* file = name.empty() ? nullptr : std::fopen(name.c_str(), "rb");
    if (!file) return false;
    std::string bytes;
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    const bool read = !std::ferror(file);
    std::fclose(file);
    if (!read) return false;
    text = DecodeText(bytes.data(), bytes.size());
    return true;
}
