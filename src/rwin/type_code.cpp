// Opening-type codes, the editor's button rules and the symbol drawing.
#include "rwin/type_code.h"

#include <cwchar>
#include <initializer_list>

namespace {

bool Holds(const std::wstring& code, const wchar_t* part) { return code.find(part) != std::wstring::npos; }

// Replaces the first occurrence of the first part of the list the code holds; false when it holds none.
bool ReplaceFirstOf(std::wstring& code, std::initializer_list<const wchar_t*> parts, const wchar_t* by) {
    for (const wchar_t* part : parts) {
        const size_t at = code.find(part);
        if (at != std::wstring::npos) {
            code.replace(at, std::wcslen(part), by);
            return true;
        }
    }
    return false;
}

// B or C: without I (plain) or with I.
std::wstring PlainElement(std::wstring code, const wchar_t* letter, const wchar_t* with_i) {
    if (Holds(code, with_i)) {
        ReplaceFirstOf(code, {with_i}, letter);
    } else if (!Holds(code, letter)) {
        code += letter;
    }
    return code;
}

std::wstring InwardElement(std::wstring code, const wchar_t* letter, const wchar_t* with_i) {
    if (!Holds(code, with_i) && !ReplaceFirstOf(code, {letter}, with_i)) code += with_i;
    return code;
}

void Line(CDC& dc, int x1, int y1, int x2, int y2, int x3, int y3) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    dc.LineTo(x3, y3);
}

constexpr COLORREF kSymbolColour = RGB(0, 0, 255);

}  // namespace

int ParseTypeCode(const std::wstring& code, std::wstring& in_out, std::wstring& side, wchar_t letter) {
    in_out.clear();
    side.clear();
    const size_t p = code.find(letter);
    if (code.empty() || p == std::wstring::npos) return 0;
    const auto at = [&](const wchar_t* text) { return code.find(text) == p; };
    switch (letter) {
        case L'B':
        case L'C': {
            const wchar_t in[] = {letter, L'I', 0}, out[] = {letter, L'O', 0};
            if (at(in)) {
                in_out = L"I";
            } else if (at(out)) {
                in_out = L"O";
            }
            break;
        }
        case L'E':
            if (at(L"EI")) {
                in_out = L"I";
                side = at(L"EIR") ? L"R" : at(L"EIL") ? L"L" : L"";
            } else if (at(L"EO")) {
                in_out = L"O";
                side = at(L"EOR") ? L"R" : at(L"EOL") ? L"L" : L"";
            } else if (at(L"ER")) {
                side = L"R";
                in_out = at(L"ERI") ? L"I" : at(L"ERO") ? L"O" : L"";
            } else if (at(L"EL")) {
                side = L"L";
                in_out = at(L"ELI") ? L"I" : at(L"ELO") ? L"O" : L"";
            }
            break;
        default:
            break;
    }
    return 1;
}

int TypeClass(const std::wstring& code) {
    struct Row {
        const wchar_t* code;
        int type_class;
    };
    static const Row kClasses[] = {
        {L"", 0},   {L"B", 1},  {L"BO", 1},  {L"C", 2},   {L"CO", 2}, {L"D", 3},   {L"E", 4},
        {L"EO", 4}, {L"EL", 4}, {L"ELO", 4}, {L"EOL", 4}, {L"ER", 5}, {L"EOR", 5}, {L"ERO", 5},
    };
    for (const Row& row : kClasses)
        if (code == row.code) return row.type_class;
    return 6;
}

bool IsMirrorPair(const std::wstring& a, const std::wstring& b) {
    const auto one_of = [](const std::wstring& code, std::initializer_list<const wchar_t*> codes) {
        for (const wchar_t* c : codes)
            if (code == c) return true;
        return false;
    };
    const auto pair = [&](const std::wstring& x, const std::wstring& y) {
        return (one_of(x, {L"E", L"EL", L"EOL"}) && one_of(y, {L"ER", L"EOR"})) ||
               (one_of(x, {L"EI", L"EIL"}) && y == L"EIR");
    };
    return pair(a, b) || pair(b, a);
}

