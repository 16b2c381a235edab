// Modal dialogs: the dialog from its template, the modal loop over posted messages, painting and the event lines of
// the host's input, and the dialog shown as text at the terminal.
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <functional>
#include <optional>
#include <string_view>

#include "core/text.h"
#include "dialog_events.h"
#include "dialogs.h"
#include "host_link.h"
#include "recorded.h"
#include "loaded_modules.h"
#include "user_services.h"
#include "window_records.h"

using qxwin::ControlKind;

namespace {

HINSTANCE& resource_handle() {
    static HINSTANCE handle = nullptr;
    return handle;
}

bool takes_focus(const WindowRecord* c) {
    return qxwin::is_usable(c) && c->kind != ControlKind::Label && c->kind != ControlKind::Picture &&
           c->kind != ControlKind::GroupBox;
}

void end_dialog(WindowRecord* dialog, int result) {
    dialog->ended = true;
    dialog->result = result;
}

void refuse(const std::wstring& message) { qxwin::refuse_event(message); }

void cancel(WindowRecord* dialog) { qxwin::send_message(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

// A message for the focused control, offered to its object and then its dialog's before it is dispatched.
bool pretranslated(MSG& msg) {
    for (WindowRecord* w = qxwin::record_of(msg.hwnd); w; w = w->parent) {
        CWnd* object = qxwin::object_of(w);
        if (object && object->PreTranslateMessage(&msg)) return true;
    }
    return false;
}

void press_char(WindowRecord* dialog, wchar_t ch) {
    MSG msg{qxwin::handle_of(dialog->focus ? dialog->focus : dialog), WM_CHAR, static_cast<WPARAM>(ch), 0};
    if (!pretranslated(msg)) qxwin::send_message(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void press_key(WindowRecord* dialog, UINT key) {
    MSG msg{qxwin::handle_of(dialog->focus ? dialog->focus : dialog), WM_KEYDOWN, key, 0};
    if (pretranslated(msg)) return;
    qxwin::send_message(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    if (key == VK_BACK && !dialog->ended) press_char(dialog, L'\b');
}

struct KeyName {
    const wchar_t* name;
    UINT key;
};
const KeyName kKeys[] = {{L"enter", VK_RETURN}, {L"escape", VK_ESCAPE}, {L"delete", VK_DELETE},
                         {L"back", VK_BACK},    {L"up", VK_UP},         {L"down", VK_DOWN},
                         {L"f4", VK_F4},        {L"f2", VK_F2},         {L"insert", VK_INSERT}};

// A whole decimal number of at most 9 digits, optionally negative; nullopt for anything else.
std::optional<long> parse_int(std::wstring_view text) {
    const size_t digits_from = !text.empty() && text[0] == L'-' ? 1 : 0;
    if (text.size() == digits_from || text.size() - digits_from > 9) return std::nullopt;
    long value = 0;
    for (size_t i = digits_from; i < text.size(); ++i) {
        if (!std::iswdigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - L'0');
    }
    return digits_from ? -value : value;
}

std::optional<POINT> parse_xy(const std::wstring& text) {
    const size_t comma = text.find(L',');
    if (comma == std::wstring::npos) return std::nullopt;
    const auto x = parse_int(text.substr(0, comma));
    const auto y = parse_int(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return POINT{*x, *y};
}

// Radio buttons from the group's first (style "group") to the next group's start.
void check_radio(WindowRecord* dialog, WindowRecord* button) {
    auto& controls = dialog->controls;
    const auto at = std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.get() == button; });
    auto first = at;
    while (first != controls.begin() && !((*first)->styles & qxwin::kStyleGroup)) --first;
    for (auto it = first; it != controls.end(); ++it) {
        if (it != first && ((*it)->styles & qxwin::kStyleGroup)) break;
        if ((*it)->kind == ControlKind::Radio) (*it)->check = BST_UNCHECKED;
    }
    button->check = BST_CHECKED;
}

// A mouse message of the dialog, offered to PreTranslateMessage first like every message from the queue.
void mouse_message(WindowRecord* dialog, UINT message, WPARAM flags, LPARAM at) {
    if (dialog->ended) return;
    MSG msg{qxwin::handle_of(dialog), message, flags, at};
    if (!pretranslated(msg)) qxwin::send_message(dialog, message, flags, at);
}

void mouse(WindowRecord* dialog, const std::wstring& verb, POINT p) {
    const LPARAM at = MAKELPARAM(p.x, p.y);
    SetCursor(nullptr);  // the window's own cursor, until the dialog sets another
    mouse_message(dialog, WM_MOUSEMOVE, 0, at);
    if (verb == L"lclick") {
        mouse_message(dialog, WM_LBUTTONDOWN, MK_LBUTTON, at);
        mouse_message(dialog, WM_LBUTTONUP, 0, at);
    } else if (verb == L"rclick") {
        mouse_message(dialog, WM_RBUTTONDOWN, MK_RBUTTON, at);
    }
}

// WM_HELP for a control, asked at the point (X, Y) of the dialog's client area (the control's centre by default).
void help(WindowRecord* dialog, WindowRecord* control, std::optional<POINT> at) {
    POINT p = at.value_or(
        POINT{(control->rect.left + control->rect.right) / 2, (control->rect.top + control->rect.bottom) / 2});
    p.x += dialog->rect.left, p.y += dialog->rect.top;
    HELPINFO info{sizeof(HELPINFO),
                  HELPINFO_WINDOW,
                  control->id,
                  qxwin::handle_of(control),
                  static_cast<std::uintptr_t>(control->id),
                  p};
    qxwin::send_message(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// The events of a list view: select (click), dclick, rselect (right click) an item or -1 (off the items), header
// (click a column's header), set (the text of a running label edit).
void list_view_event(WindowRecord* dialog, WindowRecord* c, const std::wstring& verb, const std::wstring& arg,
                     const std::function<void()>& cannot) {
    if (verb == L"set") {
        if (c->label_item < 0) return cannot();
        c->label_text = arg;
        return;
    }
    const auto index = parse_int(arg);
    if (verb == L"header") {
        if (!index || *index < 0 || *index >= static_cast<long>(c->columns.size())) return cannot();
        return qxwin::click_list_header(c, static_cast<int>(*index));
    }
    if (!index || *index < -1 || *index >= static_cast<long>(c->rows.size())) return cannot();
    const int item = static_cast<int>(*index);
    if (verb == L"select") return qxwin::click_list_item(c, item, NM_CLICK);
    if (verb == L"rselect") return qxwin::click_list_item(c, item, NM_RCLICK);
    qxwin::click_list_item(c, item, NM_CLICK);
    if (qxwin::record_of(c) && !dialog->ended) qxwin::click_list_item(c, item, NM_DBLCLK);
}

// Moves the focus to the control for an event; false when that ended the dialog or refused a typed value (the event
// is not taken then).
bool focus_on(WindowRecord* dialog, WindowRecord* control) {
    qxwin::move_focus(dialog, control);
    return !dialog->ended && !dialog->refused;
}

// A number as a whole text (blanks around it allowed).
std::optional<double> number(const std::wstring& text) {
    const size_t from = text.find_first_not_of(L" \t"), to = text.find_last_not_of(L" \t");
    if (from == std::wstring::npos) return std::nullopt;
    const std::wstring trimmed = text.substr(from, to - from + 1);
    wchar_t* end = nullptr;
    const double value = std::wcstod(trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A field shows the value typed when its text is the typed one (case aside), or when both are numbers and the shown
// one is the typed one rounded to the decimals shown ("2" shown as "2.00", "1.23456" as "1.2346"): a dialog that
// formats a number has taken it, one that puts another number or text there has refused it.
bool shows_typed_value(const std::wstring& shown, const std::wstring& typed) {
    if (qx::same_name(shown, typed)) return true;
    const auto a = number(shown), b = number(typed);
    if (!a || !b) return false;
    int decimals = 0;
    const size_t point = shown.find(L'.');
    if (point != std::wstring::npos)
        while (point + 1 + decimals < shown.size() && std::iswdigit(shown[point + 1 + decimals])) ++decimals;
    return std::fabs(*a - *b) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
}

// An event line for control c of the dialog.
void control_event(WindowRecord* dialog, WindowRecord* c, const std::wstring& verb, const std::wstring& id_text,
                   const std::wstring& arg, const std::wstring& line) {
    const std::function<void()> cannot = [&] {
        refuse(L"cannot " + verb + L" the " + qxwin::control_kind_name(c->kind) + L" " + id_text + L": \"" + line +
               L"\"");
    };
    if (verb == L"help") {
        const auto at = parse_xy(arg);
        if (!arg.empty() && !at) return cannot();
        return help(dialog, c, at);
    }
    if (c->kind == ControlKind::ListView && verb != L"key") return list_view_event(dialog, c, verb, arg, cannot);
    if (verb == L"dclick" || verb == L"rselect" || verb == L"header") return cannot();

    if (verb == L"set") {
        if (!qxwin::takes_text(c) || (c->styles & qxwin::kStyleReadOnly)) return cannot();
        if (!focus_on(dialog, c)) return;
        c->sel_start = 0;
        c->sel_end = static_cast<int>(c->text.size());
        if (arg.empty()) {
            press_key(dialog, VK_DELETE);
        } else {
            for (wchar_t ch : arg) {
                if (dialog->ended || dialog->focus != c) break;
                press_char(dialog, ch);
            }
        }
        if (!dialog->ended && dialog->focus == c) dialog->typed = WindowRecord::Typed{c, c->text, line};
        return;
    }
    if (verb == L"click") {
        if (c->kind != ControlKind::Button && c->kind != ControlKind::CheckBox && c->kind != ControlKind::Radio)
            return cannot();
        if (!focus_on(dialog, c)) return;
        if (c->kind == ControlKind::CheckBox) c->check = c->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        if (c->kind == ControlKind::Radio) check_radio(dialog, c);
        return qxwin::notify_dialog(c, BN_CLICKED);
    }
    if (verb == L"key") {
        const auto key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                      [&](const KeyName& k) { return qx::same_name(arg, k.name); });
        if (key == std::end(kKeys) || !takes_focus(c)) return cannot();
        if (dialog->focus != c && !focus_on(dialog, c)) return;  // a running label edit keeps the key
        return press_key(dialog, key->key);
    }
    if (verb == L"dropdown") {
        if (c->kind != ControlKind::Combo) return cannot();
        if (!focus_on(dialog, c)) return;
        if (c->dropped) return qxwin::close_drop_down(c, true);
        return qxwin::open_drop_down(c);
    }
    // select
    const auto index = parse_int(arg);
    if ((c->kind != ControlKind::Combo && c->kind != ControlKind::List) || !index || *index < 0 ||
        *index >= static_cast<long>(c->items.size()))
        return cannot();
    if (!focus_on(dialog, c)) return;
    const int i = static_cast<int>(*index);
    if (c->kind == ControlKind::List) {
        if (c->styles & qxwin::kStyleMultiple) c->selected[i] = !c->selected[i];
        c->cur_sel = i;
        return qxwin::notify_dialog(c, LBN_SELCHANGE);
    }
    // A closed list is opened, the item clicked and the list closed; in an open one the item is only marked.
    const bool was_open = c->dropped;
    qxwin::open_drop_down(c);
    if (dialog->ended) return;
    qxwin::set_selection(c, i);
    qxwin::notify_dialog(c, CBN_SELCHANGE);
    if (!was_open && !dialog->ended) qxwin::close_drop_down(c, true);
}

void handle_line(WindowRecord* dialog, const std::wstring& line) {
    dialog->refused = false;
    std::wstring rest = line;
    while (!rest.empty() && (rest.back() == L'\r' || rest.back() == L' ' || rest.back() == L'\t')) rest.pop_back();
    std::wstring verb = qx::take_word(rest);
    std::transform(verb.begin(), verb.end(), verb.begin(), ::towlower);
    if (verb.empty()) return;
    if (verb == L"cancel" || verb == L"<esc>") return cancel(dialog);
    if (verb == L"expect") {
        const std::wstring name = qx::take_word(rest);
        if (!qx::same_name(name, dialog->name))
            refuse(L"expected dialog \"" + name + L"\", but \"" + dialog->name + L"\" is on top");
        return;
    }
    if (verb == L"mouse" || verb == L"lclick" || verb == L"rclick") {
        const std::wstring where = qx::take_word(rest);
        auto p = parse_xy(where);
        const auto id = p ? std::nullopt : parse_int(where);
        if (const WindowRecord* c = id ? qxwin::control_of(dialog, static_cast<int>(*id)) : nullptr)
            p = POINT{(c->rect.left + c->rect.right) / 2, (c->rect.top + c->rect.bottom) / 2};
        const RECT& r = dialog->rect;
        if (!p || p->x < 0 || p->y < 0 || p->x >= r.right - r.left || p->y >= r.bottom - r.top)
            return refuse(L"no point of the dialog in \"" + line + L"\"");
        return mouse(dialog, verb, *p);
    }
    const bool known = verb == L"set" || verb == L"click" || verb == L"select" || verb == L"dropdown" ||
                       verb == L"key" || verb == L"dclick" || verb == L"rselect" || verb == L"header" ||
                       verb == L"help";
    if (!known) return refuse(L"unknown dialog event \"" + line + L"\"");
    const std::wstring id_text = qx::take_word(rest);
    const auto id = parse_int(id_text);
    WindowRecord* c = id ? qxwin::control_of(dialog, static_cast<int>(*id)) : nullptr;
    if (!c) return refuse(L"dialog \"" + dialog->name + L"\" has no control \"" + id_text + L"\"");
    if (!qxwin::is_usable(c)) return refuse(L"control " + id_text + (c->visible ? L" is disabled" : L" is hidden"));
    const std::wstring arg = verb == L"set" ? rest : qx::take_word(rest);
    // The user's own act on the field a script typed into (more keys, a choice from its list) changes what it holds;
    // Enter commits it.
    const bool own_edit = dialog->typed && dialog->typed->field == c && verb != L"set" &&
                          !(verb == L"key" && qx::same_name(arg, L"enter"));
    control_event(dialog, c, verb, id_text, arg, line);
    if (own_edit && dialog->typed && !dialog->ended) dialog->typed->text = c->text;
}

std::wstring quoted(const std::wstring& text) {
    std::wstring out = L"\"";
    for (wchar_t ch : text) out += ch == L'\n' ? std::wstring(L"\\n") : std::wstring(1, ch);
    return out + L"\"";
}

// A list view's columns (heading and width) and items (texts by column, image, state), and a running label edit.
std::wstring render_list_view(const WindowRecord& list) {
    std::wstring out = L" columns";
    for (const auto& column : list.columns) out += L" " + quoted(column.heading) + L" " + std::to_wstring(column.width);
    for (size_t i = 0; i < list.rows.size(); ++i) {
        const qxwin::ListRow& row = list.rows[i];
        out += L"\n       " + std::to_wstring(i) + L":";
        for (size_t k = 0; k < row.texts.size(); ++k) out += (k ? L" | " : L" ") + quoted(row.texts[k]);
        if (row.image >= 0) out += L" image " + std::to_wstring(row.image);
        if (row.state & LVIS_SELECTED) out += L" (selected)";
        if (row.state & LVIS_FOCUSED) out += L" (focused)";
    }
    if (list.label_item >= 0)
        out += L"\n       editing " + std::to_wstring(list.label_item) + L": " + quoted(list.label_text);
    return out;
}

// The dialog as its user sees it: caption, then every visible control with id, kind, text and state.
std::wstring render(const WindowRecord* dialog) {
    std::wstring out = L"Dialog " + dialog->name + L" " + quoted(dialog->text);
    if (dialog->icons[0] || dialog->icons[1])
        out += L" icon " + std::to_wstring((dialog->icons[0] ? dialog->icons[0] : dialog->icons[1])->id);
    if (dialog->ex_style & WS_EX_CONTEXTHELP) out += L" (help)";
    if (!dialog->painting.empty()) out += L", " + std::to_wstring(dialog->painting.size()) + L" drawing calls";
    if (const HCURSOR cursor = qxwin::current_cursor()) out += L", cursor " + std::to_wstring(cursor->id);
    for (const auto& c : dialog->controls) {
        if (!c->visible) continue;
        out += L"\n  ";
        out += c.get() == dialog->focus ? L"*" : L" ";
        out += (c->id >= 0 ? std::to_wstring(c->id) : L"-") + L" " + qxwin::control_kind_name(c->kind) + L" " +
               quoted(c->text);
        if (c->icons[0]) out += L" icon " + std::to_wstring(c->icons[0]->id);
        if (c->kind == ControlKind::CheckBox || c->kind == ControlKind::Radio)
            out += c->check == BST_CHECKED ? L" [x]" : L" [ ]";
        const bool box = c->kind == ControlKind::Combo || c->kind == ControlKind::List;
        if (box) out += L" selected " + std::to_wstring(c->cur_sel);
        if (c->dropped) out += L" (open)";
        if (c->styles & qxwin::kStyleDefault) out += L" (default)";
        if (!c->enabled) out += L" (disabled)";
        if (box) {
            for (size_t i = 0; i < c->items.size(); ++i)
                out += L"\n       " + std::to_wstring(i) + L": " + quoted(c->items[i]);
        }
        if (c->kind == ControlKind::ListView) out += render_list_view(*c);
    }
    for (const CToolTipCtrl* tip : dialog->tooltips)
        if (!tip->shown().empty()) out += L"\n  tooltip " + quoted(tip->shown());
    return out;
}

struct Views {
    bool recording = false;
    std::vector<std::wstring> seen;
};

Views& views() {
    static Views v;
    return v;
}

void run_modal(WindowRecord* dialog) {
    const LRESULT focus_first = qxwin::send_message(dialog, WM_INITDIALOG, 0, 0);
    if (focus_first && !dialog->ended && !dialog->focus) {
        for (const auto& c : dialog->controls) {
            if (takes_focus(c.get())) {
                qxwin::move_focus(dialog, c.get());
                break;
            }
        }
    }
    dialog->needs_paint = true;
    while (!dialog->ended) {
        if (!dialog->posted.empty()) {
            const MSG msg = dialog->posted.front();
            dialog->posted.pop_front();
            if (qxwin::record_of(msg.hwnd)) qxwin::send_message(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            continue;
        }
        if (dialog->needs_paint) {
            dialog->needs_paint = false;
            qxwin::send_message(dialog, WM_PAINT, 0, 0);
            continue;
        }
        if (dialog->typed) {
            qxwin::commit_typed(dialog, false);
            if (dialog->ended) break;
        }
        if (views().recording) views().seen.push_back(render(dialog));
        const auto line = qx::next_dialog_event(dialog->name, [dialog] { return render(dialog); });
        if (!line) {
            cancel(dialog);  // the end of input is Escape; a dialog that stays open ends cancelled
            if (!dialog->ended) end_dialog(dialog, IDCANCEL);
            break;
        }
        handle_line(dialog, *line);
    }
}

}  // namespace

namespace qxwin {

void refuse_event(const std::wstring& message) {
    if (qx::report_dialog_event_error(L"Dialog input: " + message)) {
        for (WindowRecord* d : running_dialogs())
            if (!d->ended) end_dialog(d, IDCANCEL);
    }
}

void commit_typed(WindowRecord* dialog, bool focus_lost) {
    const WindowRecord::Typed typed = *dialog->typed;
    const bool refused = record_of(typed.field) && !shows_typed_value(typed.field->text, typed.text);
    if (focus_lost || refused) dialog->typed.reset();
    if (!refused) return;
    dialog->refused = true;
    refuse_event(L"the dialog refused the value of control " + std::to_wstring(typed.field->id) + L": it shows " +
                 quoted(typed.field->text) + L" (\"" + typed.event + L"\")");
}

std::vector<DrawOp> painting_of(HWND window) {
    const WindowRecord* w = record_of(window);
    return w ? w->painting : std::vector<DrawOp>{};
}

void record_dialog_views(bool on) {
    views().recording = on;
    views().seen.clear();
}

const std::vector<std::wstring>& dialog_views() { return views().seen; }

std::wstring render_dialog(HWND dialog) {
    const WindowRecord* w = record_of(dialog);
    return w && w->is_dialog ? render(w) : L"";
}

}  // namespace qxwin

void AfxSetResourceHandle(HINSTANCE resources) { resource_handle() = resources; }
HINSTANCE AfxGetResourceHandle() { return resource_handle(); }

CDialog::CDialog(UINT template_id, CWnd*) : template_id_(template_id) {}

INT_PTR CDialog::DoModal() {
    const qxwin::ResourceFile* file = qxwin::resources_of(AfxGetResourceHandle());
    const qxwin::DialogTemplate* found = nullptr;
    if (file) {
        const auto it = file->dialogs.find(static_cast<int>(template_id_));
        if (it != file->dialogs.end()) found = &it->second;
    }
    if (!found) {
        qxwin::print_line(L"Dialog template " + std::to_wstring(template_id_) + L" is not in the resource library" +
                          (file ? L" " + file->path : std::wstring()));
        return -1;
    }
    auto& running = qxwin::running_dialogs();
    const int offset = 24 * static_cast<int>(running.size());
    auto record = qxwin::make_dialog(*found, 120 + offset, 90 + offset);
    record->object = this;
    m_hWnd = record.get();
    running.push_back(record.get());
    run_modal(record.get());
    running.pop_back();
    SetCursor(nullptr);  // the cursor a dialog set goes with it
    const int result = record->result;
    qxwin::destroy_dialog(std::move(record));
    return result;
}

void CDialog::EndDialog(int result) {
    if (WindowRecord* w = qxwin::record_of(m_hWnd)) end_dialog(w, result);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    WindowRecord* w = qxwin::record_of(m_hWnd);
    WindowRecord* c = control ? qxwin::record_of(control->m_hWnd) : nullptr;
    if (!w || !c || c->parent != w) return;
    qxwin::move_focus(w, c);
    if (qxwin::takes_text(c)) c->sel_start = 0, c->sel_end = static_cast<int>(c->text.size());
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    WindowRecord* dialog = qxwin::record_of(m_hWnd);
    if (!dialog || msg->message != WM_KEYDOWN || (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE)) return FALSE;
    WindowRecord* focus = dialog->focus;
    if (focus && focus->label_item >= 0) return FALSE;  // the label edit takes Enter and Escape
    if (focus && focus->dropped) {
        qxwin::close_drop_down(focus, msg->wParam == VK_RETURN);
        return TRUE;
    }
    if (msg->wParam == VK_ESCAPE) {
        cancel(dialog);
        return TRUE;
    }
    WindowRecord* button = focus && focus->kind == ControlKind::Button ? focus : nullptr;
    for (const auto& c : dialog->controls)
        if (!button && c->kind == ControlKind::Button && (c->styles & qxwin::kStyleDefault) &&
            qxwin::is_usable(c.get()))
            button = c.get();
    if (button) {
        qxwin::notify_dialog(button, BN_CLICKED);
    } else {
        qxwin::send_message(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        OnOK();
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}
