// Prototype chains and doubling prototypes are bounded: a small file cannot exhaust the stack or the memory, and the
// refusal names the file and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dcl/dcl_parser.h"

namespace fs = std::filesystem;
using qx::dcl::DclError;
using qx::dcl::Definitions;

namespace {

// Resolves `name` from the text of a file written to the test folder; answers the error described, or "" when the
// tile resolved, with the number of tiles it holds.
std::wstring Resolve(const std::string& text, const std::wstring& name, int* count = nullptr) {
    const fs::path file =
        fs::path(QX_TEST_TMP) /
        (std::string("limits-") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".dcl");
    std::ofstream(file) << text;
    Definitions defs;
    try {
        qx::dcl::parse_dcl_file(file, defs);
        const qx::dcl::Tile tile = qx::dcl::resolve_tile(name, defs, {});
        if (count) {
            *count = 0;
            auto walk = [&](auto& self, const qx::dcl::Tile& t) -> void {
                ++*count;
                for (const auto& c : t.children) self(self, c);
            };
            walk(walk, tile);
        }
        return L"";
    } catch (const DclError& e) {
        return e.describe();
    }
}

std::string Name(int i) {
    std::string name = "t";
    name += std::to_string(i);
    return name;
}

TEST(DclLimits, LongPrototypeChain) {
    std::string text = "t0 : button { key = \"b\"; }\n";
    for (int i = 1; i <= 5000; ++i) text += Name(i) + " : " + Name(i - 1) + " { }\n";
    const std::wstring error = Resolve(text, L"t5000");
    EXPECT_NE(error.find(L"Chain.dcl("), std::wstring::npos) << error;
    EXPECT_NE(error.find(L"): prototypes and tiles nested more than 200 deep"), std::wstring::npos) << error;
    EXPECT_EQ(Resolve(text, L"t150"), L"") << "a chain of 150 is fine";
}

// Each level holds the one below twice: 21 levels would make two million tiles.
TEST(DclLimits, DoublingPrototypesAreRefused) {
    std::string text = "t0 : text { label = \"x\"; }\n";
    for (int i = 1; i <= 21; ++i) text += Name(i) + " : row { " + Name(i - 1) + "; " + Name(i - 1) + "; }\n";
    ASSERT_LT(text.size(), 700u);

    const std::wstring error = Resolve(text, L"t21");
    EXPECT_NE(error.find(L"): the tile grows to more than 10000 tiles"), std::wstring::npos) << error;

    int count = 0;
    EXPECT_EQ(Resolve(text, L"t12", &count), L"");
    EXPECT_EQ(count, 8191) << "2^13 - 1 tiles are within the bound";
    EXPECT_NE(Resolve(text, L"t13"), L"");
}

}  // namespace
