// Piece chains: marking and hiding stretches of a line, and the depth clip of the hidden-line passes.
#include "generator/cutting.h"
#include "generator_fixture.h"

namespace gentest {
namespace {

using PiecesTest = GeneratorTest;

struct Piece {
    int kind;
    double start;
    bool operator==(const Piece&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Piece& p) { return os << "{" << p.kind << "," << p.start << "}"; }
using Chain = std::vector<Piece>;

std::int32_t NewChain(int kind) {
    std::int32_t first;
    EXPECT_EQ(Append(piece_rec{kind, 0, -1}, &first), 1);
    return first;
}

Chain Read(std::int32_t first) {
    Chain chain;
    for (std::int32_t i = first; i != -1;) {
        piece_rec p;
        EXPECT_EQ(Get(i, p), 1);
        chain.push_back({p.kind, p.start});
        i = p.next;
    }
    return chain;
}

TEST_F(PiecesTest, MarkingRanges) {
    const std::int32_t line = NewChain(PIECE_NOT_DRAWN);
    ASSERT_EQ(MarkPieceRange(line, PIECE_VISIBLE, 0.25, 0.75), 1);
    EXPECT_EQ(Read(line), (Chain{{1, 0}, {4, 0.25}, {1, 0.75}}));
    ASSERT_EQ(MarkPieceRange(line, PIECE_NOT_DRAWN, 0.5, 0.0), 1);  // given in either order
    EXPECT_EQ(Read(line), (Chain{{1, 0}, {4, 0.5}, {1, 0.75}}));
    // A whole visible mark does not undo what a chain already says; a whole mark of another kind does.
    ASSERT_EQ(MarkPieceRange(line, PIECE_VISIBLE, 0, 1), 1);
    EXPECT_EQ(Read(line), (Chain{{1, 0}, {4, 0.5}, {1, 0.75}}));
    ASSERT_EQ(MarkPieceRange(line, PIECE_NOT_DRAWN, 0, 1), 1);
    EXPECT_EQ(Read(line), (Chain{{1, 0}}));
    // Ranges out of bounds, empty ranges and kinds that are not marked change nothing.
    for (auto [ta, tb, kind] : {std::tuple{-0.1, 0.5, 4}, {0.5, 1.1, 4}, {0.3, 0.300001, 4}, {0.2, 0.4, 2}})
        ASSERT_EQ(MarkPieceRange(line, kind, ta, tb), 1);
    EXPECT_EQ(Read(line), (Chain{{1, 0}}));
}

TEST_F(PiecesTest, InvisibleEdgesAndSectionLinesKeepTheirKind) {
    const std::int32_t edge = NewChain(PIECE_NEVER);
    ASSERT_EQ(MarkPieceRange(edge, PIECE_VISIBLE, 0, 1), 1);
    ASSERT_EQ(MarkPieceRange(edge, PIECE_VISIBLE, 0.2, 0.4), 1);
    ASSERT_EQ(HidePieceRange(edge, 0, 1), 1);
    EXPECT_EQ(Read(edge), (Chain{{0, 0}}));
    const std::int32_t section = NewChain(PIECE_SECTION);
    ASSERT_EQ(MarkPieceRange(section, PIECE_NOT_DRAWN, 0, 1), 1);
    ASSERT_EQ(MarkPieceRange(section, PIECE_VISIBLE, 0, 1), 1);
    EXPECT_EQ(Read(section), (Chain{{8, 0}}));
}

TEST_F(PiecesTest, HidingSplitsVisiblePieces) {
    const std::int32_t line = NewChain(PIECE_VISIBLE);
    ASSERT_EQ(MarkPieceRange(line, PIECE_NOT_DRAWN, 0.6, 0.8), 1);
    ASSERT_EQ(HidePieceRange(line, 0.2, 0.7), 1);
    EXPECT_EQ(Read(line), (Chain{{4, 0}, {2, 0.2}, {1, 0.6}, {4, 0.8}}));
    ASSERT_EQ(HidePieceRange(line, 0.1, 0.9), 1);
    EXPECT_EQ(Read(line), (Chain{{4, 0}, {2, 0.1}, {2, 0.2}, {1, 0.6}, {2, 0.8}, {4, 0.9}}));
}

// A long line behind a row of fifty faces is hidden behind each of them: no chain is too long to mark.
TEST_F(PiecesTest, LongChains) {
    const std::int32_t line = NewChain(PIECE_VISIBLE);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(HidePieceRange(line, (2 * i + 0.5) / 100, (2 * i + 1.5) / 100), 1);
    const Chain chain = Read(line);
    ASSERT_EQ(chain.size(), 101u);
    EXPECT_EQ(chain[99], (Piece{2, 0.985}));
    EXPECT_EQ(chain[100].kind, 4);
}

TEST_F(PiecesTest, ClipParamsToDepth) {
    struct Case {
        double za, zb;
        int answer;
        double ta, tb;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 1},               // both ends beyond the cut depth 0
        {-1, -1, 1, 0, 1},             // both on the kept side
        {-1, 1, 1, 0, 0.5},            // crossing: the kept part from ta
        {1, -1, 1, 0.5, 1},            // crossing: the kept part to tb
        {1, 0.000005, 0, 0, 1},        // one end beyond, the other just beyond the plane: nothing kept
        {-1, -1 + 0.000001, 1, 0, 1},  // nearly level
    };
    for (const Case& c : cases) {
        double ta = 0, tb = 1;
        EXPECT_EQ(ClipParamsToDepth(&ta, &tb, c.za, c.zb, 0), c.answer) << c.za << " " << c.zb;
        if (c.answer) {
            EXPECT_DOUBLE_EQ(ta, c.ta);
            EXPECT_DOUBLE_EQ(tb, c.tb);
        }
    }
}

}  // namespace
}  // namespace gentest
