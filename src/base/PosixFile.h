#pragma once
// The file operations every layer needs, over POSIX: a descriptor that closes itself, reads and
// writes that go on after interruptions and partial transfers, and folder names ending in '/'.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace vt {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);
    // Closes now; false when the close reported an error (a write that did not reach the disk).
    bool Close();

private:
    int fd_ = -1;
};

// open() with O_CLOEXEC always added.
UniqueFd OpenFile(const std::string& path, int flags, mode_t mode = 0);
// A regular file opened for reading, never blocking (a FIFO named like a picture would wait for a
// writer); anything else gives no descriptor. status gets the file's status when asked for.
UniqueFd OpenRegularFile(const std::string& path, struct stat* status = nullptr);

// Reads until size bytes are in or the file ends; -1 on a read error, else the bytes read.
ssize_t ReadFull(int fd, void* data, size_t size);
// Appends everything up to the end of the file to out.
bool ReadToEnd(int fd, std::string& out);
// Writes all of data, going on after interrupted and partial writes.
bool WriteAll(int fd, const void* data, size_t size);
// Copies exactly count bytes from in to out, in pieces; false when in ends first.
bool CopyBytes(int in, int out, uint64_t count);
// Copies everything from in to the end of the file.
bool CopyToEnd(int in, int out);

// The folder name with a '/' at its end; an empty name gives "/".
std::string WithSlash(std::string folder);

}  // namespace vt
