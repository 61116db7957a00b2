#pragma once
#include <dirent.h>
#include <unistd.h>
#include <utility>

namespace fs {

// The one holder of a file descriptor: closed however the scope ends, or now with close() when
// a failed close (a delayed write error) must be reported.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it (to fdopendir, which then owns it).
    int release() { return std::exchange(fd_, -1); }
    // Closes now; the result of close(2), or 0 when nothing was open.
    int close() { return fd_ >= 0 ? ::close(std::exchange(fd_, -1)) : 0; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
    }

private:
    int fd_ = -1;
};

// An open folder stream, closed however the scope ends.
class UniqueDir {
public:
    explicit UniqueDir(DIR *dir) : dir_(dir) {}
    ~UniqueDir()
    {
        if (dir_)
            ::closedir(dir_);
    }
    UniqueDir(const UniqueDir &) = delete;
    UniqueDir &operator=(const UniqueDir &) = delete;
    DIR *get() const { return dir_; }

private:
    DIR *dir_;
};

} // namespace fs
