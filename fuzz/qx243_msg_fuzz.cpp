// The generator's message file QX243.MSG, read from the current folder, and a print of each of its messages.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "editor/transcript.h"
#include "generator/generator.h"
#include "generator/generator_state.h"
#include "generator/message_file.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The loader takes the file from the current folder: a folder of this process's own for the call, and the
    // fuzzer's own folder back afterwards (its corpus paths may be relative).
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / ("qx243-msg-fuzz-" + std::to_string(getpid()));
        fs::create_directories(f);
        return f;
    }();
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    std::ofstream("QX243.MSG", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    LoadMessageFile();
    gen.file_messages.errors = nullptr;  // the fuzzer's own output stays readable
    for (int n = -1; n <= static_cast<int>(gen.file_messages.formats.size()); ++n) PrintFileMessage(2, n, L"%s%n");
    qx::clear_transcript();
    ResetGeneratorModule();
    fs::remove("QX243.MSG");
    fs::current_path(previous);
    return 0;
}
