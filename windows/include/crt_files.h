// Opening a file by a wide path, as the product's C runtime does: "\" separates folders like "/", and the folders and
// the file are found without regard to case. A file that is made ("w", "a") keeps the name's case as given.
#pragma once

#include <cstdio>

FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
