// LISP text typed at the command line or given in a script: read, then printed back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "lisp/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = qx::lisp::read_lisp(qx::from_utf8(std::string_view(reinterpret_cast<const char*>(data), size)));
    for (const auto& v : result.expressions) qx::lisp::print_value(v);
    return 0;
}
