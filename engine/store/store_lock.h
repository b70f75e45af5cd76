// store_lock: one game at a time on a data folder. Two processes writing one store would each
// keep their own copy in memory and overwrite the other's progress, so the game takes an
// exclusive lock on "store.lock" in the folder for as long as it runs; a second one is refused
// with a message that says which process holds the folder. The lock is the operating system's
// (flock), so a crashed or killed game never leaves the folder locked.
#pragma once

#include <memory>
#include <string>

namespace engine {

class StoreLock {
public:
    // Takes the folder's lock (the folder is created if missing). Returns nullptr, with one line in
    // `error`, when another process holds it. A folder where no lock file can be made (read-only)
    // gets a lock that locks nothing: nothing can be written there either.
    static std::unique_ptr<StoreLock> Acquire(const std::string& directory, std::string& error);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    explicit StoreLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
