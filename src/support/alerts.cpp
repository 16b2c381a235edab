// Alerts and questions: the command line or the small dialogs of quavex.dcl.
#include "support/alerts.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>

#include "ads.h"
#include "refused_answers.h"
#include "support/messages.h"
#include "support/prompts.h"
#include "text_conversion.h"

namespace {

constexpr const wchar_t* kDialogFile = L"quavex.dcl";

wchar_t g_answer[kAnswerSize];

bool HasText(const wchar_t* text) { return text && *text; }

// True when the LISP symbol holds T (only_t) or anything but nil.
bool SymbolSet(const wchar_t* name, bool only_t) {
    resbuf* value = nullptr;
    acedGetSym(name, &value);
    const bool set = value && (only_t ? value->restype == RTT : value->restype != RTNIL);
    acutRelRb(value);
    return set;
}

std::wstring Fitted(const wchar_t* text, int width) {
    std::wstring buffer(text ? text : L"");
    buffer.resize(std::max<std::size_t>(buffer.size(), static_cast<std::size_t>(width)) + 1, L'\0');
    FitText(buffer.data(), width, 1);
    return buffer.c_str();
}

// The text tiles of every dialog of the file: "prmpt" for one line, "prmpt1" and "prmpt2" for two.
void SetTextTiles(ads_hdlg dialog, const wchar_t* text, const wchar_t* second, int width) {
    if (HasText(second)) {
        ads_set_tile(dialog, L"prmpt1", Fitted(text, width).c_str());
        ads_set_tile(dialog, L"prmpt2", Fitted(second, width).c_str());
    } else {
        ads_set_tile(dialog, L"prmpt", Fitted(text, width).c_str());
    }
}

void PrintTexts(const wchar_t* text, const wchar_t* second) {
    TestBeepSymbol();
    if (HasText(second)) {
        acutPrintf(L"%s\n%s", text ? text : L"", second);
    } else {
        acutPrintf(L"%s", text ? text : L"");
    }
}

void SetAnswer(const wchar_t* text) {
    std::size_t n = 0;
    for (; text && text[n] && n < kAnswerSize - 1; ++n) g_answer[n] = text[n];
    g_answer[n] = 0;
}

}  // namespace

wchar_t* JGetDialogName(wchar_t* name, std::size_t size, const wchar_t* text, const wchar_t* second, int* width) {
    const std::size_t first = std::min<std::size_t>(text ? std::wcslen(text) : 0, kDialogTextMax);
    const std::size_t other = std::min<std::size_t>(second ? std::wcslen(second) : 0, kDialogTextMax);
    const std::size_t longer = std::max(first, other);
    const int w = longer <= 20 ? 20 : longer <= 40 ? 40 : longer <= 60 ? 60 : 75;
    if (width) *width = w;
    std::wstring full = std::wstring(name) + std::to_wstring(w) + (HasText(second) ? L"_2" : L"");
    if (full.size() > size - 1) full.resize(size - 1);
    full.copy(name, full.size());
    name[full.size()] = 0;
    return name;
}

wchar_t* FitText(wchar_t* text, int n, int mode) {
    if (mode < 0 || mode > 2 || n < 0) return nullptr;
    const std::wstring original(text);
    const std::size_t width = static_cast<std::size_t>(n);
    const std::size_t length = original.size();
    std::wstring fitted = original;
    if (length < width) {
        const std::size_t before = mode == 2 ? 0 : std::max<std::size_t>(1, (width - length) / 2);
        fitted = std::wstring(before, L' ') + original;
        if (mode != 1 && fitted.size() < width) fitted.resize(width, L' ');
    } else if (length > width) {
        const std::size_t start = mode == 0 ? (length - width) / 2 : mode == 1 ? length - width : 0;
        fitted = original.substr(start, width);
    }
    fitted.copy(text, fitted.size());
    text[fitted.size()] = 0;
    return text;
}

int ShowError(const wchar_t* text, const wchar_t* second) {
    const bool in_dialog = SymbolSet(L"QXERRJN", true);
    if (!text || text[0] != L'\n') acutPrintf(L"\n");
    if (second && second[0] == L'\n') ++second;
    if (in_dialog) return AlertDialog(text, second);
    PrintTexts(text, second);
    return RTNORM;
}

