// The save reminder that runs inside the title banner.
#include "support/save_reminder.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "ads.h"
#include "support/alerts.h"
#include "support/messages.h"
#include "text_conversion.h"
#include "wide_files.h"

namespace {

constexpr double kDaySeconds = 86400.0;

// A number symbol: reals, and integers as a user may set them with (setq qxt4 10).
bool GetNumberSym(const wchar_t* name, double* value) {
    resbuf* rb = nullptr;
    acedGetSym(name, &rb);
    bool ok = true;
    if (rb && rb->restype == RTREAL) {
        *value = rb->resval.rreal;
    } else if (rb && rb->restype == RTSHORT) {
        *value = rb->resval.rint;
    } else if (rb && rb->restype == RTLONG) {
        *value = rb->resval.rlong;
    } else {
        ok = false;
    }
    acutRelRb(rb);
    return ok;
}

bool PutRealSym(const wchar_t* name, double value) {
    resbuf rb;
    rb.rbnext = nullptr;
    rb.restype = RTREAL;
    rb.resval.rreal = value;
    return acedPutSym(name, &rb) == RTNORM;
}

bool SymbolIsT(const wchar_t* name) {
    resbuf* rb = nullptr;
    acedGetSym(name, &rb);
    const bool t = rb && rb->restype == RTT;
    acutRelRb(rb);
    return t;
}

short GetShortVar(const wchar_t* name) {
    resbuf rb;
    if (acedGetVar(name, &rb) != RTNORM || rb.restype != RTSHORT) return 0;
    return rb.resval.rint;
}

void SetShortVar(const wchar_t* name, short value) {
    resbuf rb;
    rb.rbnext = nullptr;
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    acedSetVar(name, &rb);
}

// The backup of a drawing file: the extension of the file name (not of a folder) replaced by ".BAK".
std::wstring BackupPath(const std::wstring& file) {
    const std::size_t slash = file.find_last_of(L"/\\");
    const std::size_t name = slash == std::wstring::npos ? 0 : slash + 1;
    const std::size_t dot = file.find_last_of(L'.');
    const bool has_extension = dot != std::wstring::npos && dot > name;
    return (has_extension ? file.substr(0, dot) : file) + L".BAK";
}

// Keeps an existing file as its backup; true when the name is free for the save.
bool KeepBackup(const std::wstring& file) {
    if (_waccess(file.c_str(), 0) != 0) return true;
    const std::wstring backup = BackupPath(file);
    if (_wrename(file.c_str(), backup.c_str()) == 0) return true;
    _wremove(backup.c_str());
    return _wrename(file.c_str(), backup.c_str()) == 0;
}

// Saves an untitled drawing under a name the user gives.
void SaveUntitled() {
    resbuf name;
    if (acedGetVar(L"DWGNAME", &name) != RTNORM || name.restype != RTSTR) return;
    const std::wstring current = name.resval.rstring ? name.resval.rstring : L"";
    std::free(name.resval.rstring);
    const std::wstring prompt = std::wstring(JGetMessage(1, 1, 15)) + JGetMessage(1, 1, 23);
    resbuf chosen;
    chosen.rbnext = nullptr;
    chosen.restype = RTNONE;
    if (acedGetFileD(prompt.c_str(), current.c_str(), L"DWG", 3, &chosen) != RTNORM || chosen.restype != RTSTR) {
        return;
    }
    const std::wstring file = chosen.resval.rstring ? chosen.resval.rstring : L"";
    std::free(chosen.resval.rstring);
    if (file.empty()) return;
    if (KeepBackup(file)) acedCommand(RTSTR, L"_.QSAVE", RTSTR, file.c_str(), 0);
}

}  // namespace

double GetDaySeconds() {
    resbuf date;
    if (acedGetVar(L"DATE", &date) != RTNORM || date.restype != RTREAL) return 0;
    double whole = 0;
    return std::modf(date.resval.rreal, &whole) * kDaySeconds;
}

void CheckAutoSave() {
    const double now = GetDaySeconds();
    double interval = 0;
    double last = 0;
    if (!GetNumberSym(L"qxt4", &interval) || !GetNumberSym(L"qxt5", &last)) {
        if (!PutRealSym(L"qxt5", now)) return;
        interval = 0;
        last = now;
    }
    if (SymbolIsT(L"qx*err*")) {
        acutPrintf(L"\n");
        acutPrintf(L"%d", static_cast<int>(std::lround(last - now)));
        acutPrintf(L" ");
        acutPrintf(L"%d", static_cast<int>(std::lround(interval * 60)));
    }
    // The seconds count restarts at midnight: a last save "in the future" was yesterday.
    double elapsed = now - last;
    if (elapsed < 0) elapsed += kDaySeconds;
    if (!(interval > 0.0001 && interval * 60 < elapsed)) return;

    const std::wstring question = JGetMessage(1, 1, 11);
    const std::wstring header = JGetMessage(1, 1, 12);
    const std::wstring answer = AskYesNo(kAskYesNo, question.c_str(), nullptr, header.c_str());
    if (lstrcmpiW(answer.c_str(), JGetMessage(1, 1, 6)) != 0) {
        PutRealSym(L"qxt5", now);
        return;
    }
    const short cmdecho = GetShortVar(L"CMDECHO");
    const short filedia = GetShortVar(L"FILEDIA");
    if (cmdecho > 0) SetShortVar(L"CMDECHO", 0);
    if (filedia > 0) SetShortVar(L"FILEDIA", 0);
    if (GetShortVar(L"DWGTITLED") != 0) {
        acedCommand(RTSTR, L"_.QSAVE", 0);
    } else {
        SaveUntitled();
    }
    SetShortVar(L"CMDECHO", cmdecho);
    SetShortVar(L"FILEDIA", filedia);
    PutRealSym(L"qxt5", now);
}
