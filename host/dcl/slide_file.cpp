#include "dcl/slide_file.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "dcl/dcl_parser.h"

namespace fs = std::filesystem;

namespace qx::dcl {

namespace {

constexpr char kSlideIdBytes[] = {0x41, 0x75, 0x74, 0x6F, 0x43, 0x41, 0x44, 0x20, 0x53,
                                  0x6C, 0x69, 0x64, 0x65, 0x0D, 0x0A, 0x1A, 0x00};
constexpr char kLibraryIdBytes[] = {0x41, 0x75, 0x74, 0x6F, 0x43, 0x41, 0x44, 0x20, 0x53, 0x6C, 0x69, 0x64, 0x65, 0x20,
                                    0x4C, 0x69, 0x62, 0x72, 0x61, 0x72, 0x79, 0x20, 0x31, 0x2E, 0x30, 0x0D, 0x0A, 0x1A};
constexpr size_t kHeaderSize = 31;
constexpr size_t kLibraryHeaderSize = 32;
constexpr size_t kDirectoryEntrySize = 36;  // a 32-byte name and a 4-byte offset

// Reads the 2-byte words of a slide in the byte order its test number shows.
struct Reader {
    const std::string& bytes;
    size_t pos;
    bool low_first;

    bool has(size_t n) const { return pos + n <= bytes.size(); }
    unsigned byte_at(size_t i) const { return static_cast<unsigned char>(bytes[i]); }
    std::uint16_t word() {
        const unsigned a = byte_at(pos), b = byte_at(pos + 1);
        pos += 2;
        return std::uint16_t(low_first ? a | (b << 8) : (a << 8) | b);
    }
    int signed_byte() { return static_cast<signed char>(bytes[pos++]); }
};

}  // namespace

const std::string_view kSlideFileId(kSlideIdBytes, sizeof kSlideIdBytes);
const std::string_view kSlideLibraryId(kLibraryIdBytes, sizeof kLibraryIdBytes);

std::optional<Slide> parse_slide(const std::string& bytes) {
    if (bytes.size() < kHeaderSize || bytes.compare(0, kSlideFileId.size(), kSlideFileId) != 0 || bytes[18] != 2)
        return std::nullopt;
    // The test number 0x1234 tells the byte order of every 2-byte value after the aspect ratio.
    const bool low_first = static_cast<unsigned char>(bytes[29]) == 0x34;
    Reader r{bytes, 19, low_first};
    Slide slide;
    slide.high_x = r.word();
    slide.high_y = r.word();
    r.pos = kHeaderSize;

    int color = 7;
    int last_x = 0, last_y = 0;
    std::vector<std::pair<int, int>> polygon;
    bool in_polygon = false;
    auto close_polygon = [&] {
        for (size_t i = 0; i + 1 < polygon.size(); ++i)
            slide.vectors.push_back(
                {polygon[i].first, polygon[i].second, polygon[i + 1].first, polygon[i + 1].second, color});
        if (polygon.size() > 2)
            slide.vectors.push_back(
                {polygon.back().first, polygon.back().second, polygon[0].first, polygon[0].second, color});
        polygon.clear();
    };
    while (r.has(2)) {
        const size_t start = r.pos;
        const std::uint16_t head = r.word();
        const unsigned type = head >> 8, low = head & 0xFF;
        if (type <= 0x7F) {  // a vector; its from point becomes the last point
            if (!r.has(6)) return std::nullopt;
            const int x1 = head, y1 = r.word(), x2 = r.word(), y2 = r.word();
            slide.vectors.push_back({x1, y1, x2, y2, color});
            last_x = x1;
            last_y = y1;
        } else if (type == 0xFB) {  // offsets of both ends from the last point
            if (!r.has(3)) return std::nullopt;
            r.pos = start + (low_first ? 0 : 1);
            const int dx1 = r.signed_byte();
            r.pos = start + 2;
            const int dy1 = r.signed_byte(), dx2 = r.signed_byte(), dy2 = r.signed_byte();
            slide.vectors.push_back({last_x + dx1, last_y + dy1, last_x + dx2, last_y + dy2, color});
            last_x += dx1;
            last_y += dy1;
        } else if (type == 0xFC) {
            break;
        } else if (type == 0xFD) {  // solid fill: a record with negative y opens and closes each polygon
            if (!r.has(4)) return std::nullopt;
            const int x = std::int16_t(r.word()), y = std::int16_t(r.word());
            if (y < 0) {  // x holds the number of vertices in the opening record
                if (in_polygon) close_polygon();
                in_polygon = !in_polygon;
            } else if (in_polygon) {
                polygon.emplace_back(x, y);
            }
        } else if (type == 0xFE) {  // a vector from an offset of the last point to the last point
            if (!r.has(1)) return std::nullopt;
            const int dx = static_cast<signed char>(low);
            const int dy = r.signed_byte();
            slide.vectors.push_back({last_x + dx, last_y + dy, last_x, last_y, color});
            last_x += dx;
            last_y += dy;
        } else if (type == 0xFF) {
            color = int(low);
        } else {
            return std::nullopt;
        }
    }
    return slide;
}

std::optional<std::string> slide_from_library(const std::string& library, const std::wstring& name) {
    if (library.size() < kLibraryHeaderSize || library.compare(0, kSlideLibraryId.size(), kSlideLibraryId) != 0)
        return std::nullopt;
    std::vector<std::pair<std::string, size_t>> entries;
    for (size_t at = kLibraryHeaderSize; at + kDirectoryEntrySize <= library.size(); at += kDirectoryEntrySize) {
        const std::string entry_name = library.substr(at, 32).c_str();
        if (entry_name.empty()) break;
        size_t offset = 0;
        for (int k = 3; k >= 0; --k) offset = (offset << 8) | static_cast<unsigned char>(library[at + 32 + k]);
        entries.emplace_back(entry_name, offset);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::wstring entry(entries[i].first.begin(), entries[i].first.end());
        if (!same_name(entry, name) || entries[i].second >= library.size()) continue;
        // A slide runs to the next slide's start, or to the end of the file.
        size_t end = library.size();
        for (const auto& other : entries)
            if (other.second > entries[i].second) end = std::min(end, other.second);
        return library.substr(entries[i].second, end - entries[i].second);
    }
    return std::nullopt;
}

namespace {

std::optional<std::string> read_bytes(const fs::path& path, const fs::path& data_dir) {
    fs::path found = find_file_nocase(path);
    std::error_code ec;
    if (!fs::is_regular_file(found, ec) && path.is_relative()) found = find_file_nocase(data_dir / path);
    std::ifstream in(found, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

std::optional<Slide> load_slide(const std::wstring& name, const fs::path& data_dir) {
    const size_t open = name.find(L'(');
    if (open != std::wstring::npos && name.back() == L')') {
        fs::path library = to_path(name.substr(0, open));
        if (!library.has_extension()) library += ".slb";
        const auto bytes = read_bytes(library, data_dir);
        if (!bytes) return std::nullopt;
        const auto slide = slide_from_library(*bytes, name.substr(open + 1, name.size() - open - 2));
        return slide ? parse_slide(*slide) : std::nullopt;
    }
    fs::path file = to_path(name);
    if (!file.has_extension()) file += ".sld";
    const auto bytes = read_bytes(file, data_dir);
    return bytes ? parse_slide(*bytes) : std::nullopt;
}

}  // namespace qx::dcl
