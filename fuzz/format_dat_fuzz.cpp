// Fuzz target: FORMAT.DAT as the sheet-format dialog uses it: its settings and the size lists of both units read,
// their sizes formatted for display, a typed size moved to the top as OK does, the lists written back and read
// again, which must give the same lists.
// Seeds: tests/fixtures/format.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "format/size_lists.h"
#include "profile.h"

namespace {

struct Section {
    const wchar_t* name;
    int decimals;
};
const Section kSections[] = {
    {L"COMBO_WIDTHMM", 0}, {L"COMBO_HEIGHTMM", 0}, {L"COMBO_WIDTHA4", 2}, {L"COMBO_HEIGHTA4", 2}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The file is read and written whole for every key: small files keep the runs many.
    if (size > 1024) return 0;
    // A folder of its own: the file is found without regard to case, by a look through its folder.
    static const std::string path = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("format-dat-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        return (folder / "FORMAT.DAT").string();
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::wstring file(path.begin(), path.end());
    GetPrivateProfileIntW(L"AKTUAL_SETTINGS", L"CHECK_A4", 0, file.c_str());
    GetPrivateProfileIntW(L"AKTUAL_SETTINGS", L"CHECK_INNER_BOX", 1, file.c_str());
    for (const Section& s : kSections) {
        std::vector<std::wstring> list = LoadSizeList(file, s.name, s.decimals);
        // A size the user typed goes to the top: here the last of the list, or a size of its own when it is empty.
        MoveToTop(list, list.empty() ? std::wstring(L"297") : list.back(), s.decimals);
        SaveSizeList(file, s.name, list);
        if (LoadSizeList(file, s.name, s.decimals) != list) __builtin_trap();
    }
    return 0;
}
