// Value lists: the sections the product reads, and the name the first line begins with, in metres and millimetres,
// read from QX058.PAR in the data folder as the dialogs read them; each value then taken as the width popups take it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>

#include "ads.h"
#include "support/value_helpers.h"
#include "toolkit/pattern_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("qx-values-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        setenv("QXDAT", f.c_str(), 1);
        return f;
    }();
    std::ofstream(folder / "QX058.PAR", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
            grow_array values{};
            ReadStandardValues(section, L"title", &values);
            // Each entry is read as a number, as a popup's choice is, and shown again with the decimals of lengths.
            for (int i = 0; i < values.count; ++i) {
                const wchar_t* entry = static_cast<const list_entry*>(values.data)[i];
                if (wcsnlen(entry, kListEntrySize) == kListEntrySize) std::abort();
                double v = 0;
                if (std::swscanf(entry, L"%lf", &v) == 1) JRealToStr(v, 4);
            }
            ArrayFree(&values);
        }
    }
    return 0;
}
