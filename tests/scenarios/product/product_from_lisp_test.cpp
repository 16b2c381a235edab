// The product's LISP functions called with entity names and selection sets a user makes in LISP, through qxcad: a
// stratum erased by a pick (entsel), and the wall group drawn again from a wall found by ssget and ssname.
#include <gtest/gtest.h>

#include <string>

#include "product_session.h"

namespace {

using producttest::CompareDrawings;
using producttest::SavedDrawing;

// A rectangle of walls; the library's three-layer composition laid on the bottom wall from its outer face.
const std::string kSandwichedWall =
    "(setq QXE5 0)\nqx050-00x\nclick accept\n0,0\n6,0\n6,4\n0,4\nClose\n"
    "qx057x\nclick library_button\nclick image3\nclick accept\nclick accept\n3,-0.15\n\n3,-0.15\n";
// The boundary of the strata 0.1 inside the outer face, picked and erased by hand.
const std::string kEraseAStratum = "(entdel (car (entsel \"\\nStratum: \")))\n3,-0.05\n";
// qx_upd_lay given the first plan line of the walls (the bottom wall's), found by its layer.
const std::string kRebuild = "(qx_upd_lay (ssname (ssget \"X\" '((0 . \"LINE\") (8 . \"S1TK0012U\"))) 0))\n";

// The group drawn again has the strata of the fresh SANDWICH, the erased boundary back in its place.
TEST(ProductFromLisp, WallGroupDrawnAgainFromASelectionSet) {
    const std::string fresh = SavedDrawing("lisp-fresh", kSandwichedWall);
    const std::string erased = SavedDrawing("lisp-erased", kSandwichedWall + kEraseAStratum);
    const std::string rebuilt = SavedDrawing("lisp-rebuilt", kSandwichedWall + kEraseAStratum + kRebuild);
    ASSERT_FALSE(fresh.empty() || erased.empty() || rebuilt.empty());
    EXPECT_NE(CompareDrawings(fresh, erased).rfind("same ", 0), 0u) << "the pick erased a stratum";
    const std::string out = CompareDrawings(fresh, rebuilt);
    EXPECT_EQ(out.rfind("same ", 0), 0u) << out;
}

}  // namespace
