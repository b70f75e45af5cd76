// store: the persistent key-value store that keeps the player's progress between runs.
//
// Values are 32-bit ints, 32-bit floats and strings by key. Reads never touch the disk: the whole
// store is loaded into memory when it opens. Writes change memory at once and are queued; EndFrame
// (the frame loop calls it at the end of every frame, and Close / the destructor call it too)
// commits the frame's writes to SQLite in one transaction, so progress is durable by the end of the
// frame that made it and a crash never leaves half a frame on disk.
//
// A store file that cannot be read (not a database, damaged, a schema of something else) is renamed
// aside as "<file>.damaged-<time>" - never deleted - and a fresh store starts, with one log line.
// A file that cannot be written at the start (a read-only or full disk, a folder not permitted)
// is left alone: what can be read of it is read, one log line says progress will not be saved,
// and the run keeps its writes in memory and tries the file again every few seconds; once it can
// be written, memory is saved in full (over the file's own rows where the file was read, beside
// them where it could not be).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class StoreType { Int, Float, String };

// One stored value, as enumerated for the automation result.
struct StoreEntry {
    std::string key;
    StoreType type = StoreType::Int;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct StoreDef {
    // Sync the log to the device on every commit, so a power cut cannot lose a committed frame.
    // Off, a commit still survives the process being killed, only not the machine stopping.
    bool syncEveryCommit = true;
    // The SQLite VFS to open the file with; empty for the default (tests stand in a faulty disk).
    std::string vfs;
};

class Store {
public:
    // Opens (or creates) the store file at `path`. Never fails: a damaged file is set aside and a
    // fresh store started; a file that cannot be opened at all gives a store in memory only.
    static std::unique_ptr<Store> Open(const std::string& path, const StoreDef& def = {});
    // A store that lives in memory only (tests, tools).
    static std::unique_ptr<Store> OpenInMemory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Reads give `def` for a key that is absent or holds a value of another type.
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    bool HasKey(std::string_view key) const;
    // The type of a present key (Int for an absent one; ask HasKey first).
    StoreType TypeOf(std::string_view key) const;

    // Writes replace the key's value and type.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Every entry, sorted by key.
    std::vector<StoreEntry> Entries() const;
    size_t size() const;

    // Commits the writes made since the last EndFrame in one transaction (nothing to do when there
    // were none). A commit that fails is reported once and retried, rewriting the whole store, at
    // a later frame.
    void EndFrame();
    // Commits, then closes the file; reads keep working from memory, writes are no longer saved.
    void Close();

    // The file behind the store; empty for a store in memory.
    const std::string& path() const;
    // False when writes only reach memory (a store in memory, or a file that could not be opened
    // for writing, until it can be).
    bool persistent() const;
    // Writes waiting for EndFrame.
    size_t pendingWrites() const;

    // The store the game uses. The first call opens "store.db" in the platform's data directory
    // unless SetCurrent installed another.
    static Store& Current();
    static bool HasCurrent();
    // Installs `store` as the current one (the previous one is closed, its writes committed).
    static void SetCurrent(std::unique_ptr<Store> store);
    // Commits the current store's frame, if a store is open: the frame loop's end-of-frame call.
    static void CommitCurrent();
    // Commits and closes the current store (application quit).
    static void CloseCurrent();

    struct Impl;

private:
    explicit Store(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
