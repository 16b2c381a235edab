// Binding the sibling module's exports: once, with a missing export left empty, and freed.
#include "support/sibling_binder.h"

#include <gtest/gtest.h>

#include <string>

#include "module_loading.h"
#include "support/support_module.h"

namespace {

const std::wstring kWithoutLoadLtype = L"" QX_OUT_DIR "/variants/without_load_ltype/VELTRANO.ARX";

struct SiblingBinder : ::testing::Test {
    void SetUp() override { ResetSupportModule(); }
    void TearDown() override {
        while (FreeSiblingModule()) {
        }
    }
};

}  // namespace

TEST_F(SiblingBinder, BindsEveryExportOnceAndFrees) {
    EXPECT_EQ(FreeSiblingModule(), 0);  // nothing loaded yet
    ASSERT_EQ(BindSiblingModule(), 1);
    for (int i = 0; i < kSiblingEntryCount; ++i) EXPECT_NE(sibling_entries[i], nullptr) << kSiblingExportNames[i];
    const HMODULE module = GetModuleHandleW(L"VELTRANO.ARX");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(sibling_entries[26], GetProcAddress(module, "MDCLTC_load_ltype"));

    // A second bind neither loads nor binds again: the slots keep what they hold and one free unloads.
    sibling_entries[3] = nullptr;
    EXPECT_EQ(BindSiblingModule(), 1);
    EXPECT_EQ(sibling_entries[3], nullptr);
    EXPECT_EQ(FreeSiblingModule(), 1);
    EXPECT_EQ(GetModuleHandleW(L"VELTRANO.ARX"), nullptr);
    EXPECT_EQ(FreeSiblingModule(), 0);

    // Freed, the next bind loads again.
    EXPECT_EQ(BindSiblingModule(), 1);
    EXPECT_NE(sibling_entries[3], nullptr);
}

// The module already loaded under that name is the one bound (here the variant without "MDCLTC_load_ltype").
TEST_F(SiblingBinder, MissingExportLeavesItsSlotEmpty) {
    const HMODULE variant = LoadLibraryW(kWithoutLoadLtype.c_str());
    ASSERT_NE(variant, nullptr);
    ASSERT_EQ(BindSiblingModule(), 1);
    EXPECT_EQ(GetModuleHandleW(L"VELTRANO.ARX"), variant);
    for (int i = 0; i < kSiblingEntryCount - 1; ++i) EXPECT_NE(sibling_entries[i], nullptr) << kSiblingExportNames[i];
    EXPECT_EQ(sibling_entries[26], nullptr);
    EXPECT_EQ(FreeSiblingModule(), 1);
    EXPECT_EQ(GetModuleHandleW(L"VELTRANO.ARX"), variant);  // still held by the test's own load
    EXPECT_EQ(FreeLibrary(variant), 1);
}
