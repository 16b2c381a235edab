// Answers typed at the host's prompts: numbers, angles, points, keywords.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "editor/typed_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = qx::from_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const qx::AngleUnits units{};
    qx::parse_number(text);
    qx::parse_integer(text);
    qx::parse_angle(text, units);
    qx::parse_point(text, qx::Point3{1, 2, 3}, units);
    const qx::Keywords keywords = qx::parse_keyword_list(text);
    qx::match_keyword(keywords, L"c");
    qx::match_keyword(qx::parse_keyword_list(L"Close Open _Close Open"), text);
    return 0;
}
