// Prompts and typed input in the house style.
#include "support/prompts.h"

#include <cmath>
#include <string>

#include "ads.h"
#include "support/messages.h"
#include "support/value_helpers.h"
#include "text_conversion.h"

namespace {

wchar_t g_kword_list[kKwordListSize];

// Cuts a built text to the buffer size the house style allows.
std::wstring Cut(std::wstring text, std::size_t size) {
    if (text.size() > size - 1) text.resize(size - 1);
    return text;
}

void PrintText(const std::wstring& text) { acutPrintf(L"%s", text.c_str()); }

}  // namespace

void PromptLine(const wchar_t* def, const wchar_t* keywords, const wchar_t* prompt, int flag) {
    std::wstring line;
    if (prompt) {
        if (prompt[0] != L'\n') line = L"\n";
        line += prompt;
        line += flag == 1 ? JGetMessage(2, 1, 0) : L" ";
    } else {
        line = L"\n";
    }
    const bool has_default = def && *def;
    if (keywords) {
        if (prompt) line += L'[';
        for (const wchar_t* c = keywords; *c; ++c) line += *c == L' ' ? L'/' : *c == L'_' ? L' ' : *c;
        if (prompt)
            line += L']';
        else if (has_default)
            line += L'/';
    }
    if (has_default) {
        line += L" <";
        line += def;
        line += L">: ";
    } else if (line.find(L':') == std::wstring::npos) {
        line += L": ";
    }
    PrintText(Cut(line, kPromptLineSize));
}

double JGetNumber(NumberInput input, const wchar_t* prompt, const ads_point base, double def, short decimals,
                  int* status) {
    std::wstring text = prompt ? prompt : L"";
    if (!text.empty() && text[0] == L'\n') text.erase(0, 1);
    if (!text.empty() && text.back() == L'\r') {
        text.pop_back();
    } else {
        text += L" <";
        text += input == NumberInput::Int ? JIntToStr(static_cast<short>(def)) : JRealToStr(def, decimals);
        text += L">";
    }
    text = Cut(text + L": ", kPromptSize);
    acutPrintf(L"\n");
    double value = 0;
    int s = RTERROR;
    switch (input) {
        case NumberInput::Real:
            s = acedGetReal(text.c_str(), &value);
            break;
        case NumberInput::Int: {
            int n = 0;
            s = acedGetInt(text.c_str(), &n);
            if (s == RTNORM) value = n;
            break;
        }
        case NumberInput::Dist:
            s = acedGetDist(base, text.c_str(), &value);
            break;
        case NumberInput::Angle:
            s = acedGetAngle(base, text.c_str(), &value);
            break;
    }
    if (status) *status = s;
    return s == RTNORM ? value : 0;
}

int GetDistDef(const ads_point base, const wchar_t* prompt, double def, double* out) {
    int status = RTERROR;
    const double value = JGetNumber(NumberInput::Dist, prompt, base, def, GetLinPrec(), &status);
    *out = status == RTNORM ? value : def;
    return status;
}

int GetAngleDef(const ads_point base, const wchar_t* prompt, double def, double* out) {
    int status = RTERROR;
    // The default is shown in degrees; the host answers radians.
    const double value = JGetNumber(NumberInput::Angle, prompt, base, JRadToDeg(def), GetAngPrec(), &status);
    *out = status == RTNORM ? value : def;
    return status;
}

int GetIntDef(const wchar_t* prompt, short def, short* out) {
    int status = RTERROR;
    const double value = JGetNumber(NumberInput::Int, prompt, nullptr, def, 0, &status);
    *out = status == RTNORM ? static_cast<short>(std::floor(value + 0.5)) : def;
    return status;
}

int GetStringDef(const wchar_t* prompt, const wchar_t* def, wchar_t* out) {
    std::wstring text = prompt ? prompt : L"";
    if (text.empty() || text[0] != L'\n') acutPrintf(L"\n");
    if (def) text += std::wstring(L" <") + def + L">";
    text = Cut(text + L": ", kPromptSize);
    const int status = acedGetString(0, text.c_str(), out);
    if (status == RTNORM && out[0] == 0 && def) {
        const std::wstring kept = Cut(def, kInputTextMax);
        kept.copy(out, kept.size());
        out[kept.size()] = 0;
    }
    return status;
}

const wchar_t* KwordList(const wchar_t* keywords) {
    std::size_t n = 0;
    for (std::size_t i = 0; keywords && keywords[i] && i < kKwordListSize - 1; ++i) {
        if (keywords[i] != L'_') g_kword_list[n++] = keywords[i];
    }
    g_kword_list[n] = 0;
    return g_kword_list;
}

int GetKwordDef(wchar_t* def, const wchar_t* keywords, const wchar_t* prompt, wchar_t* out) {
    PromptLine(def, keywords, prompt, 0);
    acedInitGet(0, KwordList(keywords));
    int status = acedGetKword(nullptr, out);
    if (status == RTNORM) return status;
    out[0] = 0;
    // Enter keeps the default; without one there is nothing to keep and Enter stays RTNONE.
    if (status == RTNONE && def && *def) {
        CharUpperW(def);
        const std::wstring kept = Cut(def, kInputTextMax);
        kept.copy(out, kept.size());
        out[kept.size()] = 0;
        status = RTNORM;
    }
    return status;
}

namespace {

// The prompt of the point and entity readers: a line break unless it begins with one, then ": ". An empty prompt is
// none (the caller printed the prompt line).
std::wstring PointPrompt(const wchar_t* prompt) {
    if (!prompt || !*prompt) return L"";
    if (prompt[0] != L'\n') acutPrintf(L"\n");
    return Cut(std::wstring(prompt) + L": ", kPromptSize);
}

}  // namespace

int GetPointPrompt(const ads_point base, const wchar_t* prompt, ads_point out) {
    const std::wstring text = PointPrompt(prompt);
    return acedGetPoint(base, prompt ? text.c_str() : nullptr, out);
}

int EntSelNear(const wchar_t* prompt, ads_name name, ads_point point, int no_snap) {
    const std::wstring text = PointPrompt(prompt);
    const int status = acedEntSel(text.c_str(), name, point);
    if (status == RTNORM && no_snap == 0) {
        ads_point near;
        if (acedOsnap(point, L"_NEA", near) == RTNORM) {
            for (int i = 0; i < 3; ++i) point[i] = near[i];
        }
    }
    return status;
}

void TestBeepSymbol() {
    resbuf* value = nullptr;
    acedGetSym(L"qxbeep", &value);
    acutRelRb(value);
}
