#include "engine/store/store.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <system_error>
#include <unordered_map>

#include <sqlite3.h>

#include "engine/debug/log.h"
#include "engine/platform/platform.h"

namespace engine {
namespace {

// Bumped when the table layout changes; a file with another number is not ours to read.
constexpr int kSchemaVersion = 1;
// A failed commit is retried after this many frames, not every frame, so a full disk does not
// turn every frame into a failing transaction.
constexpr int kRetryFrames = 30;
// How long a commit waits for another process (a second game instance, a tool) holding the file.
constexpr int kBusyTimeoutMs = 250;
// A store that could not be opened for writing tries again after this many frames of new
// progress (about five seconds): a disk that was full or read-only may have room again.
constexpr int kReopenFrames = 300;

struct Value {
    StoreType type = StoreType::Int;
    int32_t i = 0;
    float f = 0;
    std::string s;
};

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

enum class OpKind { Put, Delete, DeleteAll };

struct Op {
    OpKind kind = OpKind::Put;
    std::string key;
    Value value;
};

enum class OpenStatus { Ok, Damaged, Unavailable };

// What opening does with the rows already in the file.
enum class LoadMode {
    Replace,       // memory becomes the file (a start)
    MergeMissing,  // the file's rows fill in keys memory lacks (memory's writes win)
};

struct OpenResult {
    OpenStatus status = OpenStatus::Ok;
    std::string reason;
};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string NowStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Renames the store file (and its WAL side files) aside; returns the new name, or an error.
bool SetAside(const std::string& path, std::string& aside, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string base = path + ".damaged-" + NowStamp();
    aside = base;
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // A left-over log of the damaged file must not be replayed into the fresh one.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(path + side, ec)) fs::rename(path + side, aside + side, ec);
    }
    return true;
}

}  // namespace

// "file:" URI of a path, for the SQLite options only a URI can carry.
std::string FileUri(const std::string& path) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

struct Store::Impl {
    std::string path;
    StoreDef def;
    bool fileBacked = false;  // a file store, as opposed to one in memory
    // A file store that could not be opened for writing: writes stay in memory (dirty) and the
    // file is tried again every kReopenFrames frames. readAtStart: the file's progress was read.
    bool dirty = false;
    bool readAtStart = false;
    int reopenCountdown = 0;
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    ValueMap values;
    // The frame's writes, in order. Slots are reused frame after frame, so a steady stream of
    // writes to the same keys allocates nothing.
    std::vector<Op> ops;
    size_t opCount = 0;
    bool rewriteAll = false;
    int retryCountdown = 0;

    ~Impl() { CloseDb(); }

