// The text of an 8-bit data file, read as the host reads such files: UTF-8 when the bytes are valid UTF-8 (a
// byte-order mark is dropped), otherwise the ANSI code page.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "text_conversion.h"

namespace qx {

inline std::wstring decode_text_file(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (bytes.empty()) return L"";
    const int size = static_cast<int>(bytes.size());
    for (const auto& [code_page, flags] : {std::pair{CP_UTF8, MB_ERR_INVALID_CHARS}, std::pair{CP_ACP, DWORD{0}}}) {
        const int needed = MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
        if (needed == 0) continue;
        std::wstring text(static_cast<std::size_t>(needed), L'\0');
        MultiByteToWideChar(code_page, flags, bytes.data(), size, text.data(), needed);
        return text;
    }
    return L"";
}

}  // namespace qx
