// Hatch pattern files: every section of any text is read as line families and freed.
#include "sections.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ForEachSection(data, size, [](text_file* file) {
        grow_array pattern{};
        ReadHatchFamilies(file, &pattern);
        FreeHatchPattern(&pattern);
    });
    return 0;
}