    void CloseDb() {
        for (sqlite3_stmt** stmt : {&put, &remove, &removeAll, &begin, &commit, &rollback}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    OpenResult Fail(int rc, const std::string& what) {
        return {IsDamage(rc) ? OpenStatus::Damaged : OpenStatus::Unavailable, what + ": " + Error()};
    }

    const char* Vfs() const { return def.vfs.empty() ? nullptr : def.vfs.c_str(); }

    OpenResult TryOpen(const char* filename, bool syncEveryCommit, LoadMode mode = LoadMode::Replace) {
        if (mode == LoadMode::Replace) values.clear();
        int rc = sqlite3_open_v2(filename, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, Vfs());
        if (rc != SQLITE_OK) return Fail(rc, "open");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Judge the file before writing to it: a file set aside must stay exactly as it was found.
        // The first statement reads the header, which is where a file of garbage shows itself.
        int version = 0, objects = 0;
        rc = QueryInt("PRAGMA user_version", version);
        if (rc != SQLITE_OK) return Fail(rc, "schema version");
        rc = QueryInt("SELECT count(*) FROM sqlite_master", objects);
        if (rc != SQLITE_OK) return Fail(rc, "schema");
        const bool fresh = version == 0 && objects == 0;
        if (!fresh && version != kSchemaVersion) {
            return {OpenStatus::Damaged,
                    "not a store of this game (schema version " + std::to_string(version) + ")"};
        }
        if (!fresh) {
            OpenResult loaded = Load(mode);
            if (loaded.status != OpenStatus::Ok) return loaded;
        }
        if (fileBacked) {
            rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return Fail(rc, "journal mode");
            rc = sqlite3_exec(db, syncEveryCommit ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                              nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return Fail(rc, "synchronous mode");
        }
        if (fresh) {
            // Table and version in one transaction: a crash cannot leave a table without a version.
            rc = sqlite3_exec(db,
                              "BEGIN;"
                              "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                              " WITHOUT ROWID;"
                              "PRAGMA user_version=1;"
                              "COMMIT;",
                              nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return Fail(rc, "create");
        }

        struct {
            sqlite3_stmt** stmt;
            const char* sql;
        } statements[] = {
            {&put, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)"},
            {&remove, "DELETE FROM kv WHERE key = ?1"},
            {&removeAll, "DELETE FROM kv"},
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
        };
        for (auto& s : statements) {
            rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
            if (rc != SQLITE_OK) return Fail(rc, "prepare");
        }
        return {};
    }

    int QueryInt(const char* sql, int& out) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                out = sqlite3_column_int(stmt, 0);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        return rc;
    }

    OpenResult Load(LoadMode mode = LoadMode::Replace) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            // Our version number over a table we cannot query: someone else's layout.
            if ((rc & 0xff) == SQLITE_ERROR) return {OpenStatus::Damaged, "unexpected layout: " + Error()};
            return Fail(rc, "read");
        }
        int skipped = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (!LoadRow(stmt, mode)) ++skipped;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) return Fail(rc, "read");
        if (skipped > 0)
            Log::Warn("store {}: skipped {} entries that do not hold a valid value", path, skipped);
        return {};
    }