void RefuseAnswer(const wchar_t* text, const wchar_t* second) {
    if (SymbolSet(L"QXERRJN", true))
        AlertDialog(text, second);
    else
        TestBeepSymbol();
    if (text && text[0] == L'\n') ++text;
    if (second && second[0] == L'\n') ++second;
    std::wstring reason = text ? text : L"";
    if (HasText(second)) reason += L"\n" + std::wstring(second);
    qx::report_refused_answer(reason);
}

int AlertDialog(const wchar_t* text, const wchar_t* second) {
    wchar_t name[kDialogNameSize] = L"qc_alert";
    int width = 0;
    JGetDialogName(name, text, second, &width);
    int dcl = -1;
    ads_hdlg dialog = nullptr;
    if (ads_load_dialog(kDialogFile, &dcl) != RTNORM || ads_new_dialog(name, dcl, NULLCB, &dialog) != RTNORM ||
        !dialog) {
        // Without the dialog the message would be lost: it goes to the command line.
        if (dcl >= 0) ads_unload_dialog(dcl);
        PrintTexts(text, second);
        return RTNORM;
    }
    wchar_t header[kJMessageSize];
    JGetMessageBuf(1, 1, 57, header);
    ads_set_tile(dialog, L"header", header);
    SetTextTiles(dialog, text, second, width);
    TestBeepSymbol();
    int status = 0;
    ads_start_dialog(dialog, &status);
    ads_unload_dialog(dcl);
    return RTNORM;
}

void DoneDialogCallback(ads_callback_packet* packet) {
    ads_done_dialog(packet->dialog, static_cast<int>(reinterpret_cast<std::intptr_t>(packet->client_data)));
}

namespace {

const wchar_t* Ask(short type, const wchar_t* text, const wchar_t* second, const wchar_t* header, bool always) {
    const wchar_t* base = L"qc_back_ok";
    const wchar_t* first_button = L"ok";
    const wchar_t* second_button = L"back";
    short preset = 7;
    if (type == kAskYesNo || type == kAskNoYes) {
        base = type == kAskYesNo ? L"qc_yes_no" : L"qc_no_yes";
        first_button = L"ano";
        second_button = L"ne";
        preset = type == kAskYesNo ? 6 : 7;
    } else if (type == kAskOkBack) {
        base = L"qc_ok_back";
        preset = 6;
    }
    SetAnswer(JGetMessage(1, 1, preset));
    if (always || SymbolSet(L"qx_dotaz_yn", false)) {
        wchar_t name[kDialogNameSize];
        std::wcsncpy(name, base, kDialogNameSize - 1);
        name[kDialogNameSize - 1] = 0;
        int width = 0;
        JGetDialogName(name, text, second, &width);
        int dcl = -1;
        ads_hdlg dialog = nullptr;
        if (ads_load_dialog(kDialogFile, &dcl) == RTNORM && ads_new_dialog(name, dcl, NULLCB, &dialog) == RTNORM &&
            dialog) {
            ads_set_tile(dialog, L"header", header ? header : L"");
            SetTextTiles(dialog, text, second, width);
            ads_action_tile(dialog, first_button, DoneDialogCallback);
            ads_client_data_tile(dialog, first_button, reinterpret_cast<void*>(std::intptr_t{1}));
            ads_action_tile(dialog, second_button, DoneDialogCallback);
            ads_client_data_tile(dialog, second_button, reinterpret_cast<void*>(std::intptr_t{0}));
            TestBeepSymbol();
            int status = 0;
            ads_start_dialog(dialog, &status);
            // Escape and any other end count as the second button.
            SetAnswer(JGetMessage(1, 1, status == 1 ? 6 : 7));
        }
        if (dcl >= 0) ads_unload_dialog(dcl);
    }
    return CharUpperW(g_answer);
}

}  // namespace

const wchar_t* AskYesNo(short type, const wchar_t* text, const wchar_t* second, const wchar_t* header) {
    return Ask(type, text, second, header, false);
}

const wchar_t* AskYesNoAlways(short type, const wchar_t* text, const wchar_t* second, const wchar_t* header) {
    return Ask(type, text, second, header, true);
}
