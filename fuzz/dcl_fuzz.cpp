// DCL files: parsed and every definition resolved against the base prototypes, or refused with a DclError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "dcl/dcl_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = qx::decode_text(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        qx::dcl::Definitions defs;
        qx::dcl::parse_dcl(text, "fuzz.dcl", defs);
        for (const auto& [name, def] : defs) qx::dcl::resolve_tile(name, defs, {});
    } catch (const qx::dcl::DclError&) {
    }
    return 0;
}
