// Writing a file whole, the one way every writer of the system replaces a file's content: the new content goes to a
// new file beside the old one and is flushed to the disk; only then does it take the old one's place, by a rename (the
// old file becoming the backup by a rename too, when one is asked for). A full disk, a folder that refuses the file or
// a crash halfway leaves the old file, and the backup, as they were.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace qx {

// Writes the file with `write`, which puts the whole content into the stream. False with the reason in `error`
// ("cannot write FILE: No space left on device; the file there is left as it was") when anything failed; a file
// that is read-only is not replaced. A file reached through a symbolic link is replaced where the link points (made
// there when the link points at no file yet); the link stays.
bool write_file_safely(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write,
                       std::wstring& error, const std::filesystem::path& backup = {});
bool write_file_safely(const std::filesystem::path& path, std::string_view bytes, std::wstring& error,
                       const std::filesystem::path& backup = {});

// The file a name reaches: the symbolic links it ends in followed (40 at most), one pointing at no file yet too, a
// relative link from its own folder. The name itself when it is no link.
std::filesystem::path linked_file(const std::filesystem::path& path);

// Why a file could not be written at `path`, found before writing it (by making and removing an empty file beside
// it), as the writer says it ("cannot write FILE: the file is read-only"): the path is a folder or no regular file,
// the file is read-only, or its folder is missing, is no folder or takes no new file. Empty when nothing stands in
// the way.
std::wstring why_not_writable(const std::filesystem::path& path);

}  // namespace qx
