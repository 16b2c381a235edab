// The fuzz targets of the sectioned file readers: any bytes as a file, each of its first 32 sections handed to a
// reader positioned after the section's header line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/pattern_files.h"

template <typename Read>
void ForEachSection(const std::uint8_t* data, std::size_t size, Read read) {
    text_file file;
    TextFileFromBytes(reinterpret_cast<const char*>(data), size, &file);
    grow_array names{};
    ReadSectionNamesFrom(&file, &names, 0, 0);
    for (int i = 0; i < names.count && i < 32; ++i) {
        file.pos = 0;
        if (FindSection(static_cast<const list_entry*>(names.data)[i], &file)) read(&file);
    }
    ArrayFree(&names);
}
