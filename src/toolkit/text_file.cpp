// The sectioned data files as lines, characters and numbers.
#include "toolkit/text_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>

#include "support/text_files.h"

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Text mode: a carriage return before a line feed is dropped.
void SetText(std::wstring text, text_file* file) {
    file->text.clear();
    file->text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != L'\r' || i + 1 >= text.size() || text[i + 1] != L'\n') file->text.push_back(text[i]);
    file->pos = 0;
}

}  // namespace

int TextFileOpen(const wchar_t* path, text_file* file, text_encoding* encoding) {
    std::wstring text;
    if (!path || !ReadTextFile(path, text, encoding)) return -1;
    SetText(std::move(text), file);
    return 0;
}

void TextFileFromBytes(const char* data, std::size_t size, text_file* file) {
    SetText(DecodeText(std::string_view(data, size)), file);
}

int TextFileGetc(text_file* file) {
    if (file->pos >= file->text.size()) {
        file->pos = file->text.size() + 1;  // the end was met: nothing to put back
        return -1;
    }
    return static_cast<int>(file->text[file->pos++]);
}

void TextFileUngetc(text_file* file, int c) {
    if (c >= 0 && file->pos > 0 && file->pos <= file->text.size()) --file->pos;
}

int TextFileGetLine(text_file* file, wchar_t* line, std::size_t size) {
    if (file->pos >= file->text.size()) return 0;
    const std::size_t start = file->pos;
    std::size_t end = file->text.find(L'\n', start);
    if (end == std::wstring::npos) end = file->text.size();
    file->pos = end < file->text.size() ? end + 1 : end;
    const std::size_t n = size ? std::min({end - start, kTextLineMax, size - 1}) : 0;
    if (size) {
        std::wmemcpy(line, file->text.data() + start, n);
        line[n] = L'\0';
    }
    return n < end - start ? 2 : 1;
}

int TextFileLineNumber(const text_file* file) {
    // The line feed that ends a line belongs to it.
    const std::size_t last = std::min(file->pos, file->text.size());
    const std::size_t before = last > 0 && file->text[last - 1] == L'\n' ? last - 1 : last;
    return 1 + static_cast<int>(
                   std::count(file->text.begin(), file->text.begin() + static_cast<std::ptrdiff_t>(before), L'\n'));
}

int TextFileNumber(text_file* file, double* value) {
    const std::wstring& t = file->text;
    const std::size_t size = t.size();
    std::size_t i = file->pos;
    if (i >= size) return 0;
    bool negative = false;
    if (t[i] == L'+' || t[i] == L'-') negative = t[i++] == L'-';
    const std::size_t start = i;
    int digits = 0;
    while (i < size && IsDigit(t[i])) ++i, ++digits;
    if (i < size && t[i] == L'.') {
        ++i;
        while (i < size && IsDigit(t[i])) ++i, ++digits;
    }
    if (!digits) return 0;
    if (i < size && (t[i] == L'e' || t[i] == L'E')) {
        std::size_t j = i + 1;
        if (j < size && (t[j] == L'+' || t[j] == L'-')) ++j;
        if (j < size && IsDigit(t[j])) {
            while (j < size && IsDigit(t[j])) ++j;
            i = j;
        }
    }
    // The characters of a number are ASCII.
    const std::string digits_text(t.begin() + static_cast<std::ptrdiff_t>(start),
                                  t.begin() + static_cast<std::ptrdiff_t>(i));
    double v = 0;
    const auto [end, error] = std::from_chars(digits_text.data(), digits_text.data() + digits_text.size(), v);
    if (error != std::errc() || end != digits_text.data() + digits_text.size() || !std::isfinite(v)) return 0;
    *value = negative ? -v : v;
    file->pos = i;
    return 1;
}
