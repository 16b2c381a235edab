// The DXF text writer.
#include "generator/dxf_text_writer.h"

#include <charconv>
#include <string>

#include "generator/text_files.h"

namespace {

// Writes one line; 0, or -1 when fewer characters went out than it holds.
int WriteLine(std::FILE* stream, const std::string& line) {
    return std::fwrite(line.data(), 1, line.size(), stream) == line.size() ? 0 : -1;
}

// The code line, then the value line.
int WriteGroup(std::FILE* stream, int code, const std::string& value) {
    if (!stream) return -1;
    char code_line[16];
    std::snprintf(code_line, sizeof code_line, "%3d\n", code);
    const int written = WriteLine(stream, code_line);
    return WriteLine(stream, value + "\n") == 0 ? written : -1;
}

// "%f" whatever the locale: six decimals after a point.
std::string Fixed(double value) {
    char text[400];  // the largest double has 309 digits before the point
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    return std::string(text, end);
}

}  // namespace

int DxfWriteText(std::FILE* stream, int code, const wchar_t* text) {
    return WriteGroup(stream, code, EncodeText(text ? text : L""));
}

int DxfWriteInt(std::FILE* stream, int code, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%6d", value);
    return WriteGroup(stream, code, text);
}

int DxfWriteFloat(std::FILE* stream, int code, double value) { return WriteGroup(stream, code, Fixed(value)); }

int DxfWriteDouble(std::FILE* stream, int code, double value) { return WriteGroup(stream, code, Fixed(value)); }

int DxfBeginEntities(std::FILE* stream) {
    DxfWriteText(stream, 0, L"SECTION");
    DxfWriteText(stream, 2, L"ENTITIES");
    return 1;
}

int DxfEndFile(std::FILE* stream) {
    if (!stream) return 1;
    DxfWriteText(stream, 0, L"ENDSEC");
    DxfWriteText(stream, 0, L"EOF");
    std::fclose(stream);
    return 1;
}
