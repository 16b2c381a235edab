#include "environment.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "ads.h"

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
    if (!name || !*name) return 0;
    std::vector<wchar_t> value(4096);
    if (acedGetEnv(name, value.data(), value.size()) != RTNORM) return 0;
    const auto length = static_cast<DWORD>(wcslen(value.data()));
    if (!buffer || size <= length) return length + 1;
    std::copy_n(value.data(), length + 1, buffer);
    return length;
}
