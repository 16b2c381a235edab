// Opening-type codes: elements B, C, D and E with their in/out (I, O) and side (L, R) modifiers, their classes and
// mirror pairs, what the editor's picture buttons do to a code, and the symbol drawing of a code.
#pragma once

#include <string>

#include "gdi.h"

// Fills in/out and side of the element at the first occurrence of `letter`; 0 when the code is empty or lacks it.
int ParseTypeCode(const std::wstring& code, std::wstring& in_out, std::wstring& side, wchar_t letter);
// 0 none, 1 "B", 2 "C", 3 "D", 4 E opening left, 5 E opening right, 6 any other code.
int TypeClass(const std::wstring& code);
bool IsMirrorPair(const std::wstring& a, const std::wstring& b);

// Picture buttons of the opening-type editor.
enum : int {
    kTypeNone = 1076,
    kTypeB = 1077,
    kTypeC = 1078,
    kTypeE = 1079,
    kTypeER = 1080,
    kTypeD = 1081,
    kTypeBI = 1082,
    kTypeCI = 1083,
    kTypeEI = 1084,
    kTypeEIR = 1085,
};
// The code after a click on the button `button`.
std::wstring ApplyTypeButton(const std::wstring& code, int button);

// A closed rectangle of four lines with the current pen.
void DrawBox(CDC& dc, int left, int top, int right, int bottom);
// The elements of the code inside the frame (left, top, right, bottom) around the centre (cx, cy), in blue, dashed
// for an element opening inwards.
void DrawTypeElements(CDC& dc, int left, int top, int right, int bottom, int cx, int cy, const std::wstring& code);
// The symbol of the code in the rectangle: an outer frame of 8/10 of the width and `height_percent` % of the height,
// an inner frame, and the elements.
void DrawTypeSymbol(CDC& dc, const RECT& rect, const std::wstring& code, int height_percent);
