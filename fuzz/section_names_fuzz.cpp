// Section names of any sectioned file, with and without their descriptions and the excluded names.
#include <cstddef>
#include <cstdint>

#include "toolkit/pattern_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (int flags = 0; flags < 4; ++flags) {
        text_file file;
        TextFileFromBytes(reinterpret_cast<const char*>(data), size, &file);
        grow_array names{};
        ReadSectionNamesFrom(&file, &names, flags & 1, flags & 2);
        ArrayFree(&names);
    }
    return 0;
}
