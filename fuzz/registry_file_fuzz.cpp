// Fuzz target: the reader of the registry's text file. What it reads is written and read again unchanged.
// Seeds: tests/fixtures/windows/registry.reg.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "windows/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::wstring> errors;
    const auto first = qxwin::parse_registry(std::string_view(reinterpret_cast<const char*>(data), size), L"f", errors);
    const std::string written = qxwin::write_registry(first);
    errors.clear();
    const auto again = qxwin::parse_registry(written, L"f", errors);
    if (!errors.empty() || qxwin::write_registry(again) != written) __builtin_trap();
    return 0;
}
