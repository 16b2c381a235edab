// Conversions between 8-bit text and wide strings, and names compared without regard to case, as the product family
// calls Windows for them. The ANSI code page is the host's (Windows-1250).
#pragma once

#include "windows_types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;

// Converts `count` bytes (-1: up to and with the terminating zero) into `out`, which holds `out_size` characters.
// With out_size 0 it answers the characters needed. Answers 0 when `out` is too small, or, with
// MB_ERR_INVALID_CHARS, when the bytes are not valid in the code page (only UTF-8 can be invalid).
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR bytes, int count, LPWSTR out, int out_size);
// The other way; a character the code page cannot hold becomes `default_char` ('?' when null).
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int count, LPSTR out, int out_size,
                        LPCSTR default_char, BOOL* used_default);

// Compares without regard to case: below 0, 0 or above 0.
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
// Upper-cases the text in place and answers it.
LPWSTR CharUpperW(LPWSTR text);
