// Opening-type codes: reading, classes, mirror pairs, the editor's buttons and its symbol.
#include "rwin/type_code.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParseCase {
    const wchar_t* code;
    wchar_t letter;
    int found;
    const wchar_t* in_out;
    const wchar_t* side;
};

struct ButtonCase {
    const wchar_t* code;
    int button;
    const wchar_t* result;
};

}  // namespace

TEST(TypeCode, ParseTypeCode) {
    const ParseCase cases[] = {
        {L"ELI", L'E', 1, L"I", L"L"}, {L"EOR", L'E', 1, L"O", L"R"},    {L"BIO", L'B', 1, L"I", L""},
        {L"BO", L'B', 1, L"O", L""},   {L"EIL", L'E', 1, L"I", L"L"},    {L"ERO", L'E', 1, L"O", L"R"},
        {L"E", L'E', 1, L"", L""},     {L"EX", L'E', 1, L"", L""},       {L"D", L'D', 1, L"", L""},
        {L"", L'E', 0, L"", L""},      {L"BC", L'E', 0, L"", L""},       {L"ERB", L'B', 1, L"", L""},
        {L"ERBI", L'B', 1, L"I", L""}, {L"xEIyEIR", L'E', 1, L"I", L""},  // the first E only
        {L"CI", L'C', 1, L"I", L""},   {L"e", L'E', 0, L"", L""},         // letters are capitals
    };
    for (const ParseCase& c : cases) {
        std::wstring in_out = L"#", side = L"#";
        EXPECT_EQ(ParseTypeCode(c.code, in_out, side, c.letter), c.found) << c.code;
        EXPECT_EQ(in_out, c.in_out) << c.code;
        EXPECT_EQ(side, c.side) << c.code;
    }
}

TEST(TypeCode, ClassesAndMirrorPairs) {
    const std::pair<const wchar_t*, int> classes[] = {
        {L"", 0},   {L"B", 1},   {L"BO", 1},  {L"C", 2},  {L"CO", 2},  {L"D", 3},   {L"E", 4},   {L"EO", 4},
        {L"EL", 4}, {L"ELO", 4}, {L"EOL", 4}, {L"ER", 5}, {L"EOR", 5}, {L"ERO", 5}, {L"EIL", 6}, {L"EI", 6},
        {L"BI", 6}, {L"CI", 6},  {L"BE", 6},  {L"DD", 6}, {L"X", 6},   {L"e", 6},
    };
    for (const auto& [code, type_class] : classes) EXPECT_EQ(TypeClass(code), type_class) << code;
    EXPECT_TRUE(IsMirrorPair(L"E", L"ER"));
    EXPECT_TRUE(IsMirrorPair(L"EOR", L"EL"));
    EXPECT_TRUE(IsMirrorPair(L"EIL", L"EIR"));
    EXPECT_TRUE(IsMirrorPair(L"EIR", L"EI"));
    EXPECT_FALSE(IsMirrorPair(L"ELO", L"ERO"));
    EXPECT_FALSE(IsMirrorPair(L"E", L"E"));
    EXPECT_FALSE(IsMirrorPair(L"EOL", L"ERO"));
    EXPECT_FALSE(IsMirrorPair(L"", L""));
}

