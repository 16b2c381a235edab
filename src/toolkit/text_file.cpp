// 8-bit data files in memory: lines, characters and numbers.
#include "toolkit/text_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "text_conversion.h"

namespace {

// Files larger than this are not data files of the product.
constexpr long kMaxFileBytes = 64L << 20;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

int TextFileOpen(const wchar_t* path, text_file* file) {
    char name[4 * 260 + 1];
    if (!path || !WideCharToMultiByte(CP_UTF8, 0, path, -1, name, sizeof name, nullptr, nullptr)) return -1;
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return -1;
    std::string bytes;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && static_cast<long>(bytes.size()) <= kMaxFileBytes)
        bytes.append(chunk, n);
    const bool failed = std::ferror(f) || static_cast<long>(bytes.size()) > kMaxFileBytes;
    std::fclose(f);
    if (failed) return -1;
    TextFileFromBytes(bytes.data(), bytes.size(), file);
    return 0;
}

void TextFileFromBytes(const char* data, std::size_t size, text_file* file) {
    file->bytes.clear();
    file->bytes.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] != '\r' || i + 1 >= size || data[i + 1] != '\n') file->bytes.push_back(data[i]);
    file->pos = 0;
}

int TextFileGetc(text_file* file) {
    if (file->pos >= file->bytes.size()) {
        file->pos = file->bytes.size() + 1;  // the end was met: nothing to put back
        return -1;
    }
    return static_cast<unsigned char>(file->bytes[file->pos++]);
}

void TextFileUngetc(text_file* file, int c) {
    if (c >= 0 && file->pos > 0 && file->pos <= file->bytes.size()) --file->pos;
}

int TextFileGetLine(text_file* file, wchar_t* line, std::size_t size) {
    if (file->pos >= file->bytes.size()) return 0;
    const std::size_t start = file->pos;
    std::size_t end = file->bytes.find('\n', start);
    if (end == std::string::npos) end = file->bytes.size();
    file->pos = end < file->bytes.size() ? end + 1 : end;
    const int n = static_cast<int>(std::min(end - start, kTextLineBytes));
    wchar_t text[kTextLineBytes + 1];
    const char* bytes = file->bytes.data() + start;
    int length = n ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, n, text, kTextLineBytes) : 0;
    if (n && !length) length = MultiByteToWideChar(CP_ACP, 0, bytes, n, text, kTextLineBytes);
    text[length] = L'\0';
    if (size) {
        std::wcsncpy(line, text, size - 1);
        line[size - 1] = L'\0';
    }
    return 1;
}

int TextFileNumber(text_file* file, double* value) {
    const std::string& b = file->bytes;
    std::size_t i = file->pos;
    const std::size_t size = b.size();
    if (i >= size) return 0;
    bool negative = false;
    if (b[i] == '+' || b[i] == '-') negative = b[i++] == '-';
    const std::size_t start = i;
    int digits = 0;
    while (i < size && IsDigit(b[i])) ++i, ++digits;
    if (i < size && b[i] == '.') {
        ++i;
        while (i < size && IsDigit(b[i])) ++i, ++digits;
    }
    if (!digits) return 0;
    if (i < size && (b[i] == 'e' || b[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < size && (b[j] == '+' || b[j] == '-')) ++j;
        if (j < size && IsDigit(b[j])) {
            while (j < size && IsDigit(b[j])) ++j;
            i = j;
        }
    }
    double v = 0;
    const auto [end, error] = std::from_chars(b.data() + start, b.data() + i, v);
    if (error != std::errc() || end != b.data() + i || !std::isfinite(v)) return 0;
    *value = negative ? -v : v;
    file->pos = i;
    return 1;
}