    bool LoadRow(sqlite3_stmt* stmt, LoadMode mode) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!keyText) return false;
        std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const int storage = sqlite3_column_type(stmt, 2);
        Value v;
        switch (sqlite3_column_int(stmt, 1)) {
            case 0: {
                if (storage != SQLITE_INTEGER) return false;
                sqlite3_int64 i = sqlite3_column_int64(stmt, 2);
                if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                    return false;
                v.type = StoreType::Int;
                v.i = static_cast<int32_t>(i);
                break;
            }
            case 1:
                v.type = StoreType::Float;
                if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
                    // A finite double beyond the float range was never written by a float (and
                    // would not convert to one).
                    const double d = sqlite3_column_double(stmt, 2);
                    if (std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max()) return false;
                    v.f = static_cast<float>(d);
                } else if (storage == SQLITE_NULL) {
                    v.f = std::numeric_limits<float>::quiet_NaN();  // SQLite stores a NaN as NULL
                } else {
                    return false;
                }
                break;
            case 2: {
                if (storage != SQLITE_TEXT && storage != SQLITE_BLOB) return false;
                const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
                v.type = StoreType::String;
                v.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
                break;
            }
            default:
                return false;
        }
        if (mode == LoadMode::Replace) {
            values.insert_or_assign(std::move(key), std::move(v));
        } else {
            values.try_emplace(std::move(key), std::move(v));
        }
        return true;
    }

    // Whether the file on disk is ours, read as it stands (the log files unread and untouched):
    // Damaged for a file that is not a store of this game, Ok otherwise (a missing or empty file,
    // or one this cannot read, is left to the writer's open to judge).
    OpenResult Judge() {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) == 0)
            return {};
        const std::string uri = FileUri(path) + "?immutable=1";
        OpenResult out;
        int version = 0, objects = 0;
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, Vfs());
        if (rc == SQLITE_OK) rc = QueryInt("PRAGMA user_version", version);
        if (rc == SQLITE_OK) rc = QueryInt("SELECT count(*) FROM sqlite_master", objects);
        if (rc != SQLITE_OK && IsDamage(rc)) {
            out = {OpenStatus::Damaged, "schema: " + Error()};
        } else if (rc == SQLITE_OK && !(version == 0 && objects == 0) && version != kSchemaVersion) {
            out = {OpenStatus::Damaged,
                   "not a store of this game (schema version " + std::to_string(version) + ")"};
        }
        CloseDb();
        return out;
    }

    // The file's progress, read without writing to it: a read-only or full disk still shows the
    // player where they were. A log that cannot be read from a read-only folder is skipped (the
    // file as last checkpointed). False when nothing could be read.
    bool LoadReadOnly() {
        const std::string plain = path;
        const std::string immutable = FileUri(path) + "?immutable=1";
        const std::pair<const char*, int> attempts[] = {
            {plain.c_str(), SQLITE_OPEN_READONLY},
            {immutable.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI},
        };
        for (const auto& [name, flags] : attempts) {
            values.clear();
            int version = 0;
            bool ok = sqlite3_open_v2(name, &db, flags, Vfs()) == SQLITE_OK &&
                      QueryInt("PRAGMA user_version", version) == SQLITE_OK && version == kSchemaVersion &&
                      Load().status == OpenStatus::Ok;
            CloseDb();
            if (ok) return true;
        }
        values.clear();
        return false;
    }

    Op& NextOp(OpKind kind, std::string_view key) {
        if (opCount == ops.size()) ops.emplace_back();
        Op& op = ops[opCount++];
        op.kind = kind;
        op.key.assign(key);
        return op;
    }

    void Put(std::string_view key, const Value& v) {
        auto it = values.find(key);
        if (it == values.end()) {
            values.emplace(std::string(key), v);
        } else {
            it->second.type = v.type;
            it->second.i = v.i;
            it->second.f = v.f;
            it->second.s.assign(v.s);
        }
        if (!db) {
            dirty = true;
            return;
        }
        Op& op = NextOp(OpKind::Put, key);
        op.value.type = v.type;
        op.value.i = v.i;
        op.value.f = v.f;
        op.value.s.assign(v.s);
    }

    int Step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
    }

    int WriteValue(std::string_view key, const Value& v) {
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(put, 2, static_cast<int>(v.type));
        switch (v.type) {
            case StoreType::Int:
                sqlite3_bind_int(put, 3, v.i);
                break;
            case StoreType::Float:
                sqlite3_bind_double(put, 3, v.f);
                break;
            case StoreType::String:
                sqlite3_bind_text(put, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
                break;
        }
        return Step(put);
    }

    int WriteFrame() {
        int rc = SQLITE_OK;
        if (rewriteAll) {
            // After a failed commit the queue is gone; memory holds the truth, so write all of it.
            rc = Step(removeAll);
            for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
                rc = WriteValue(it->first, it->second);
            }
            return rc;
        }
        for (size_t n = 0; rc == SQLITE_OK && n < opCount; ++n) {
            const Op& op = ops[n];
            switch (op.kind) {
                case OpKind::Put:
                    rc = WriteValue(op.key, op.value);
                    break;
                case OpKind::Delete:
                    sqlite3_bind_text(remove, 1, op.key.data(), static_cast<int>(op.key.size()),
                                      SQLITE_STATIC);
                    rc = Step(remove);
                    break;
                case OpKind::DeleteAll:
                    rc = Step(removeAll);
                    break;
            }
        }
        return rc;
    }

    // Opens the file for writing again after it could not be; memory then rewrites the file.
    bool TryReopen() {
        if (TryOpen(path.c_str(), def.syncEveryCommit,
                    readAtStart ? LoadMode::Replace : LoadMode::MergeMissing)
                .status != OpenStatus::Ok) {
            CloseDb();
            return false;
        }
        return true;
    }

    void EndFrame() {
        if (!db) {
            opCount = 0;
            if (!fileBacked || !dirty || --reopenCountdown > 0) return;
            reopenCountdown = kReopenFrames;
            // Memory holds the truth of this run: keep it while the file is opened again. A file
            // read at the start is replaced by memory; one that could not be read adds the keys
            // this run never wrote.
            ValueMap kept = values;
            const bool reopened = TryReopen();
            if (!reopened || readAtStart) values = std::move(kept);
            if (!reopened) return;
            Log::Info("store {}: it can be written again; progress is saved", path);
            dirty = false;
            rewriteAll = true;
            retryCountdown = 0;
        }
        if (opCount == 0 && !rewriteAll) return;
        if (rewriteAll && retryCountdown > 0) {
            --retryCountdown;
            opCount = 0;
            return;
        }
        int rc = Step(begin);
        if (rc == SQLITE_OK) rc = WriteFrame();
        if (rc == SQLITE_OK) rc = Step(commit);
        opCount = 0;
        if (rc == SQLITE_OK) {
            rewriteAll = false;
            return;
        }
        const std::string error = Error();
        if (!sqlite3_get_autocommit(db)) Step(rollback);
        rewriteAll = true;
        retryCountdown = kRetryFrames;
        Log::ErrorOnce("store:commit:" + path,
                       "store {}: saving failed ({}); progress is kept and saving retried",
                       path.empty() ? std::string("(memory)") : path, error);
    }
};

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Store::~Store() {
    Close();
}

