// Element-type list files of the construction/floor panel.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/text_files.h"
#include "walls/construction_panel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
    grow_array names{};
    AddEntityTypeNames(text.c_str(), text.size(), &names);
    for (int n = 0; n < names.count; ++n) {
        const wchar_t* name = static_cast<const wchar_t(*)[kEntityTypeSize]>(names.data)[n];
        if (!name[0] || name[kEntityTypeSize - 1] != L'\0') __builtin_trap();
    }
    ArrayFree(&names);
    return 0;
}
