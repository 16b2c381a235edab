// Release stack: groups released together, reports for misuse, the after-call check.
#include "support/release_stack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ads.h"
#include "editor/transcript.h"

namespace {

struct ReleaseStack : ::testing::Test {
    void SetUp() override { qx::clear_transcript(); }
    void TearDown() override {
        while (res_count() > 0) res_release();
    }
    const std::wstring& Text() { return qx::transcript().text; }
};

TEST_F(ReleaseStack, RegisteredVariablesStartNullAndAreFreedAndNulled) {
    void* block = *static_cast<void**>(res_register(&block, RES_MEMORY));
    EXPECT_EQ(block, nullptr);
    block = std::malloc(64);
    resbuf* rb = *static_cast<resbuf**>(res_register(&rb, RES_RESBUF));
    rb = acutBuildList(RTSTR, L"wall", RTSHORT, 3, 0);
    // Separate variables make separate groups: two releases.
    res_release();
    EXPECT_EQ(rb, nullptr);
    EXPECT_NE(block, nullptr);
    res_release();
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(res_count(), 0);
    EXPECT_TRUE(Text().empty());
}

TEST_F(ReleaseStack, SameVariableTwiceJoinsTheGroupWithOneReport) {
    struct {
        void* a;
        void* b;
    } vars{};
    res_register(&vars.a, RES_MEMORY);
    res_register(&vars.a, RES_MEMORY);  // 0 bytes apart
    EXPECT_NE(Text().find(L"NORMAL on line"), std::wstring::npos);
    EXPECT_NE(Text().find(L"'Resource releasing will fail under MSVC++ v1.10.'"), std::wstring::npos);
    vars.a = std::malloc(8);
    res_release();
    EXPECT_EQ(res_count(), 0);
    EXPECT_EQ(vars.a, nullptr);
}

TEST_F(ReleaseStack, ReleasingAnEmptyStackReportsOnce) {
    res_release();
    EXPECT_NE(Text().find(L"FATAL ERROR on line"), std::wstring::npos);
    EXPECT_NE(Text().find(L"'Releasing too much!'"), std::wstring::npos);
    EXPECT_EQ(Text().find(L"FATAL ERROR"), Text().rfind(L"FATAL ERROR"));
}

TEST_F(ReleaseStack, WrongTypeIsReportedAndLeftAlone) {
    void* p = *static_cast<void**>(res_register(&p, 7));
    EXPECT_NE(Text().find(L"'Wrong resource type: 7'"), std::wstring::npos);
    int dummy = 0;
    p = &dummy;
    qx::clear_transcript();
    res_release();
    EXPECT_NE(Text().find(L"'Wrong resource type: 7'"), std::wstring::npos);
    EXPECT_EQ(p, &dummy);
    EXPECT_EQ(res_count(), 0);
}

TEST_F(ReleaseStack, CheckReportsLeftEntriesAndReleasesNothing) {
    res_check();
    EXPECT_TRUE(Text().empty());
    void* p = *static_cast<void**>(res_register(&p, RES_MEMORY));
    res_check();
    EXPECT_NE(Text().find(L"\nFATAL ERROR on line "), std::wstring::npos);
    EXPECT_NE(Text().find(L"'Resources releasing failed, cur_resource = 1'\n"), std::wstring::npos);
    EXPECT_EQ(res_count(), 1);
    res_release();  // while `p` still exists: TearDown must not write to it after it went out of scope
    EXPECT_EQ(p, nullptr);
}

TEST_F(ReleaseStack, DeepStackGrowsPastItsStep) {
    void* vars[50];
    for (void*& v : vars) {
        v = *static_cast<void**>(res_register(&v, RES_MEMORY));
        v = std::malloc(4);
    }
    EXPECT_EQ(res_count(), 50);
    for (int i = 0; i < 50; ++i) res_release();
    for (void* v : vars) EXPECT_EQ(v, nullptr);
    EXPECT_TRUE(Text().empty());
}

}  // namespace
