// The store's value decoding: a store file whose rows hold whatever a damaged or hand-edited file
// could hold (any type number, any storage class, any value), opened as the game opens it and read
// back. Input: one row per line, "KEY<TAB>TYPE<TAB>CLASS<TAB>VALUE" with CLASS one of i (integer),
// f (real), t (text), b (blob), n (null).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "engine/store/store.h"
#include "fuzz/fuzz_input.h"

namespace {

// Cuts the text up to the next tab off the front of `line` and moves `line` past that tab. Without
// a tab the whole rest is the field and `line` becomes empty, so fields missing at the end of a
// row come out empty.
std::string Field(std::string_view& line) {
    const size_t tab = line.find('\t');
    std::string field(line.substr(0, tab));
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    return field;
}

bool WriteRows(const std::string& path, std::string_view rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    // `value` has no declared type, so SQLite keeps the storage class it is bound with: the text
    // "12" stays text and is not turned into a number.
    sqlite3_exec(db,
                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                 "PRAGMA user_version=1;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1, &put,
                       nullptr);
    while (!rows.empty()) {
        auto [line, next] = dd::fuzz::FirstLine(rows);
        rows = next;
        // The calls run left to right, each shortening `line`; what is left is the value, with any
        // further tabs kept in it.
        const std::string key = Field(line), type = Field(line), cls = Field(line);
        const std::string value(line);
        // sqlite3_reset keeps the bindings, which therefore outlive these strings, so SQLite is
        // told to take its own copy.
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(put, 2, std::strtoll(type.c_str(), nullptr, 10));
        // Only the first character counts; a missing or unknown class stores null.
        switch (cls.empty() ? 'n' : cls[0]) {
            case 'i':
                sqlite3_bind_int64(put, 3, std::strtoll(value.c_str(), nullptr, 10));
                break;
            case 'f':
                sqlite3_bind_double(put, 3, std::strtod(value.c_str(), nullptr));
                break;
            case 't':
                sqlite3_bind_text(put, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                break;
            case 'b':
                sqlite3_bind_blob(put, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                break;
            default:
                sqlite3_bind_null(put, 3);
                break;
        }
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    // sqlite3_close refuses to close while a statement is still open, so the statement goes first.
    sqlite3_finalize(put);
    sqlite3_close(db);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Worked out once per process; the process id in the name keeps fuzzers running side by side
    // out of each other's files.
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string d =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/dd-fuzz-store-" + std::to_string(getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    dd::fuzz::QuietInput quiet;
    std::error_code ec;
    // Each input starts from an empty directory, so rows of an earlier input cannot show up in
    // this one.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::string path = dir + "/store.db";
    if (!WriteRows(path, dd::fuzz::Text(data, size))) return 0;
    {
        auto store = engine::Store::Open(path, engine::StoreDef{false});
        for (const engine::StoreEntry& e : store->Entries()) {
            // Each key is read as float, integer and text whatever its stored type, so mismatched
            // conversions run too. The volatile targets keep the compiler from dropping the
            // results.
            volatile float f = store->GetFloat(e.key) + e.floatValue;
            volatile int32_t i = store->GetInt(e.key);
            (void)f;
            (void)i;
            store->GetString(e.key);
            // Writing back what was read must keep it readable.
            if (e.type == engine::StoreType::Float) store->SetFloat(e.key, e.floatValue);
        }
        store->EndFrame();
    }
    return 0;
}
