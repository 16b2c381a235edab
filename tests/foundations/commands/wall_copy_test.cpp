// The copy of a floor's walls onto the foundation plan from the foundation dialog.
#include <gtest/gtest.h>

#include <algorithm>

#include "basement_session.h"

namespace {

using basementcommands::BasementSession;
using V = std::vector<std::wstring>;

// Two walls of floor 01 with their faces: the plan lines are copied on "2O" layers of the current floor, one new
// part per wall, BYLAYER, and the walls themselves stay as they were.
TEST_F(BasementSession, WallsAreCopiedFlatOntoTheFoundationPlan) {
    ASSERT_TRUE(Run(L"qx050-00x\nclick accept\n0,0\n4,0\n4,3\n<esc>\n"));
    const V walls = Summary();
    ASSERT_TRUE(Run(L"qx059x\nclick copy_to_basement_button\n01\nALL\n\ncancel\n<esc>\n")) << Transcript();
    V after = Summary(), copies;
    std::copy_if(after.begin(), after.end(), std::back_inserter(copies),
                 [](const std::wstring& l) { return l.find(L"2O ") != std::wstring::npos; });
    ASSERT_EQ(copies.size(), 6u) << "each wall's two side lines and its cap";
    for (const std::wstring& l : copies) {
        EXPECT_TRUE(l.starts_with(L"LINE S1TK0012O ")) << l;
        EXPECT_EQ(l.find(L" c"), std::wstring::npos) << "colour BYLAYER: " << l;
        EXPECT_TRUE(l.find(L"G3:00") != std::wstring::npos || l.find(L"G4:00") != std::wstring::npos) << l;
    }
    std::erase_if(after, [](const std::wstring& l) { return l.find(L"2O ") != std::wstring::npos; });
    EXPECT_EQ(after, walls);
}

// Nothing of the floor to copy: message 3 and no change.
TEST_F(BasementSession, AFloorWithoutWallsCopiesNothing) {
    ASSERT_TRUE(Run(L"qx059x\nclick copy_to_basement_button\n07\nALL\n\ncancel\n<esc>\n")) << Transcript();
    EXPECT_EQ(Summary(), V{});
    EXPECT_TRUE(Printed(L"Nothing usable was selected."));
}

}  // namespace
