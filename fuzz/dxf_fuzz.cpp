// DXF files: whatever the reader takes, the writer writes a file that a strict reader takes and that the reader takes
// again, and saving that drawing gives the same file (open, save, open, save changes nothing).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "dxf/dxf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto db = qx::dxf::read_dxf(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!db) return 0;
    const std::string written = qx::dxf::write_dxf(*db);
    for (const std::string& fault : qx::dxf::strict_reader_faults(written)) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        __builtin_trap();
    }
    const auto again = qx::dxf::read_dxf(written, &error);
    if (!again) __builtin_trap();
    if (qx::dxf::write_dxf(*again) != written) __builtin_trap();
    return 0;
}
