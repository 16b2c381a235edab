// LISP text typed at the command line, given in a script or loaded from a file: read, printed back both ways, and
// each value passed on as modules and the drawing calls take it (a result-buffer chain read back, an entity list).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ads/ads_resbuf.h"
#include "core/text.h"
#include "lisp/evaluator.h"
#include "lisp/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = qx::lisp::read_lisp(qx::from_utf8(std::string_view(reinterpret_cast<const char*>(data), size)));
    for (const auto& v : result.expressions) {
        qx::lisp::print_value(v);
        qx::lisp::print_value(v, false);
        try {
            const qx::RbPtr chain(qx::lisp::to_resbuf_chain(v));
            qx::lisp::print_value(qx::lisp::from_resbuf_chain(chain.get()));
            const qx::RbPtr groups(qx::lisp::to_group_chain(v));
            qx::lisp::print_value(qx::lisp::from_resbuf_chain(groups.get()));
        } catch (const qx::lisp::LispError&) {
            // a value that is no entity list, or nested deeper than LISP holds
        }
    }
    return 0;
}
