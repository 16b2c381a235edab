// The fuzz targets of the sectioned file readers: any bytes as a file of a folder of the target's own, which is the
// current folder (the host's file search looks there first), and each of its first 32 section names as the product's
// dialogs list them.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "toolkit/pattern_files.h"

// Writes the bytes as the file `name` and calls read(section name) for its sections.
template <typename Read>
void ForEachSection(const char* name, const std::uint8_t* data, std::size_t size, Read read) {
    static const bool moved = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("qx-sections-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        return true;
    }();
    (void)moved;
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::wstring file(name, name + std::char_traits<char>::length(name));
    grow_array names{};
    ReadSectionNames(file.c_str(), &names, 0, 0);
    for (int i = 0; i < names.count && i < 32; ++i) read(static_cast<const list_entry*>(names.data)[i]);
    ArrayFree(&names);
}
