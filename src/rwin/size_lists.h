// The eight size slots of the roof-window dialog: their controls, the lists offered for them (from QXRWIN.DEF in the
// folder QXDEF, else built in), the in-place list class, and the test for the library file QXRWIN.DAT.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs.h"

constexpr int kSlots = 8;

struct size_slot {
    int list;            // the in-place list (a Roletka)
    int label;           // the value label, whose rectangle is the slot's hit area
    const wchar_t* key;  // the key of QXRWIN.DEF whose values fill the list
};
// Slots 1 to 8 at indexes 0 to 7. A slot's edit request ends the dialog with 255 + slot; its title is string
// 14 + slot.
extern const size_slot kSizeSlots[kSlots];

// Values per slot (index slot - 1), as texts.
using size_lists = std::array<std::vector<std::wstring>, kSlots>;

// The values of a line of QXRWIN.DEF for its slot: 0 and nothing when the key names no list.
int DefLineSlot(const std::wstring& line);
std::vector<std::wstring> DefLineValues(const std::wstring& line);
// Reads QXRWIN.DEF in pieces of at most 98 characters (each taken as a line); values in metres, as written.
void ReadSizeDefinitions(std::FILE* file, size_lists& lists);
// The lists in display units: from QXRWIN.DEF when it opens, else the built-in lists.
size_lists LoadSizeLists();

// QXDEF or QXDAT with "/" as "\" and the file name after a "\"; "" when the variable is not set.
std::wstring RwinDataPath(const wchar_t* variable, const wchar_t* file);
// Whether QXRWIN.DAT can be opened for reading.
bool LibraryFileExists();

// The in-place list: Enter hides it and posts WM_USER (lParam its window) to the dialog, which takes the typed value.
class Roletka : public CComboBox {
public:
    BOOL PreTranslateMessage(MSG* msg) override;
};
