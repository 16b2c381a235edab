#include "format/size_lists.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <vector>

#include "profile.h"

namespace {

constexpr int kListKeys = 10;
constexpr int kValueSize = 64;            // a size as it is written: 63 characters and the zero
constexpr DWORD kLongestValue = 1 << 16;  // a value read from the file; a longer one is no number

}  // namespace

std::wstring ReadSetting(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                         const wchar_t* fallback) {
    std::vector<wchar_t> buffer(kValueSize);
    for (;;) {
        const DWORD n = GetPrivateProfileStringW(section, key, fallback, buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), file.c_str());
        if (n + 1 < buffer.size()) return std::wstring(buffer.data(), n);
        if (buffer.size() >= kLongestValue) return L"";
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<double> ParseSize(const std::wstring& text) {
    if (text.empty()) return std::nullopt;
    wchar_t* end = nullptr;
    errno = 0;
    const double value = std::wcstod(text.c_str(), &end);
    if (errno == ERANGE || end == text.c_str() || *end != L'\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::wstring FormatSize(double value, int decimals) {
    wchar_t text[kValueSize];
    if (std::swprintf(text, kValueSize, L"%.*f", decimals, value) >= 0) return text;
    // Too long to be written as a size: the shortest text that reads back as the same number ("1e+64").
    char shortest[32];
    const char* end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
    return std::wstring(static_cast<const char*>(shortest), end);
}

std::vector<std::wstring> LoadSizeList(const std::wstring& file, const wchar_t* section, int decimals) {
    std::vector<std::wstring> list;
    for (int key = 0; key < kListKeys; ++key) {
        const std::wstring value = ReadSetting(file, section, std::to_wstring(key).c_str(), L"");
        if (value.empty()) break;
        if (const auto number = ParseSize(value)) {
            const std::wstring text = FormatSize(*number, decimals);
            if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
        }
    }
    return list;
}

bool SaveSizeList(const std::wstring& file, const wchar_t* section, const std::vector<std::wstring>& list) {
    for (int key = 0; key < kListKeys; ++key) {
        const wchar_t* value = key < static_cast<int>(list.size()) ? list[key].c_str() : L"";
        if (!WritePrivateProfileStringW(section, std::to_wstring(key).c_str(), value, file.c_str())) return false;
    }
    return true;
}

void MoveToTop(std::vector<std::wstring>& list, const std::wstring& text, int decimals) {
    const auto number = ParseSize(text);
    if (!number) return;
    const std::wstring entry = FormatSize(*number, decimals);
    std::erase(list, entry);
    list.insert(list.begin(), entry);
}