std::unique_ptr<Store> Store::Open(const std::string& path, const StoreDef& def) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->def = def;
    impl->fileBacked = true;
    // A damaged file is judged before a writer opens it: closing a writer tidies the log files
    // away, and they must go aside with the file, as they were.
    OpenResult result = impl->Judge();
    if (result.status != OpenStatus::Damaged) result = impl->TryOpen(path.c_str(), def.syncEveryCommit);
    if (result.status == OpenStatus::Damaged) {
        impl->CloseDb();
        std::string aside, error;
        if (!SetAside(path, aside, error)) {
            impl->values.clear();
            Log::Error(
                "store {} cannot be read ({}) and cannot be moved aside ({}); progress is kept in memory "
                "only this run",
                path, result.reason, error);
            return std::unique_ptr<Store>(new Store(std::move(impl)));
        }
        OpenResult fresh = impl->TryOpen(path.c_str(), def.syncEveryCommit);
        if (fresh.status == OpenStatus::Ok) {
            Log::Error("store {} could not be read ({}); it was moved to {} and a fresh store started", path,
                       result.reason, aside);
            return std::unique_ptr<Store>(new Store(std::move(impl)));
        }
        result.reason += "; moved to " + aside + ", but a fresh store failed too: " + fresh.reason;
        result.status = OpenStatus::Unavailable;
    }
    if (result.status == OpenStatus::Unavailable) {
        impl->CloseDb();
        impl->values.clear();
        std::error_code ec;
        const bool exists = std::filesystem::is_regular_file(path, ec);
        impl->readAtStart = !exists || impl->LoadReadOnly();
        impl->reopenCountdown = kReopenFrames;
        Log::Error(
            "store {} cannot be written ({}); {}. Progress will not be saved until it can be; "
            "saving is retried",
            path, result.reason,
            !exists             ? "the game starts from nothing"
            : impl->readAtStart ? "the progress in it was read"
                                : "it cannot be read either, and is left as it is");
    }
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

std::unique_ptr<Store> Store::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    OpenResult result = impl->TryOpen(":memory:", false);
    if (result.status != OpenStatus::Ok) {
        // Only an allocation failure gets here; the map alone still serves reads and writes.
        impl->CloseDb();
        Log::Error("in-memory store could not start SQLite ({})", result.reason);
    }
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

int32_t Store::GetInt(std::string_view key, int32_t def) const {
    auto it = impl_->values.find(key);
    return it != impl_->values.end() && it->second.type == StoreType::Int ? it->second.i : def;
}

