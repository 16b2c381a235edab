// Fuzz target: the reader of profile files (FORMAT.DAT) as the sheet-format dialog reads and writes it.
// Seeds: tests/fixtures/format/*.DAT.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/profile_fuzz_" + std::to_string(getpid()) + ".dat";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    const std::wstring file(path.begin(), path.end());
    wchar_t buffer[16];
    for (const wchar_t* section : {L"AKTUAL_SETTINGS", L"COMBO_WIDTHMM", L"COMBO_HEIGHTA4"}) {
        GetPrivateProfileStringW(section, L"0", L"", buffer, 16, file.c_str());
        GetPrivateProfileIntW(section, L"CHECK_A4", 0, file.c_str());
    }
    WritePrivateProfileStringW(L"COMBO_WIDTHMM", L"0", L"297", file.c_str());
    GetPrivateProfileStringW(L"COMBO_WIDTHMM", L"0", L"", buffer, 16, file.c_str());
    if (std::wstring(buffer) != L"297") __builtin_trap();
    return 0;
}
