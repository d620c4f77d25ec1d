#include "base/PosixFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vt {

namespace {
constexpr size_t kPiece = size_t(1) << 16;
constexpr size_t kSmallPiece = size_t(1) << 12;
}  // namespace

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

bool UniqueFd::Close() {
    if (fd_ < 0) return true;
    const int fd = release();
    return ::close(fd) == 0;
}

UniqueFd OpenFile(const std::string& path, int flags, mode_t mode) {
    return UniqueFd(::open(path.c_str(), flags | O_CLOEXEC, mode));
}

UniqueFd OpenRegularFile(const std::string& path, struct stat* status) {
    UniqueFd fd = OpenFile(path, O_RDONLY | O_NONBLOCK);
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return UniqueFd();
    if (status) *status = st;
    return fd;
}

ssize_t ReadFull(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += size_t(n);
    }
    return ssize_t(done);
}

bool ReadToEnd(int fd, std::string& out) {
    size_t done = out.size();
    for (;;) {
        // Grows into what the caller reserved before asking for more: zero-filling a whole piece
        // for every small file read (a settings file is read once per key) cost more than the read.
        if (out.size() == done) out.resize(std::max(out.capacity(), done + kSmallPiece));
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            out.resize(done);
            return n == 0;
        }
        done += size_t(n);
    }
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool CopyBytes(int in, int out, uint64_t count) {
    // The kernel copies between the files itself where it can, without bringing the bytes here:
    // opening a project copies its original photos, tens of megabytes, this way.
    while (count > 0) {
        const ssize_t n =
            ::copy_file_range(in, nullptr, out, nullptr, size_t(std::min<uint64_t>(count, 1u << 30)), 0);
        if (n > 0) {
            count -= uint64_t(n);
            continue;
        }
        if (n == 0) return false;  // the input ends early
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
            return false;
        break;  // not between these two: read and write instead
    }
    char buf[kPiece];
    while (count > 0) {
        const size_t want = size_t(std::min<uint64_t>(sizeof buf, count));
        if (ReadFull(in, buf, want) != ssize_t(want) || !WriteAll(out, buf, want)) return false;
        count -= want;
    }
    return true;
}

bool CopyToEnd(int in, int out) {
    char buf[kPiece];
    for (;;) {
        const ssize_t n = ReadFull(in, buf, sizeof buf);
        if (n < 0) return false;
        if (n > 0 && !WriteAll(out, buf, size_t(n))) return false;
        if (size_t(n) < sizeof buf) return true;
    }
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace vt