float Store::GetFloat(std::string_view key, float def) const {
    auto it = impl_->values.find(key);
    return it != impl_->values.end() && it->second.type == StoreType::Float ? it->second.f : def;
}

std::string Store::GetString(std::string_view key, std::string_view def) const {
    auto it = impl_->values.find(key);
    if (it != impl_->values.end() && it->second.type == StoreType::String) return it->second.s;
    return std::string(def);
}

bool Store::HasKey(std::string_view key) const {
    return impl_->values.find(key) != impl_->values.end();
}

StoreType Store::TypeOf(std::string_view key) const {
    auto it = impl_->values.find(key);
    return it != impl_->values.end() ? it->second.type : StoreType::Int;
}

void Store::SetInt(std::string_view key, int32_t value) {
    Value v;
    v.type = StoreType::Int;
    v.i = value;
    impl_->Put(key, v);
}

void Store::SetFloat(std::string_view key, float value) {
    Value v;
    v.type = StoreType::Float;
    v.f = value;
    impl_->Put(key, v);
}

void Store::SetString(std::string_view key, std::string_view value) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) {
        it = impl_->values.emplace(std::string(key), Value{}).first;
    }
    it->second.type = StoreType::String;
    it->second.s.assign(value);
    if (!impl_->db) {
        impl_->dirty = true;
        return;
    }
    Op& op = impl_->NextOp(OpKind::Put, key);
    op.value.type = StoreType::String;
    op.value.s.assign(value);
}

void Store::DeleteKey(std::string_view key) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return;
    impl_->values.erase(it);
    impl_->dirty = true;
    if (impl_->db) impl_->NextOp(OpKind::Delete, key);
}

void Store::DeleteAll() {
    impl_->values.clear();
    impl_->dirty = true;
    if (!impl_->db) return;
    // Earlier writes of this frame are moot.
    impl_->opCount = 0;
    impl_->NextOp(OpKind::DeleteAll, {});
}

std::vector<StoreEntry> Store::Entries() const {
    std::vector<StoreEntry> out;
    out.reserve(impl_->values.size());
    for (const auto& [key, v] : impl_->values) {
        out.push_back(StoreEntry{key, v.type, v.i, v.f, v.s});
    }
    std::sort(out.begin(), out.end(), [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
    return out;
}

size_t Store::size() const {
    return impl_->values.size();
}

void Store::EndFrame() {
    impl_->EndFrame();
}

void Store::Close() {
    if (impl_ && !impl_->db && impl_->dirty) {
        impl_->reopenCountdown = 1;  // a last try to save what the run made
        impl_->EndFrame();
    }
    if (!impl_ || !impl_->db) return;
    impl_->retryCountdown = 0;  // a pending retry gets its last chance now
    impl_->EndFrame();
    impl_->CloseDb();
}

const std::string& Store::path() const {
    return impl_->path;
}
bool Store::persistent() const {
    return impl_->fileBacked && impl_->db != nullptr;
}
size_t Store::pendingWrites() const {
    return impl_->opCount;
}

namespace {

std::unique_ptr<Store>& CurrentSlot() {
    static std::unique_ptr<Store> current;
    return current;
}

}  // namespace

Store& Store::Current() {
    auto& slot = CurrentSlot();
    if (!slot) slot = Open((std::filesystem::path(Platform::dataDirectory()) / "store.db").string());
    return *slot;
}

bool Store::HasCurrent() {
    return CurrentSlot() != nullptr;
}

void Store::SetCurrent(std::unique_ptr<Store> store) {
    auto& slot = CurrentSlot();
    if (slot) slot->Close();
    slot = std::move(store);
}

void Store::CommitCurrent() {
    if (auto& slot = CurrentSlot()) slot->EndFrame();
}

void Store::CloseCurrent() {
    SetCurrent(nullptr);
}

}  // namespace engine
