#include "core/paths.h"

#include "core/text.h"

namespace qx {

namespace {

constexpr wchar_t kEscapeBase = 0xDC00;  // a byte b that is not UTF-8 is held as kEscapeBase + b

bool is_escaped_byte(wchar_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

}  // namespace

std::wstring name_from_bytes(std::string_view bytes) { return from_utf8(bytes, kEscapeBase); }

std::string name_to_bytes(std::wstring_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        if (is_escaped_byte(name[i])) {
            out.push_back(char(name[i++] - kEscapeBase));
            continue;
        }
        std::size_t run = i;
        while (run < name.size() && !is_escaped_byte(name[run])) ++run;
        append_utf8(out, name.substr(i, run - i));
        i = run;
    }
    return out;
}

std::filesystem::path to_path(std::wstring_view name) { return std::filesystem::path(name_to_bytes(name)); }

std::wstring from_path(const std::filesystem::path& path) { return name_from_bytes(path.native()); }

std::wstring absolute_name(std::wstring_view name) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(to_path(name), ec);
    return ec ? std::wstring(name) : from_path(absolute);
}

}  // namespace qx
