#include "format/size_lists.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>

#include "profile.h"

namespace {

constexpr int kListKeys = 10;
constexpr int kValueSize = 64;

}  // namespace

std::optional<double> ParseSize(const std::wstring& text) {
    if (text.empty()) return std::nullopt;
    wchar_t* end = nullptr;
    errno = 0;
    const double value = std::wcstod(text.c_str(), &end);
    if (errno == ERANGE || end == text.c_str() || *end != L'\0') return std::nullopt;
    return value;
}

std::wstring FormatSize(double value, int decimals) {
    wchar_t text[kValueSize];
    std::swprintf(text, kValueSize, L"%.*f", decimals, value);
    return text;
}

std::vector<std::wstring> LoadSizeList(const std::wstring& file, const wchar_t* section, int decimals) {
    std::vector<std::wstring> list;
    for (int key = 0; key < kListKeys; ++key) {
        wchar_t value[kValueSize];
        GetPrivateProfileStringW(section, std::to_wstring(key).c_str(), L"", value, kValueSize, file.c_str());
        if (!*value) break;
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
