// The message catalogue's dictionary files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "siblings/messages/message_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> errors;
    qx::messages::parse_dictionary(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", errors);
    return 0;
}
