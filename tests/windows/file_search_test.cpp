// Finding files by a pattern, without regard to case; ".DWG" patterns find the drawings, which are DXF files here.
#include "file_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::wstring> Found(const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE_FIND search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_FIND_HANDLE) return names;
    do names.push_back(data.cFileName);
    while (FindNextFileW(search, &data));
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));
    return names;
}

}  // namespace

TEST(FindFirstFileW, PatternsWithoutRegardToCase) {
    const fs::path folder = fs::path(QX_TEST_TMP) / "file_search" / "Sheets";
    fs::remove_all(folder.parent_path());
    fs::create_directories(folder / "FORMAT_dir.dxf");  // folders are not listed
    for (const char* name : {"FORMAT_A.dxf", "format_b.DWG", "FORMAT_C.txt", "FORM_A4.dxf", "FORMAT_.dxf"})
        std::ofstream(folder / name) << "";
    // The folder is found in any case too, with "\" between folders.
    std::wstring base = folder.parent_path().wstring() + L"\\sheets\\";
    EXPECT_EQ(Found(base + L"FORMAT_*.DWG"),
              (std::vector<std::wstring>{L"FORMAT_.DWG", L"FORMAT_A.DWG", L"format_b.DWG"}));
    EXPECT_EQ(Found(base + L"format_?.txt"), (std::vector<std::wstring>{L"FORMAT_C.txt"}));
    EXPECT_EQ(Found(base + L"*.dxf"), (std::vector<std::wstring>{L"FORMAT_.dxf", L"FORMAT_A.dxf", L"FORM_A4.dxf"}));
    EXPECT_TRUE(Found(base + L"NONE*").empty());
    EXPECT_TRUE(Found(base + L"missing\\*.DWG").empty());
    WIN32_FIND_DATAW data;
    EXPECT_FALSE(FindNextFileW(INVALID_FIND_HANDLE, &data));
}
