// Value lists: the sections the product reads, and the name the first line begins with, in metres and millimetres.
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "ads.h"
#include "toolkit/pattern_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    text_file file;
    TextFileFromBytes(reinterpret_cast<const char*>(data), size, &file);
    wchar_t first[kTextLineSize] = L"";
    TextFileGetLine(&file, first, kTextLineSize);
    first[std::wcscspn(first, L":")] = L'\0';
    const wchar_t* sections[] = {L"SANDWICH", L"WALLEXT", L"WALLINT", first};
    for (int millimetres = 0; millimetres < 2; ++millimetres) {
        resbuf* t = millimetres ? acutBuildList(RTT, 0) : nullptr;
        acedPutSym(L"QX_UNITS_M-MM", t);
        acutRelRb(t);
        for (const wchar_t* section : sections) {
            file.pos = 0;
            grow_array values{};
            ReadValuesFrom(&file, section, &values);
            ArrayFree(&values);
        }
    }
    return 0;
}
