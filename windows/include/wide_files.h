// The C runtime's wide-character file functions, as the product calls them. A wide name reaches the file system
// through the host's one conversion of file names, so any name the host handed out opens the same file again; as
// elsewhere in this layer "\" separates folders like "/" and folders and files are found without regard to case (a
// file not there yet keeps its name as given). A folder is no file to open.
//
// The installed data folder may be read-only and is shared by every user: a file of it that is opened for writing,
// renamed or removed is the user's copy in the user's data folder (qxcad under $XDG_DATA_HOME, else under
// ~/.local/share), and a file of it opened for reading is the user's copy once he has one.
#pragma once

#include <cstddef>
#include <cstdio>

#include "windows_types.h"

std::FILE* _wfopen(const wchar_t* name, const wchar_t* mode);
int _wrename(const wchar_t* from, const wchar_t* to);
int _wremove(const wchar_t* name);
// 0 when the file exists (mode 0) or allows the access asked (2 write, 4 read, 6 both), else -1.
int _waccess(const wchar_t* name, int mode);

// Replaces a file's whole content the way every writer of the system does: the bytes go to a new file beside it,
// which is flushed and then renamed over the old one, so that a full disk or a crash leaves the old file whole. A
// failure is reported on the host's command line, naming the file and the reason (from a script it fails the
// session). FALSE when the file was not written.
BOOL WriteWholeFileW(LPCWSTR name, const void* bytes, std::size_t size);