std::wstring ApplyTypeButton(const std::wstring& old_code, int button) {
    std::wstring code = old_code;
    switch (button) {
        case kTypeNone:
            return L"";
        case kTypeB:
            return PlainElement(code, L"B", L"BI");
        case kTypeBI:
            return InwardElement(code, L"B", L"BI");
        case kTypeC:
            return PlainElement(code, L"C", L"CI");
        case kTypeCI:
            return InwardElement(code, L"C", L"CI");
        case kTypeD:
            return code + L"D";
        case kTypeE:
            if (!ReplaceFirstOf(code, {L"ELI", L"EIL", L"ERI", L"EIR", L"ERO", L"EOR"}, L"E") &&
                !ReplaceFirstOf(code, {L"EI", L"ER"}, L"E") && !Holds(code, L"E"))
                code += L"E";  // "EOL", "ELO", "EO", "EL" and "E" hold an E
            return code;
        case kTypeEI:
            if ((Holds(code, L"EI") && !Holds(code, L"EIR")) || Holds(code, L"ELI")) return code;
            if (!ReplaceFirstOf(code, {L"ELO", L"EOL", L"ERO", L"EOR", L"ERI", L"EIR"}, L"EI") &&
                !ReplaceFirstOf(code, {L"EL", L"EO", L"ER"}, L"EI") && !ReplaceFirstOf(code, {L"E"}, L"EI"))
                code += L"EI";
            return code;
        case kTypeER:
            if ((Holds(code, L"ER") && !Holds(code, L"ERI")) || Holds(code, L"ERO") || Holds(code, L"EOR")) return code;
            if (!ReplaceFirstOf(code, {L"ELO", L"EOL", L"ERI", L"EIR"}, L"ER") &&
                !ReplaceFirstOf(code, {L"EL", L"EO", L"EI"}, L"ER") && !ReplaceFirstOf(code, {L"E"}, L"ER"))
                code += L"ER";
            return code;
        case kTypeEIR:
            if (Holds(code, L"ERI") || Holds(code, L"EIR")) return code;
            if (!ReplaceFirstOf(code, {L"ELO", L"EOL", L"ELI", L"EIL"}, L"EIR") &&
                !ReplaceFirstOf(code, {L"ER", L"EL", L"EO", L"EI"}, L"EIR") && !ReplaceFirstOf(code, {L"E"}, L"EIR"))
                code += L"EIR";
            return code;
        default:
            return code;
    }
}

void DrawBox(CDC& dc, int left, int top, int right, int bottom) {
    dc.MoveTo(left, top);
    dc.LineTo(right, top);
    dc.LineTo(right, bottom);
    dc.LineTo(left, bottom);
    dc.LineTo(left, top);
}

void DrawTypeElements(CDC& dc, int left, int top, int right, int bottom, int cx, int cy, const std::wstring& code) {
    CPen solid(PS_SOLID, 1, kSymbolColour), dashed(PS_DASH, 1, kSymbolColour);
    CPen* old = dc.SelectObject(&solid);
    std::wstring in_out, side;
    for (const wchar_t letter : {L'B', L'C', L'D', L'E'}) {
        if (!ParseTypeCode(code, in_out, side, letter)) continue;
        dc.SelectObject(in_out == L"I" ? &dashed : &solid);
        switch (letter) {
            case L'B':
                Line(dc, left, bottom, cx, top, right, bottom);
                break;
            case L'C':
                Line(dc, left, top, cx, bottom, right, top);
                break;
            case L'D':
                dc.SelectObject(&dashed);
                Line(dc, left, cy, cx, top, right, cy);
                dc.SelectObject(&solid);
                Line(dc, right, cy, cx, bottom, left, cy);
                break;
            default:
                if (side == L"R") {
                    Line(dc, right, top, left, cy, right, bottom);
                } else {
                    Line(dc, left, top, right, cy, left, bottom);
                }
                break;
        }
    }
    dc.SelectObject(old);
}

void DrawTypeSymbol(CDC& dc, const RECT& rect, const std::wstring& code, int height_percent) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const int w = width * 8 / 10, h = height * height_percent / 100;
    const int x0 = rect.left + width / 10, y0 = rect.top + height / 10;
    const int m = width * 8 / 100;
    CPen pen(PS_SOLID, 1, kSymbolColour);
    CPen* old = dc.SelectObject(&pen);
    dc.SetBkMode(TRANSPARENT);
    DrawBox(dc, x0, y0, x0 + w, y0 + h);
    DrawBox(dc, x0 + m, y0 + m, x0 + w - m, y0 + h - m);
    dc.SelectObject(old);
    DrawTypeElements(dc, x0 + m, y0 + m, x0 + w - m, y0 + h - m, x0 + w / 2, y0 + h / 2, code);
}
