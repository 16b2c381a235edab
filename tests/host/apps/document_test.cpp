#include "core/document.h"

#include <gtest/gtest.h>

namespace {
struct Counter {
    int value = 0;
};
}  // namespace

// Per-document state is kept apart: a second document starts with its own fresh slot.
TEST(Document, StateIsPerDocument) {
    qx::Document a, b;
    a.state<Counter>().value = 7;
    EXPECT_EQ(a.state<Counter>().value, 7);
    EXPECT_EQ(b.state<Counter>().value, 0);
}

TEST(Document, CurrentDocumentExistsOnFirstUse) {
    qx::Document& doc = qx::current_document();
    EXPECT_EQ(&doc, &qx::current_document());
}
