// The generator's parameter file QX243.INP, read from the current folder as a caller leaves it there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "generator/gen_params.h"
#include "generator/generator.h"
#include "generator/generator_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder of this process's own, since the reader takes the file from the current folder.
    static const bool in_folder = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("qx243-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        return true;
    }();
    (void)in_folder;
    std::ofstream("QX243.INP", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ReadParamFile(gen.params);
    GenCleanup();
    std::filesystem::remove("QX243.INP");
    return 0;
}
