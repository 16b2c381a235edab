// Arithmetic on hexadecimal handle texts in chunks of 8 digits, least significant first.
#include "support/handles.h"

#include <cwchar>

#include "ads.h"
#include "support/err.h"

namespace {

constexpr int kMaxChunks = 4;

wchar_t pad_answer[kPadAnswerSize];
wchar_t add_answer[kHandleAnswerSize];

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

const wchar_t* JPadZeros(const wchar_t* text, int width) {
    constexpr int kMax = static_cast<int>(kPadAnswerSize) - 1;
    const int length = static_cast<int>(std::wcslen(text));
    const int shown = length < kMax ? length : kMax;
    const int zeros = (width < kMax ? width : kMax) - shown;
    int at = 0;
    for (; at < zeros; ++at) pad_answer[at] = L'0';
    std::wmemcpy(pad_answer + at, text, static_cast<std::size_t>(shown));
    pad_answer[at + shown] = L'\0';
    return pad_answer;
}

const wchar_t* JHandleAdd(const wchar_t* handle, std::uint32_t n) {
    add_answer[0] = L'\0';
    const std::size_t length = handle ? std::wcslen(handle) : 0;
    bool hex = length > 0;
    for (std::size_t i = 0; hex && i < length; ++i) hex = HexValue(handle[i]) >= 0;
    if (!hex || length > kHandleDigitsMax) {
        ERR_AT(ERR_NORMAL, L"Bad handle '%s'", handle ? handle : L"");
        return add_answer;
    }
    // Chunks of 8 digits from the right.
    std::uint32_t chunks[kMaxChunks] = {};
    int used = 0;
    for (std::size_t end = length; end > 0; ++used) {
        const std::size_t begin = end > 8 ? end - 8 : 0;
        for (std::size_t i = begin; i < end; ++i)
            chunks[used] = chunks[used] * 16 + static_cast<std::uint32_t>(HexValue(handle[i]));
        end = begin;
    }
    std::uint32_t carry = n;
    for (int i = 0; carry; ++i) {
        if (i == used) {
            if (used == kMaxChunks) {
                ERR_AT(ERR_NORMAL, L"Handle is longer then 32 chars - was truncate!");
                break;
            }
            chunks[used++] = 0;
        }
        const std::uint32_t before = chunks[i];
        chunks[i] += carry;
        carry = chunks[i] < before ? 1 : 0;
    }
    wchar_t chunk[16];
    acutSPrintf(add_answer, kHandleAnswerSize, L"%x", chunks[used - 1]);
    for (int i = used - 2; i >= 0; --i) {
        acutSPrintf(chunk, 16, L"%x", chunks[i]);
        std::wcsncat(add_answer, JPadZeros(chunk, 8), kHandleAnswerSize - 1 - std::wcslen(add_answer));
    }
    return add_answer;
}
