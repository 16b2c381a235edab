// Fuzz target: the reader of QXRWIN.DAT, the roof-window module's manufacturer and product library. What it reads,
// written again, reads back the same and without a fault.
// Seeds: data/QXRWIN.DAT.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rwin/roof_window_library.h"
#include "text_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
    const qx::rwin::LibraryRead first = qx::rwin::parse_library(text);
    const std::wstring written = qx::rwin::format_library(first.library);
    const qx::rwin::LibraryRead second = qx::rwin::parse_library(written);
    if (!second.errors.empty() || qx::rwin::format_library(second.library) != written) __builtin_trap();
    return 0;
}
