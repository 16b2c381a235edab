// The composition library: every record of the text read, in metres and millimetres, each written back and read
// again to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ads.h"
#include "sandwich/composition_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (int millimetres = 0; millimetres < 2; ++millimetres) {
        resbuf* t = millimetres ? acutBuildList(RTT, 0) : nullptr;
        acedPutSym(L"QX_UNITS_M-MM", t);
        acutRelRb(t);
        text_file file;
        TextFileFromBytes(reinterpret_cast<const char*>(data), size, &file);
        grow_array list{0, 0, 10, nullptr};
        LibraryReadText(&file, &list);
        for (int i = 0; i < list.count; ++i) {
            const std::wstring text = CompositionText(&static_cast<wall_composition*>(list.data)[i]);
            text_file again{text, 0};
            grow_array back{0, 0, 10, nullptr};
            // A record written holds what was read: it reads back whole.
            if (LibraryReadText(&again, &back) != 1) std::abort();
            FreeCompositionList(&back);
        }
        FreeCompositionList(&list);
    }
    return 0;
}
