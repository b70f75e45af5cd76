/*
 * Acquire opens the lock file, tries flock without waiting and passes the open descriptor to a
 * StoreLock, whose destructor closes it; a descriptor of -1 marks an object holding no lock.
 */
#include "engine/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace engine {

std::unique_ptr<StoreLock> StoreLock::Acquire(const std::string& directory, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(directory, ec);
    const std::string path = (fs::path(directory) / "store.lock").string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::unique_ptr<StoreLock>(new StoreLock(-1));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because pread and close can overwrite errno.
        const int why = errno;
        char holder[32] = {};
        const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
        ::close(fd);
        // Any other flock failure gives the lockless object and leaves error untouched.
        if (why != EWOULDBLOCK) return std::unique_ptr<StoreLock>(new StoreLock(-1));
        std::string pid = n > 0 ? std::string(holder, static_cast<size_t>(n)) : std::string();
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        error = "another Digit Dash" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                " is already using the data folder " + directory + "; close it first";
        return nullptr;
    }
    const std::string mine = std::to_string(::getpid()) + "\n";
    // Emptied only under the lock, so a refused process cannot erase the holder's pid; without it,
    // 123 written over 45678 would leave a stray 8.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(fd, mine.data(), mine.size(), 0);
    }
    return std::unique_ptr<StoreLock>(new StoreLock(fd));
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace engine