TEST(TypeCode, EditorButtons) {
    const ButtonCase cases[] = {
        {L"EL", kTypeER, L"ER"},    {L"ELI", kTypeER, L"ERI"},  {L"E", kTypeEIR, L"EIR"},   {L"ERO", kTypeEI, L"EI"},
        {L"EIR", kTypeE, L"E"},     {L"EOL", kTypeE, L"EOL"},   {L"BO", kTypeBI, L"BIO"},   {L"BIO", kTypeB, L"BO"},
        {L"", kTypeD, L"D"},        {L"D", kTypeD, L"DD"},      {L"ER", kTypeB, L"ERB"},    {L"B", kTypeB, L"B"},
        {L"BI", kTypeBI, L"BI"},    {L"", kTypeCI, L"CI"},      {L"CO", kTypeCI, L"CIO"},   {L"CI", kTypeC, L"C"},
        {L"ERB", kTypeNone, L""},   {L"", kTypeE, L"E"},        {L"ER", kTypeE, L"E"},      {L"EI", kTypeE, L"E"},
        {L"ELO", kTypeE, L"ELO"},   {L"EI", kTypeEI, L"EI"},    {L"EIR", kTypeEI, L"EI"},   {L"ELI", kTypeEI, L"ELI"},
        {L"EOL", kTypeEI, L"EI"},   {L"EL", kTypeEI, L"EI"},    {L"B", kTypeEI, L"BEI"},    {L"ER", kTypeER, L"ER"},
        {L"ERI", kTypeER, L"ER"},   {L"EOR", kTypeER, L"EOR"},  {L"EI", kTypeER, L"ER"},    {L"E", kTypeER, L"ER"},
        {L"C", kTypeER, L"CER"},    {L"ERI", kTypeEIR, L"ERI"}, {L"ELO", kTypeEIR, L"EIR"}, {L"EO", kTypeEIR, L"EIR"},
        {L"BE", kTypeEIR, L"BEIR"}, {L"", kTypeEIR, L"EIR"},
    };
    for (const ButtonCase& c : cases)
        EXPECT_EQ(ApplyTypeButton(c.code, c.button), c.result) << c.code << " button " << c.button;
}

namespace {

struct Segment {
    POINT from, to;
    int style;
    bool operator==(const Segment& o) const {
        return from.x == o.from.x && from.y == o.from.y && to.x == o.to.x && to.y == o.to.y && style == o.style;
    }
};

std::vector<Segment> Lines(const CDC& dc) {
    std::vector<Segment> lines;
    for (const qxwin::DrawOp& op : dc.recorded())
        if (op.kind == qxwin::DrawOp::Kind::Line) lines.push_back({op.points[0], op.points[1], op.pen_style});
    return lines;
}

}  // namespace

// The symbol in a 100 x 100 frame: two frames, then the elements B, C, D, E in that order, dashed when inward.
TEST(TypeCode, SymbolDrawing) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    DrawTypeSymbol(dc, RECT{0, 0, 100, 100}, L"ERBI", 80);
    const std::vector<Segment> lines = Lines(dc);
    // Outer frame at (10,10)-(90,90), inner inset by 8: (18,18)-(82,82), centre (50,50).
    ASSERT_EQ(lines.size(), 8u + 4u);
    EXPECT_EQ(lines[0], (Segment{{10, 10}, {90, 10}, PS_SOLID}));
    EXPECT_EQ(lines[4], (Segment{{18, 18}, {82, 18}, PS_SOLID}));
    EXPECT_EQ(lines[8], (Segment{{18, 82}, {50, 18}, PS_DASH}));    // BI: (L,B) to (cx,T), dashed
    EXPECT_EQ(lines[10], (Segment{{82, 18}, {18, 50}, PS_SOLID}));  // ER: (R,T) to (L,cy)
    for (const qxwin::DrawOp& op : dc.recorded()) EXPECT_EQ(op.pen_color, RGB(0, 0, 255));

    CDC library;
    library.CreateCompatibleDC(nullptr);
    DrawTypeSymbol(library, RECT{0, 0, 100, 100}, L"D", 85);  // the library manager's taller frame
    const std::vector<Segment> d = Lines(library);
    ASSERT_EQ(d.size(), 8u + 4u);
    EXPECT_EQ(d[1], (Segment{{90, 10}, {90, 95}, PS_SOLID}));
    EXPECT_EQ(d[8], (Segment{{18, 52}, {50, 18}, PS_DASH}));  // the upper half of D dashed, cy = 10 + 85 / 2
    EXPECT_EQ(d[10], (Segment{{82, 52}, {50, 87}, PS_SOLID}));
}
