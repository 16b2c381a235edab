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

}  // namespace

bool write_file_safely(const fs::path& path, const std::function<void(std::ostream&)>& write, std::wstring& error,
                       const fs::path& backup) {
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(path, ec)) {
        const fs::path resolved = fs::canonical(path, ec);
        if (!ec) target = resolved;
    }
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    auto fail_because = [&](const std::wstring& why) {
        error =
            L"cannot write " + from_path(path) + L": " + why + (existed ? L"; the file there is left as it was" : L"");
        return false;
    };
    auto fail = [&](int e) { return fail_because(reason(e)); };
    if (existed && S_ISDIR(old.st_mode)) return fail(EISDIR);
    // A file made read-only keeps its content, although the folder would let the rename replace it. Judged by its mode
    // bits as well, so that it holds for a user who may write anything.
    if (existed && ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0))
        return fail_because(L"the file is read-only");

    // A name of its own in the same folder, so that the rename stays on one file system.
    static unsigned counter = 0;
    NewFile file;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (;;) {
        std::string name = ".";
        name += target.filename().string();
        name.append(".").append(std::to_string(::getpid())).append("-").append(std::to_string(++counter));
        name += ".new";
        file.path = folder / name;
        file.fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd >= 0) break;
        if (errno != EEXIST) {
            const int e = errno;
            file.path.clear();
            return fail(e);
        }
    }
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
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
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
