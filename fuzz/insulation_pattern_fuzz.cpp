// Insulation pattern files: every section of any text is read as pattern commands.
#include "sections.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ForEachSection(data, size, [](text_file* file) {
        isl_info info{0, 1, 0};
        grow_array items{};
        ReadIsolationCommands(file, &info, &items);
        ArrayFree(&items);
    });
    return 0;
}
