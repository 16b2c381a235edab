// Menus of resource libraries, shown as context menus. A tracked menu is answered like a message box, from the
// host's input: `click ID` chooses an enabled command, `cancel` dismisses the menu (windows/README.md).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;

namespace qxwin {
struct MenuItemTemplate;
}

class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    ~CMenu();

    // Menu `id` of the current resource library (AfxGetResourceHandle); FALSE when it has none.
    BOOL LoadMenu(UINT id);
    BOOL DestroyMenu();
    // The popup at position `pos`; null when that item is no popup. It lives as long as this menu.
    CMenu* GetSubMenu(int pos) const;
    int GetMenuItemCount() const;
    // MF_GRAYED or MF_DISABLED greys an item, MF_ENABLED enables it; answers the former state (MF_ENABLED or
    // MF_GRAYED), -1 for an item this menu lacks.
    UINT EnableMenuItem(UINT id, UINT flags);
    // MF_GRAYED for a greyed item, MF_ENABLED for an enabled one, -1 for an item this menu lacks.
    UINT GetMenuState(UINT id, UINT flags) const;
    // Shows the menu and waits for the user's choice. The chosen command is posted to `owner` as WM_COMMAND (with
    // TPM_RETURNCMD it is answered instead); answers FALSE (0) when the menu was dismissed.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

private:
    struct Item {
        UINT id = 0;
        std::wstring text;
        bool separator = false;
        bool grayed = false;
        std::unique_ptr<CMenu> popup;
    };
    void build(const std::vector<qxwin::MenuItemTemplate>& items);
    Item* find(UINT id, UINT flags);

    std::vector<Item> items_;
    bool loaded_ = false;
};
