#include "core/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <streambuf>
#include <system_error>
#include <vector>

#include "core/paths.h"
#include "core/text.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

// A stream buffer over a file descriptor that keeps the first write error (ENOSPC, EFBIG, EIO ...).
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd), buffer_(1 << 16) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        if (error_) return false;
        for (const char* p = pbase(); p < pptr();) {
            const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = n < 0 ? errno : EIO;
                return false;
            }
            p += n;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return true;
    }

    int fd_;
    std::vector<char> buffer_;
    int error_ = 0;
};

// The new content's file beside the old one; removed again unless it took the old one's place.
struct NewFile {
    fs::path path;
    int fd = -1;
    bool placed = false;
    ~NewFile() {
        if (fd >= 0) ::close(fd);
        if (!path.empty() && !placed) ::unlink(path.c_str());
    }
};

std::wstring reason(int error) { return from_utf8(std::generic_category().message(error)); }

// Why the file there may not be replaced: it is a folder, no regular file (a named pipe, a device: the rename would
// put a file in its place), or read-only. A read-only file keeps its content, although the folder would let the rename
// replace it; judged by its mode bits as well, so that it holds for a user who may write anything.
std::wstring why_not_replaced(const fs::path& target, const struct stat& old) {
    if (S_ISDIR(old.st_mode)) return reason(EISDIR);
    if (!S_ISREG(old.st_mode)) {
        const wchar_t* kind = S_ISFIFO(old.st_mode)                          ? L"a named pipe"
                              : S_ISCHR(old.st_mode) || S_ISBLK(old.st_mode) ? L"a device"
                              : S_ISSOCK(old.st_mode)                        ? L"a socket"
                                                                             : L"something";
        return L"it is " + std::wstring(kind) + L", not a regular file";
    }
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
        return L"the file is read-only";
    return L"";
}

fs::path folder_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// Makes the file for the new content of `target`, with a name of its own in the same folder so that the rename stays
// on one file system. 0, or the system's error.
int make_new_file(const fs::path& target, NewFile& file) {
    static unsigned counter = 0;
    for (;;) {
        std::string name = ".";
        name += target.filename().string();
        name.append(".").append(std::to_string(::getpid())).append("-").append(std::to_string(++counter));
        name += ".new";
        file.path = folder_of(target) / name;
        file.fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd >= 0) return 0;
        if (errno != EEXIST) {
            const int e = errno;
            file.path.clear();
            return e;
        }
    }
}

// Why the file cannot be written, the reason alone.
std::wstring why_not_written(const fs::path& path) {
    const fs::path target = linked_file(path);
    const fs::path folder = folder_of(target);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (std::wstring why = why_not_replaced(target, st); !why.empty()) return why;
    } else if (errno == ELOOP) {
        return reason(ELOOP);  // links that lead round in a circle
    } else if (::stat(folder.c_str(), &st) != 0) {
        const int e = errno;
        return e == ENOENT ? L"the folder " + from_path(folder) + L" does not exist"
                           : from_path(folder) + L": " + reason(e);
    } else if (!S_ISDIR(st.st_mode)) {
        return from_path(folder) + L" is not a folder";
    }
    // Whether the folder takes a new file, tried as the writer makes it (permissions, a read-only file system). The
    // folder exists, so "No such file or directory" says that it takes none (a system folder such as /proc).
    NewFile probe;
    if (const int e = make_new_file(target, probe))
        return e == ENOENT ? L"the folder " + from_path(folder) + L" takes no new files"
                           : from_path(folder) + L": " + reason(e);
    return L"";
}

}  // namespace

fs::path linked_file(const fs::path& path) {
    std::error_code ec;
    fs::path file = path;
    for (int links = 0; links < 40 && fs::is_symlink(file, ec); ++links) {
        const fs::path target = fs::read_symlink(file, ec);
        if (ec) break;
        file = file.parent_path() / target;
    }
    return file;
}

std::wstring why_not_writable(const fs::path& path) {
    const std::wstring why = why_not_written(path);
    return why.empty() ? why : L"cannot write " + from_path(path) + L": " + why;
}

bool write_file_safely(const fs::path& path, const std::function<void(std::ostream&)>& write, std::wstring& error,
                       const fs::path& backup) {
    const fs::path target = linked_file(path);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    const int stat_error = existed ? 0 : errno;
    auto fail_because = [&](const std::wstring& why) {
        error =
            L"cannot write " + from_path(path) + L": " + why + (existed ? L"; the file there is left as it was" : L"");
        return false;
    };
    auto fail = [&](int e) { return fail_because(reason(e)); };
    if (existed) {
        if (const std::wstring why = why_not_replaced(target, old); !why.empty()) return fail_because(why);
    }
    if (stat_error == ELOOP) return fail(ELOOP);

    NewFile file;
    if (const int e = make_new_file(target, file)) return fail(e);
    if (existed) ::fchmod(file.fd, old.st_mode & 07777);

    DescriptorBuffer buffer(file.fd);
    std::ostream out(&buffer);
    write(out);
    out.flush();
    if (buffer.error()) return fail(buffer.error());
    if (!out) return fail(EIO);
    if (::fsync(file.fd) != 0) return fail(errno);
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) return fail(errno);

    const bool keep_old = existed && !backup.empty() && S_ISREG(old.st_mode);
    if (keep_old && ::rename(target.c_str(), backup.c_str()) != 0) {
        const int e = errno;
        return fail_because(L"cannot keep the old file as " + from_path(backup) + L": " + reason(e));
    }
    if (::rename(file.path.c_str(), target.c_str()) != 0) {
        const int e = errno;
        if (keep_old) ::rename(backup.c_str(), target.c_str());
        return fail(e);
    }
    file.placed = true;
    // The renames reach the disk with the folder.
    if (const int dir = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool write_file_safely(const fs::path& path, std::string_view bytes, std::wstring& error, const fs::path& backup) {
    const auto write = [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); };
    return write_file_safely(path, write, error, backup);
}

}  // namespace qx
