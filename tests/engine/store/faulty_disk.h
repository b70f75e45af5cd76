// A disk that can turn read-only or full, for the store's tests and the game's: a SQLite VFS that
// passes every call to the real one, except that while `readOnly` or `full` is set a file cannot
// be opened for writing (a read-only folder, or a disk too full for the log files a writer
// needs); opening it to read still works. The tests run as any user (root ignores file modes),
// so the fault has to come from here.
#pragma once

#include <sqlite3.h>

namespace engine::testing {

struct Disk {
    static inline bool readOnly = false;
    static inline bool full = false;
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static constexpr const char* kName = "dd-faulty-disk";

    static void Install() {
        if (real) return;
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = kName;
        vfs.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
            if ((readOnly || full) && (flags & SQLITE_OPEN_READWRITE)) {
                f->pMethods = nullptr;
                return readOnly ? SQLITE_CANTOPEN : SQLITE_FULL;
            }
            return real->xOpen(real, name, f, flags, outFlags);
        };
        sqlite3_vfs_register(&vfs, 0);
    }

    // While it lives, every store opened without a VFS of its own opens on the faulty disk.
    struct AsDefault {
        AsDefault() {
            Install();
            sqlite3_vfs_register(&vfs, 1);
        }
        ~AsDefault() { sqlite3_vfs_register(real, 1); }
        AsDefault(const AsDefault&) = delete;
        AsDefault& operator=(const AsDefault&) = delete;
    };
};

}  // namespace engine::testing
