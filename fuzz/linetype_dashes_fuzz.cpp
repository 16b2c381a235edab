// Dash lists of .lin files as the product reads them: every section of any text read as a dash line.
#include <cstddef>
#include <cstdint>

#include "toolkit/linetypes.h"
#include "toolkit/pattern_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    text_file file;
    TextFileFromBytes(reinterpret_cast<const char*>(data), size, &file);
    grow_array names{};
    ReadSectionNamesFrom(&file, &names, 0, 0);
    for (int i = 0; i < names.count && i < 32; ++i) {
        file.pos = 0;
        if (!FindSection(static_cast<const list_entry*>(names.data)[i], &file)) continue;
        grow_array dashes{};
        double length = 0;
        ReadDashLine(&file, &dashes, &length);
        ArrayFree(&dashes);
    }
    ArrayFree(&names);
    return 0;
}
