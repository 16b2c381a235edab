// DXF files: whatever the reader takes, the writer writes a file that the reader takes again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dxf/dxf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto db = qx::dxf::read_dxf(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!db) return 0;
    const std::string written = qx::dxf::write_dxf(*db);
    if (!qx::dxf::read_dxf(written, &error)) __builtin_trap();
    return 0;
}
