// Fuzz target: the reader of QXRWIN.DEF, the size lists of the roof-window dialog, read in pieces of 98 characters.
// Seeds: fuzz/corpus/rwin_def_fuzz.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <string>

#include "rwin/size_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
    if (!file) return 0;
    size_lists lists;
    ReadSizeDefinitions(file, lists);
    std::fclose(file);
    for (const auto& list : lists) {
        for (const std::wstring& value : list) {
            if (value.empty() || value.size() > 98) __builtin_trap();
            for (wchar_t c : value)
                if (!std::iswdigit(c) && c != L'.') __builtin_trap();  // a value is a run of digits and points
        }
    }
    return 0;
}
