// Environment variables, as the host knows them: values the host was given (acedSetEnv), then the process
// environment, then the installed product's defaults (data/environment).
#pragma once

#include "windows_types.h"

// Copies the value with its terminator and answers its length; when it does not fit, answers the size it needs
// (terminator included) and leaves the buffer as it was; 0 when the variable is not set.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
