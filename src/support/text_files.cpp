// Reading and writing the product's 8-bit text files through the Windows stand-ins' conversions.
#include "support/text_files.h"

#include <cstdio>

#include "text_conversion.h"
#include "wide_files.h"

std::string EncodeText(std::wstring_view text) { return EncodeText(text, text_encoding{}); }

bool ReadTextFile(const wchar_t* path, std::wstring& text, text_encoding* encoding) {
    std::FILE* file = _wfopen(path, L"rb");
    if (!file) return false;
    std::string bytes;
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    const bool read = !std::ferror(file);
    std::fclose(file);
    if (!read) return false;
    text = DecodeText(bytes, encoding);
    return true;
}

bool WriteTextFile(const wchar_t* path, std::wstring_view text, const text_encoding& encoding) {
    const std::string bytes = EncodeText(text, encoding);
    return WriteWholeFileW(path, bytes.data(), bytes.size()) != FALSE;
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
