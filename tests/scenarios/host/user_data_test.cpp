// The tests' user data folders: tests running at once keep their settings and libraries apart.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/qxcad_run.h"

namespace {

using namespace qxrun;

// A test's user data folder (which the qxcad it starts inherits) is empty as the test starts, and another than the
// one of the same test run at the same time by another process: the test runs itself once more to see.
TEST(UserData, TestsRunningAtOnceHaveFoldersOfTheirOwn) {
    const char* mine = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(!fs::exists(mine) || fs::is_empty(mine)) << mine;
    if (const char* other = std::getenv("QX_OTHER_USER_DATA")) {
        EXPECT_NE(std::string(mine), other);
        return;
    }
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const Result r = Shell("QX_OTHER_USER_DATA=" + Quote(mine) + " " + Quote(self.string()) +
                           " --gtest_filter=UserData.TestsRunningAtOnceHaveFoldersOfTheirOwn");
    EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
