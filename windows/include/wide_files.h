// The C runtime's wide-character file functions, as the product calls them. A wide name reaches the file system
// through the host's one conversion of file names, so any name the host handed out opens the same file again.
#pragma once

#include <cstdio>

std::FILE* _wfopen(const wchar_t* name, const wchar_t* mode);
int _wrename(const wchar_t* from, const wchar_t* to);
int _wremove(const wchar_t* name);
// 0 when the file exists (mode 0) or allows the access asked (2 write, 4 read, 6 both), else -1.
int _waccess(const wchar_t* name, int mode);
