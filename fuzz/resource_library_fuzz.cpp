// Fuzz target: the reader of resource libraries (string tables, dialog templates, icons, bitmaps).
// Seeds: tests/fixtures/windows/*.qxr and data/*.qxr.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "windows/resource_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::wstring error;
    const auto file =
        qxwin::parse_resource_file(std::string_view(reinterpret_cast<const char*>(data), size), L"fuzz.qxr", error);
    if (file) {
        for (const auto& [id, picture] : file->icons) {
            if (picture.pixels.size() != static_cast<size_t>(picture.width * picture.height)) __builtin_trap();
        }
    } else if (error.rfind(L"fuzz.qxr(", 0) != 0) {
        __builtin_trap();  // every error names the file and the line
    }
    return 0;
}
