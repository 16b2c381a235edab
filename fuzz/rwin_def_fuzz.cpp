// Fuzz target: QXRWIN.DEF, the size lists of the roof-window dialog, read from the folder QXDEF as the dialog reads
// it and formatted for display in metres and in millimetres; each value shown must read back as the value read.
// Seeds: fuzz/corpus/rwin_def_fuzz.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ads.h"
#include "apps/session.h"
#include "rwin/rwin_module.h"
#include "rwin/size_lists.h"
#include "rwin/size_texts.h"
#include "wide_files.h"

namespace {

// The dialog's value for a text it shows: what the display text reads as, back in metres.
bool ShowsValue(const std::wstring& shown, double metres, int factor) {
    const double expected = metres * factor;
    const double tolerance = factor == 1 ? 5e-5 : 0.05;  // "%#.4f" and "%.1f"
    return std::fabs(ReadDecimal(shown) - expected) <= tolerance * (1 + 1e-9) + std::fabs(expected) * 1e-15;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        qx::start_session();
        const auto f = std::filesystem::temp_directory_path() / ("rwin-def-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        acedSetEnv(L"QXDEF", f.wstring().c_str());
        return f;
    }();
    const std::filesystem::path file = folder / "QXRWIN.DEF";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    size_lists read;
    if (std::FILE* f = _wfopen(file.wstring().c_str(), L"rt")) {
        ReadSizeDefinitions(f, read);
        std::fclose(f);
    }
    for (int factor : {1, 1000}) {
        g_rwin.unit_factor = factor;
        const size_lists shown = LoadSizeLists();
        for (int slot = 0; slot < kSlots; ++slot) {
            if (shown[slot].size() != read[slot].size()) __builtin_trap();
            for (std::size_t i = 0; i < read[slot].size(); ++i) {
                const std::wstring& value = read[slot][i];
                if (value.empty() || value.size() > 98) __builtin_trap();
                for (wchar_t c : value)
                    if ((c < L'0' || c > L'9') && c != L'.') __builtin_trap();  // a run of digits and points
                if (!ShowsValue(shown[slot][i], ReadDecimal(value), factor)) __builtin_trap();
                // The value picked from the list goes back into the data block in metres.
                if (!ShowsValue(SizeTextToMetres(shown[slot][i]), ReadDecimal(shown[slot][i]) / factor, 1))
                    __builtin_trap();
            }
        }
    }
    return 0;
}
