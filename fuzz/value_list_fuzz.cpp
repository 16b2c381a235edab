// Value lists: the sections the product reads, and the name the first line begins with, in metres and millimetres,
// read from the text and from QX058.PAR in the data folder as the dialogs read it; the values then go where the width
// popups take them: the first text that is no number is the free-width text, the numbers are shown again in the
// width edit.
#include <unistd.h>
#include <wchar.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

#include "ads.h"
#include "support/value_helpers.h"
#include "toolkit/pattern_files.h"

namespace {

void UseValues(const grow_array& values) {
    const list_entry* entries = static_cast<const list_entry*>(values.data);
    wchar_t free_text[31] = L"";
    for (int i = 0; i < values.count; ++i) {
        if (wcsnlen(entries[i], kListEntrySize) == kListEntrySize) std::abort();  // every entry ends in its buffer
        double v = 0;
        if (std::swscanf(entries[i], L"%lf", &v) == 1) {
            JRealToStr(v, static_cast<short>(GetLinPrec() + 1));
        } else if (!free_text[0]) {
            std::wcsncpy(free_text, entries[i], 30);
        }
    }
}

}  // namespace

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
            file.pos = 0;
            grow_array values{};
            const int read = ReadValuesFrom(&file, section, &values);
            if (read == -2 && values.count != 0) std::abort();  // a refused line gives nothing
            if (read == -2) TextFileLineNumber(&file);
            UseValues(values);
            ArrayFree(&values);
            ReadStandardValues(section, L"title", &values);
            UseValues(values);
            ArrayFree(&values);
        }
    }
    return 0;
}
