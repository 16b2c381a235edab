// The layer manager's data file (constructions, groups, floors and their layers).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "siblings/layers/layer_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qx::layers::parse_layer_model(qx::decode_text(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
