// qx717: the faces of an arc wall drawn by WALL divided into a new number of facets; the same division changes
// nothing; the refusals, Escape and Cancel.
#include <gtest/gtest.h>

#include <algorithm>

#include "wall_session.h"

namespace {

using wallcommands::WallSession;
using V = std::vector<std::wstring>;

// An arc wall through (0,5), (5,10) and (10,5), capped: centre (5,5), its faces 4.85 and 5.15 from the centre.
struct DivideArc : WallSession {
    // The summary with the points of each line in sorted order: facets made the other way round compare equal.
    static V Unordered() {
        V out;
        for (const auto& l : Summary()) {
            const std::size_t at = l.find(L" (");
            V points;
            for (std::size_t i = at; i != std::wstring::npos && i < l.size();) {
                const std::size_t next = l.find(L" (", i + 1);
                points.push_back(l.substr(i, next == std::wstring::npos ? std::wstring::npos : next - i));
                i = next;
            }
            std::sort(points.begin(), points.end());
            std::wstring line = l.substr(0, at);
            for (const auto& p : points) line += p;
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    void SetUp() override {
        WallSession::SetUp();
        ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,5\nArc\nclick last_point_point\n5,10\n10,5\nFinish\n"));
        qx::clear_transcript();
        shown.clear();
    }
};

// Eight facets asked for: eight left and eight right side faces in the wall's part, the end faces and the plan
// arcs untouched; hiding the edges between facets sets bits 2 and 8 of the side faces.
TEST_F(DivideArc, EightFacets) {
    const auto arcs = Lines(L"ARC ");
    const auto caps = Lines(L"QX_WW:CP");
    ASSERT_TRUE(Run(L"qx717x\n5,10.15\nclick seg_num_rad_key\nset seg_num_edt_key 8\nclick accept\n"));
    EXPECT_TRUE(Printed(L"Pick an arc wall"));
    EXPECT_EQ(Count(L"QX_WW:LP1"), 8);
    EXPECT_EQ(Count(L"QX_WW:PP1"), 8);
    EXPECT_EQ(Lines(L"ARC "), arcs);
    EXPECT_EQ(Lines(L"QX_WW:CP"), caps);
    EXPECT_EQ(Groups().size(), 1u);
    // A status-bar meter over the drawn faces, and one over the eight new facets.
    const auto& bar = qx::transcript().status_bar;
    ASSERT_FALSE(bar.empty());
    const auto second = std::find(bar.begin() + 1, bar.end(), L"meter Working 0-100");
    EXPECT_EQ(bar.front(), L"meter Working 0-100");
    ASSERT_NE(second, bar.end());
    EXPECT_EQ(*(second - 1), L"restore");
    EXPECT_EQ((V{second + 1, bar.end()}),
              (V{L"pos 0", L"pos 12", L"pos 25", L"pos 37", L"pos 50", L"pos 62", L"pos 75", L"pos 87", L"restore"}));
    ASSERT_TRUE(Run(L"qx717x\n5,10.15\nclick butt_invisible_inter_segs\nclick accept\n"));
    EXPECT_EQ(Count(L"QX_WW:LP1"), 8);
    long hidden = 0;
    WallSession::ForEach([&](const ads_name, resbuf* data) {
        for (resbuf* rb = data; rb; rb = rb->rbnext)
            if (rb->restype == 70 && (rb->resval.rint & 10) == 10) ++hidden;
    });
    EXPECT_EQ(hidden, 16);
}

// Dividing again with the count the wall has gives the same faces (made from the plan arcs' start, so they may run
// the other way round).
TEST_F(DivideArc, TheSameCountGivesTheSameFaces) {
    const long facets = Count(L"QX_WW:LP1");
    const auto before = Unordered();
    ASSERT_TRUE(Run(L"qx717x\n5,10.15\nclick seg_num_rad_key\nset seg_num_edt_key " + std::to_wstring(facets) +
                    L"\nclick accept\n"));
    EXPECT_EQ(Unordered(), before);
}

// A straight wall is not an arc wall: the pick is asked again; Escape and Cancel leave the wall.
TEST_F(DivideArc, RefusalsEscapeAndCancel) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n4,0\nFinish\n"));
    const auto before = Summary();
    for (const wchar_t* script : {L"qx717x\n<esc>\n", L"qx717x\n2,0.15\n<esc>\n", L"qx717x\n5,10.15\ncancel\n",
                                  L"qx717x\n5,10.15\nclick max_dev_but_key\n<esc>\ncancel\n"}) {
        ASSERT_TRUE(Run(script));
        EXPECT_EQ(Summary(), before) << script;
    }
    EXPECT_TRUE(Printed(L"Pick a wall of the kind asked for."));
}

}  // namespace
