// Hatch pattern files: every section of any text is read as line families and freed.
#include <cstddef>
#include <cstdint>

#include "toolkit/pattern_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    text_file file;
    TextFileFromBytes(reinterpret_cast<const char*>(data), size, &file);
    grow_array names{};
    ReadSectionNamesFrom(&file, &names, 0, 0);
    for (int i = 0; i < names.count && i < 32; ++i) {
        file.pos = 0;
        if (!FindSection(static_cast<const list_entry*>(names.data)[i], &file)) continue;
        grow_array pattern{};
        ReadHatchFamilies(&file, &pattern);
        FreeHatchPattern(&pattern);
    }
    ArrayFree(&names);
    return 0;
}
