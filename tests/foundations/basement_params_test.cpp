// Foundation parameters through LISP symbols and the block "QX_BASE_BLOCK", and the QX_BASE items of a vertex.
#include "foundations/basement_params.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ads.h"
#include "editor/transcript.h"
#include "foundations/foundations_module.h"
#include "lisp/evaluator.h"
#include "support/fresh_document.h"
#include "support/result_buffers.h"

namespace {

struct BasementParamsTest : ::testing::Test {
    supporttest::FreshDocument doc;
    void SetUp() override {
        ResetFoundationsModule();
        qx::clear_transcript();
    }
    void TearDown() override { ResetFoundationsModule(); }
    static void Lisp(const std::wstring& text) { qx::lisp::evaluate_text(text); }
    static std::wstring Eval(const std::wstring& text) { return qx::lisp::evaluate_text(text); }
    static void SetProfile(const std::vector<std::pair<double, double>>& points) {
        profile_node** next = &BasementParams.profile;
        for (const auto& [x, y] : points) {
            auto* node = static_cast<profile_node*>(std::malloc(sizeof(profile_node)));
            *node = {x, y, nullptr};
            *next = node;
            next = &node->next;
        }
    }
    static std::vector<std::pair<double, double>> Profile() {
        std::vector<std::pair<double, double>> out;
        for (const profile_node* n = BasementParams.profile; n; n = n->next) out.emplace_back(n->x, n->y);
        return out;
    }
    // The 1010 points of one application on the block's POINT.
    static std::vector<std::vector<double>> BlockPoints(const wchar_t* app) {
        std::vector<std::vector<double>> out;
        resbuf* block = acdbTblSearch(L"BLOCK", L"QX_BASE_BLOCK", 0);
        if (!block) return out;
        ads_name ent;
        const resbuf* first = adsx_assoc(block, -2);
        ent[0] = first->resval.rlname[0];
        ent[1] = first->resval.rlname[1];
        acutRelRb(block);
        resbuf* items = adsx_appxdata(ent, app);
        for (const resbuf* rb = items; rb; rb = rb->rbnext)
            if (rb->restype == 1010) out.push_back({rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]});
        acutRelRb(items);
        return out;
    }
};

TEST_F(BasementParamsTest, SaveAndReadBackInAMillimetreDrawing) {
    Lisp(L"(setq QX_UNITS_M-MM T)");
    BasementParams.type_index = 2;
    BasementParams.flags = 0x0012;
    BasementParams.upper_height = 400;
    BasementParams.distance = 50;
    BasementParams.lower_layer_width = 100;
    BasementParams.base_width = 800;
    BasementParams.base_height = 300;
    for (int i = 0; i < kCourseCount; ++i) BasementParams.courses[i] = i + 0.5;
    SetProfile({{0, 0}, {1, 0}, {1, 2}, {0, 2}});
    SaveBasementParams();
    EXPECT_EQ(BasementParams.profile, nullptr);
    EXPECT_EQ(Eval(L"K059_4"), L"0.8");
    EXPECT_EQ(Eval(L"K059_6"), L"18");
    EXPECT_EQ(BlockPoints(L"BASE_POINTS"),
              (std::vector<std::vector<double>>{{0, 0, 0}, {1, 0, 0}, {1, 0, 2}, {0, 0, 2}}));
    EXPECT_EQ(BlockPoints(L"TYPE_POINTS").size(), 4u);

    const basement_params written = BasementParams;
    BasementParams = basement_params{};
    EXPECT_EQ(ReadBasementParams(), 0);
    EXPECT_EQ(BasementParams.type_index, 2);
    EXPECT_EQ(BasementParams.flags, 0x0012);
    EXPECT_DOUBLE_EQ(BasementParams.base_width, 800);
    EXPECT_DOUBLE_EQ(BasementParams.upper_height, 400);
    EXPECT_DOUBLE_EQ(BasementParams.lower_layer_width, 100);
    for (int i = 0; i < kCourseCount; ++i) EXPECT_EQ(BasementParams.courses[i], written.courses[i]);
    EXPECT_EQ(Profile(), (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 2}, {0, 2}}));

    // Saving again redefines the block: the new profile replaces the old one.
    FreeBasementParams(&BasementParams.profile);
    SetProfile({{0, 0}, {0.5, 1}, {-0.5, 1}});
    SaveBasementParams();
    ReadBasementParams();
    EXPECT_EQ(Profile(), (std::vector<std::pair<double, double>>{{0, 0}, {0.5, 1}, {-0.5, 1}}));
}

TEST_F(BasementParamsTest, WithoutTheBlockTheCourseTableKeepsItsValues) {
    Lisp(L"(setq K059_0 1 K059_1 0.4 K059_2 0.0 K059_3 0.0 K059_4 0.6 K059_5 0.3 K059_6 0)");
    BasementParams.courses[3] = 0.25;
    EXPECT_EQ(ReadBasementParams(), 0);
    EXPECT_EQ(BasementParams.courses[3], 0.25);
    EXPECT_EQ(BasementParams.profile, nullptr);
    EXPECT_DOUBLE_EQ(BasementParams.base_width, 0.6);
}

TEST_F(BasementParamsTest, MissingSymbolsLoadTheDefaultSetAndGoOn) {
    Lisp(L"(setq QXHK_DEF_BASE nil K059_0 3)");
    BasementParams.base_width = 0.9;
    EXPECT_EQ(ReadBasementParams(), 0);
    EXPECT_EQ(BasementParams.type_index, 3);
    EXPECT_DOUBLE_EQ(BasementParams.base_width, 0.9);
    EXPECT_NE(qx::transcript().text.find(L"Unable to init defaults! - Basement"), std::wstring::npos);
}

TEST_F(BasementParamsTest, VertexItemsLinkTheNeighboursAroundTheProfile) {
    SetProfile({{0, 0}, {1, 0}, {1, 2}, {0, 2}});
    BasementParams.lower_layer_width = 0.1;
    const struct {
        int vertex;
        double height, previous, next, lower;
    } cases[] = {{0, 0, 3, 1, 0.1}, {1, 0, 0, 2, 0.1}, {2, 2, 1, 3, 0}, {3, 2, 2, 0, 0}};
    for (const auto& c : cases) {
        resbuf* tail = nullptr;
        resbuf* items = AppendBasementTriple(&tail, BasementParams, c.vertex, 3);
        ASSERT_NE(items, nullptr);
        ASSERT_EQ(items->restype, 1070);
        EXPECT_EQ(items->resval.rint, c.vertex);
        ASSERT_EQ(items->rbnext->restype, 1040);
        EXPECT_EQ(items->rbnext->resval.rreal, c.height);
        const resbuf* links = items->rbnext->rbnext;
        ASSERT_EQ(links->restype, 1010);
        EXPECT_EQ(links->resval.rpoint[0], c.previous) << c.vertex;
        EXPECT_EQ(links->resval.rpoint[1], c.next) << c.vertex;
        EXPECT_EQ(links->resval.rpoint[2], c.lower) << c.vertex;
        EXPECT_EQ(tail, links);
        acutRelRb(items);
    }
}

}  // namespace
