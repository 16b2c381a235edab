// Insulation pattern files: every section of any text is read as pattern commands.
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
        isl_info info{0, 1, 0};
        grow_array items{};
        ReadIsolationCommands(&file, &info, &items);
        ArrayFree(&items);
    }
    ArrayFree(&names);
    return 0;
}
