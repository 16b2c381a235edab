// The size slots, QXRWIN.DEF and the built-in lists, and the in-place list class.
#include "rwin/size_lists.h"

#include <algorithm>
#include <cwctype>

#include "environment.h"
#include "rwin/size_texts.h"
#include "text_conversion.h"
#include "wide_files.h"

const size_slot kSizeSlots[kSlots] = {
    {1006, 1025, L"QXRW1POP"}, {1007, 1024, L"QXRW2POP"}, {1005, 1023, L"QXRW3POP"}, {1012, 1026, L"QXRW5POP"},
    {1011, 1027, L"QXRW4POP"}, {1013, 1028, L"QXRW6POP"}, {1020, 1029, L"QXRW7POP"}, {1021, 1030, L"QXRW8POP"},
};

namespace {

constexpr int kPieceSize = 98;

const std::vector<const wchar_t*> kDefaultSizes[kSlots] = {
    {L"0.54", L"0.55", L"0.66", L"0.74", L"0.78", L"0.94", L"1.14", L"1.34"},
    {L"0.78", L"0.98", L"1.18", L"1.40", L"1.60"},
    {L"0.05", L"0.06", L"0.07", L"0.08", L"0.09", L"0.10", L"0.12", L"0.15", L"0.20"},
    {L"0.03", L"0.05", L"0.06", L"0.07", L"0.08", L"0.09", L"0.10", L"0.12", L"0.15"},
    {L"0.03", L"0.05", L"0.06", L"0.07", L"0.08", L"0.09", L"0.10", L"0.12", L"0.15", L"0.20", L"0.22", L"0.25"},
    {L"0.80", L"0.85", L"0.90", L"0.95", L"1.00", L"1.10", L"1.20", L"1.30", L"1.40", L"1.50", L"1.60", L"1.70",
     L"1.80", L"1.90", L"2.00"},
    {L"0.05", L"0.10", L"0.15", L"0.20", L"0.25", L"0.30", L"0.35", L"0.40", L"0.45", L"0.50"},
    {L"0.80", L"0.85", L"0.90", L"0.95", L"1.00", L"1.10", L"1.20", L"1.30", L"1.40", L"1.50", L"1.60", L"1.70",
     L"1.80", L"1.90", L"2.00"},
};

bool Blank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool TokenEnd(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n'; }

}  // namespace

int DefLineSlot(const std::wstring& line) {
    size_t i = 0;
    while (i < line.size() && line[i] == L' ') ++i;  // blanks only: a line that starts with a tab has no key
    std::wstring key;
    while (i < line.size() && !TokenEnd(line[i])) key += line[i++];
    key = key.substr(0, 8);
    std::transform(key.begin(), key.end(), key.begin(), [](wchar_t c) { return std::towupper(c); });
    for (int slot = 1; slot <= kSlots; ++slot)
        if (!key.empty() && key == kSizeSlots[slot - 1].key) return slot;
    return 0;
}

std::vector<std::wstring> DefLineValues(const std::wstring& line) {
    std::vector<std::wstring> values;
    size_t i = 0;
    while (i < line.size() && Blank(line[i])) ++i;
    for (;;) {
        while (i < line.size() && !TokenEnd(line[i])) ++i;  // the key, then each value read before
        while (i < line.size() && Blank(line[i])) ++i;
        std::wstring value;
        for (size_t k = i; k < line.size() && (std::iswdigit(line[k]) || line[k] == L'.'); ++k) value += line[k];
        if (value.empty()) return values;
        values.push_back(value);
    }
}

void ReadSizeDefinitions(std::FILE* file, size_lists& lists) {
    char piece[kPieceSize + 1];
    while (std::fgets(piece, sizeof piece, file)) {
        wchar_t line[kPieceSize + 1];
        const int n = MultiByteToWideChar(CP_ACP, 0, piece, -1, line, kPieceSize + 1);
        if (n == 0) continue;
        const std::wstring text = line;
        if (const int slot = DefLineSlot(text)) {
            for (const std::wstring& value : DefLineValues(text)) lists[slot - 1].push_back(value);
        }
    }
}

size_lists LoadSizeLists() {
    size_lists lists;
    const std::wstring path = RwinDataPath(L"QXDEF", L"QXRWIN.DEF");
    std::FILE* file = path.empty() ? nullptr : _wfopen(path.c_str(), L"rt");
    if (file) {
        ReadSizeDefinitions(file, lists);
        std::fclose(file);
        // A value that the caller's block cannot take whole is left out: chosen, it would be handed back cut.
        for (auto& list : lists) {
            for (std::wstring& value : list) value = ScaleSizeText(value);
            std::erase_if(list, [](const std::wstring& value) { return !FitsSizeField(value); });
        }
    } else {
        for (int slot = 0; slot < kSlots; ++slot)
            for (const wchar_t* value : kDefaultSizes[slot]) lists[slot].push_back(FormatDefaultSize(value));
    }
    return lists;
}

std::wstring RwinDataPath(const wchar_t* variable, const wchar_t* file) {
    wchar_t folder[1024];
    const DWORD length = GetEnvironmentVariableW(variable, folder, 1024);
    if (length == 0 || length >= 1024) return L"";
    std::wstring path = folder;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path + L"\\" + file;
}

bool LibraryFileExists() {
    const std::wstring path = RwinDataPath(L"QXDAT", L"QXRWIN.DAT");
    std::FILE* file = path.empty() ? nullptr : _wfopen(path.c_str(), L"rt");
    if (!file) return false;
    std::fclose(file);
    return true;
}

BOOL Roletka::PreTranslateMessage(MSG* msg) {
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_RETURN) {
        msg->message = WM_USER;
        ShowWindow(SW_HIDE);
        GetParent()->PostMessage(WM_USER, 0, reinterpret_cast<LPARAM>(m_hWnd));
        return TRUE;
    }
    return CComboBox::PreTranslateMessage(msg);
}
