// Message boxes and menus answered from the host's input, the cursor, and the records of beeps and help calls.
#include "user_services.h"

#include <utility>

#include "core/text.h"
#include "dialog_events.h"
#include "dialogs.h"
#include "host_link.h"
#include "loaded_modules.h"
#include "menus.h"
#include "recorded.h"
#include "resources.h"
#include "window_records.h"

namespace qxwin {

namespace {

struct Logs {
    std::vector<MessageBoxCall> boxes;
    std::vector<TrackedMenu> menus;
    HCURSOR cursor = nullptr;
    std::vector<UINT> beeps;
    std::vector<HelpCall> help;
};

Logs& logs() {
    static Logs l;
    return l;
}

struct Button {
    int id;
    const wchar_t* name;
};

std::vector<Button> buttons_of(UINT type) {
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, L"Abort"}, {IDRETRY, L"Retry"}, {IDIGNORE, L"Ignore"}};
        case MB_YESNOCANCEL:
            return {{IDYES, L"Yes"}, {IDNO, L"No"}, {IDCANCEL, L"Cancel"}};
        case MB_YESNO:
            return {{IDYES, L"Yes"}, {IDNO, L"No"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, L"Retry"}, {IDCANCEL, L"Cancel"}};
        default:
            return {{IDOK, L"OK"}};
    }
}

// Escape and the end of input: Cancel where the box has one, else its most cautious button.
int escape_answer(const std::vector<Button>& buttons) {
    for (const Button& b : buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    for (const Button& b : buttons)
        if (b.id == IDNO || b.id == IDABORT) return b.id;
    return buttons.front().id;
}

const wchar_t* icon_name(UINT type) {
    switch (type & 0xF0) {
        case MB_ICONHAND:
            return L" (error)";
        case MB_ICONQUESTION:
            return L" (question)";
        case MB_ICONEXCLAMATION:
            return L" (warning)";
        case MB_ICONASTERISK:
            return L" (information)";
        default:
            return L"";
    }
}

std::wstring show(const std::wstring& caption, UINT type, const std::vector<Button>& buttons) {
    std::wstring out = L"Message box \"" + caption + L"\"" + icon_name(type) + L":";
    for (const Button& b : buttons) out += L"  " + std::to_wstring(b.id) + L" " + b.name;
    return out;
}

// One event line: the button's answer, -1 for a line that only checks the box, 0 for a line the box cannot take.
int answer_of(std::wstring line, const std::vector<Button>& buttons) {
    const std::wstring verb = qx::take_word(line);
    const std::wstring arg = qx::take_word(line);
    if (qx::same_name(verb, L"cancel") || verb == L"<esc>") return escape_answer(buttons);
    if (qx::same_name(verb, L"expect") && qx::same_name(arg, L"MessageBox")) return -1;
    if (!qx::same_name(verb, L"click")) return 0;
    for (const Button& b : buttons)
        if (arg == std::to_wstring(b.id) || qx::same_name(arg, b.name)) return b.id;
    return 0;
}

}  // namespace

const std::vector<MessageBoxCall>& message_boxes() { return logs().boxes; }
const std::vector<TrackedMenu>& tracked_menus() { return logs().menus; }
HCURSOR current_cursor() { return logs().cursor; }
const std::vector<UINT>& beeps() { return logs().beeps; }
const std::vector<HelpCall>& help_calls() { return logs().help; }

void reset_windows_layer() {
    logs() = Logs{};
    record_dialog_views(false);
    AfxSetResourceHandle(nullptr);
}

}  // namespace qxwin

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    const std::wstring message = text ? text : L"";
    const std::wstring title = caption ? caption : L"Error";
    const auto buttons = qxwin::buttons_of(type);
    qxwin::print_line(L"Message box \"" + title + L"\": " + message);
    int answer = 0;
    while (answer <= 0) {
        const auto line = qx::next_dialog_event(L"MessageBox", [&] { return qxwin::show(title, type, buttons); });
        if (!line) {
            answer = qxwin::escape_answer(buttons);
            break;
        }
        std::wstring rest = *line;
        if (qx::take_word(rest).empty()) continue;
        answer = qxwin::answer_of(*line, buttons);
        if (answer == 0) {
            qxwin::refuse_event(L"the message box cannot take \"" + *line + L"\"");
            if (!qx::dialog_event_from_terminal()) answer = qxwin::escape_answer(buttons);
        }
    }
    qxwin::logs().boxes.push_back({message, title, type, answer});
    return answer;
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) { return MessageBoxW(m_hWnd, text, caption, type); }

