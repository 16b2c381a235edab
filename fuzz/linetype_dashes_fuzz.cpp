// Dash lists of .lin files as the product reads them: every section of any text read as a dash line.
#include "sections.h"
#include "toolkit/linetypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ForEachSection(data, size, [](text_file* file) {
        grow_array dashes{};
        double length = 0;
        ReadDashLine(file, &dashes, &length);
        ArrayFree(&dashes);
    });
    return 0;
}
