// The zoom service loaded by name as its caller loads it: the window around a set in the UCS it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ads.h"
#include "ads/ads_resbuf.h"
#include "apps/modules.h"
#include "apps/session.h"
#include "core/document.h"
#include "editor/input_queue.h"
#include "editor/transcript.h"

namespace {

class ZoomModule : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = &qx::current_document();
        auto doc = std::make_unique<qx::Document>(L"zoom");
        doc_ = doc.get();
        qx::open_documents().push_back(std::move(doc));
        qx::set_current_document(*doc_);
        qx::clear_input();
        qx::clear_transcript();
        qx::start_session();
        ASSERT_EQ(acedArxLoad(L"qczoom"), RTNORM);
        ASSERT_EQ(acedSSAdd(nullptr, nullptr, set_), RTNORM);
    }
    void TearDown() override {
        acedSSFree(set_);
        qx::unload_module(L"qczoom", true);
        qx::set_current_document(*previous_);
        std::erase_if(qx::open_documents(), [&](const auto& d) { return d.get() == doc_; });
    }

    void add(resbuf* entity) {
        qx::RbPtr owned(entity);
        ASSERT_EQ(acdbEntMake(entity), RTNORM);
        ads_name last;
        ASSERT_EQ(acdbEntLast(last), RTNORM);
        ASSERT_EQ(acedSSAdd(last, set_, set_), RTNORM);
    }
    void add_line(ads_point a, ads_point b) { add(acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0)); }

    // The answer of zuzoom for the set and a UCS, the list of the two corners, as (x y x y); empty on failure or
    // when the answer is not that list (the form its caller reads).
    std::vector<double> zoom(ads_point origin, ads_point x_dir, ads_point y_dir) {
        qx::RbPtr args(
            acutBuildList(RTSTR, L"zuzoom", RTPICKS, set_, RTPOINT, origin, RTPOINT, x_dir, RTPOINT, y_dir, 0));
        resbuf* result = nullptr;
        if (acedInvoke(args.get(), &result) != RTNORM) return {};
        qx::RbPtr owned(result);
        if (!result || result->restype != RTLB) return {};
        std::vector<double> out;
        const resbuf* rb = result->rbnext;
        for (int corner = 0; corner < 2; ++corner, rb = rb->rbnext) {
            if (!rb || (rb->restype != RT3DPOINT && rb->restype != RTPOINT)) return {};
            out.push_back(rb->resval.rpoint[0]);
            out.push_back(rb->resval.rpoint[1]);
        }
        return rb && rb->restype == RTLE && !rb->rbnext ? out : std::vector<double>{};
    }

    ads_name set_{};
    qx::Document* previous_ = nullptr;
    qx::Document* doc_ = nullptr;
};

TEST_F(ZoomModule, WindowOfLinesAndACircleInTheWorldAndAMovedUcs) {
    ads_point a{0, 0, 0}, b{4, 0, 0}, c{-2, 1.5, 0}, d{10, 1.5, 0};
    add_line(a, b);
    add_line(c, d);
    ads_point centre{5, -1, 0};
    add(acutBuildList(RTDXF0, L"CIRCLE", 10, centre, 40, 2.0, 0));
    ads_point origin{0, 0, 0}, x_dir{1, 0, 0}, y_dir{0, 1, 0};
    EXPECT_EQ(zoom(origin, x_dir, y_dir), (std::vector<double>{-2, -3, 10, 1.5}));
    ads_point moved{1, 1, 0};
    EXPECT_EQ(zoom(moved, x_dir, y_dir), (std::vector<double>{-3, -4, 9, 0.5}));
}

TEST_F(ZoomModule, EmptySetOrMissingAxesFail) {
    ads_point origin{0, 0, 0}, x_dir{1, 0, 0}, y_dir{0, 1, 0};
    EXPECT_TRUE(zoom(origin, x_dir, y_dir).empty());
    qx::RbPtr args(acutBuildList(RTSTR, L"zuzoom", RTPICKS, set_, RTPOINT, origin, 0));
    resbuf* result = nullptr;
    EXPECT_EQ(acedInvoke(args.get(), &result), RTERROR);
}

}  // namespace
