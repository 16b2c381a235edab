// Linetype definition files (.lin).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/linetype_file.h"
#include "core/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = qx::decode_text(std::string_view(reinterpret_cast<const char*>(data), size));
    qx::parse_linetype(text, L"DASHED");
    qx::parse_linetype(text, L"QC_WALL");
    return 0;
}
