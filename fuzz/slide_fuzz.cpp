// Slides and slide libraries in the host's slide format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dcl/slide_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    qx::dcl::parse_slide(bytes);
    if (const auto slide = qx::dcl::slide_from_library(bytes, L"WALL1")) qx::dcl::parse_slide(*slide);
    return 0;
}