HCURSOR SetCursor(HCURSOR cursor) { return std::exchange(qxwin::logs().cursor, cursor); }

BOOL MessageBeep(UINT type) {
    qxwin::logs().beeps.push_back(type);
    return TRUE;
}

BOOL WinHelpW(HWND, LPCWSTR file, UINT command, std::uintptr_t data) {
    qxwin::logs().help.push_back({file ? file : L"", command, data});
    if (command == HELP_CONTEXT || command == HELP_CONTEXTPOPUP)
        qx::report_help_request(file ? file : L"", std::to_wstring(data));
    return TRUE;
}

// Menus.

CMenu::~CMenu() = default;

void CMenu::build(const std::vector<qxwin::MenuItemTemplate>& items) {
    items_.clear();
    for (const qxwin::MenuItemTemplate& t : items) {
        Item item;
        item.id = static_cast<UINT>(t.id);
        item.text = t.text;
        item.separator = t.separator;
        item.grayed = t.grayed;
        if (t.popup) {
            item.popup = std::make_unique<CMenu>();
            item.popup->build(t.items);
            item.popup->loaded_ = true;
        }
        items_.push_back(std::move(item));
    }
    loaded_ = true;
}

BOOL CMenu::LoadMenu(UINT id) {
    const qxwin::ResourceFile* file = qxwin::resources_of(AfxGetResourceHandle());
    if (!file || loaded_) return FALSE;
    const auto it = file->menus.find(static_cast<int>(id));
    if (it == file->menus.end()) return FALSE;
    build(it->second);
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    const bool was = loaded_;
    items_.clear();
    loaded_ = false;
    return was;
}

CMenu* CMenu::GetSubMenu(int pos) const {
    return pos >= 0 && pos < static_cast<int>(items_.size()) ? items_[pos].popup.get() : nullptr;
}

int CMenu::GetMenuItemCount() const { return loaded_ ? static_cast<int>(items_.size()) : -1; }

CMenu::Item* CMenu::find(UINT id, UINT flags) {
    if (flags & MF_BYPOSITION) return id < items_.size() ? &items_[id] : nullptr;
    for (Item& item : items_) {
        if (!item.popup && !item.separator && item.id == id) return &item;
        if (item.popup)
            if (Item* inner = item.popup->find(id, flags)) return inner;
    }
    return nullptr;
}

UINT CMenu::EnableMenuItem(UINT id, UINT flags) {
    Item* item = find(id, flags);
    if (!item) return static_cast<UINT>(-1);
    const UINT before = item->grayed ? MF_GRAYED : MF_ENABLED;
    item->grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    return before;
}

UINT CMenu::GetMenuState(UINT id, UINT flags) const {
    const Item* item = const_cast<CMenu*>(this)->find(id, flags);
    if (!item) return static_cast<UINT>(-1);
    return item->grayed ? MF_GRAYED : MF_ENABLED;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int, int, CWnd* owner, LPCRECT) {
    qxwin::TrackedMenu tracked;
    for (const Item& item : items_) {
        if (item.separator) {
            tracked.items.push_back(L"-");
        } else {
            tracked.items.push_back((item.popup ? L"> \"" : std::to_wstring(item.id) + L" \"") + item.text + L"\"" +
                                    (item.grayed ? L" (disabled)" : L""));
        }
    }
    const auto show = [&] {
        std::wstring out = L"Menu";
        for (const std::wstring& line : tracked.items) out += L"\n  " + line;
        return out;
    };
    for (;;) {
        const auto line = qx::next_dialog_event(L"Menu", show);
        if (!line) break;
        std::wstring rest = *line;
        const std::wstring verb = qx::take_word(rest);
        const std::wstring arg = qx::take_word(rest);
        if (verb.empty() || (qx::same_name(verb, L"expect") && qx::same_name(arg, L"Menu"))) continue;
        if (qx::same_name(verb, L"cancel") || verb == L"<esc>") break;
        const Item* item = nullptr;
        for (const Item& i : items_)
            if (!i.popup && !i.separator && std::to_wstring(i.id) == arg) item = &i;
        if (qx::same_name(verb, L"click") && item && !item->grayed) {
            tracked.chosen = item->id;
            break;
        }
        qxwin::refuse_event(L"the menu cannot take \"" + *line + L"\"");
        if (!qx::dialog_event_from_terminal()) break;
    }
    const UINT chosen = tracked.chosen;
    qxwin::logs().menus.push_back(std::move(tracked));
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen && owner) owner->PostMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0;
}
