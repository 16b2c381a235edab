// Every test gets a user data folder of its own ($XDG_DATA_HOME, which the qxcad a test starts inherits), empty as
// the test starts and removed after it, so that tests running at once neither read nor change each other's settings
// and libraries. What runs outside a test (suite set-up) has the process's own folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path UserDataFolder(const std::string& name) {
    return fs::path(QX_TEST_TMP) / "user-data" / (name + "-" + std::to_string(getpid()));
}

class OwnUserData : public testing::EmptyTestEventListener {
public:
    OwnUserData() { setenv("XDG_DATA_HOME", process_.c_str(), 1); }

private:
    void OnTestStart(const testing::TestInfo& test) override {
        std::string name = std::string(test.test_suite_name()) + "." + test.name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests
        test_ = UserDataFolder(name);
        setenv("XDG_DATA_HOME", test_.c_str(), 1);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        std::error_code ec;
        fs::remove_all(test_, ec);
        setenv("XDG_DATA_HOME", process_.c_str(), 1);
    }
    void OnTestProgramEnd(const testing::UnitTest&) override {
        std::error_code ec;
        fs::remove_all(process_, ec);
    }

    const fs::path process_ = UserDataFolder("process");
    fs::path test_;
};

const bool kRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new OwnUserData);
    return true;
}();

}  // namespace
