/*
 * Exercises the store from typed values in memory, through commits and reopening, to damaged
 * files, blocked commits and the process-wide current store. Most file tests follow one path:
 * write through one Store, end the frame or destroy the store, then open the same file again and
 * read through a second instance, so the answer comes from disk and not from the first one's
 * memory. The damage tests first build a bad file with raw bytes or plain SQLite, then capture the
 * log around Store::Open. TempDir gives each test its own directory.
 */
#include "engine/store/store.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/debug/log.h"
#include "engine/platform/platform.h"
#include "store_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using engine::testing::ReadBytes;
using engine::testing::TempDir;
using engine::testing::WriteBytes;

// Keys and values that trip up stores built by pasting text into SQL or by C strings.
const std::string kQuoteKey = "'); DROP TABLE kv; --";
// The explicit length of 3 keeps the zero byte; built from the pointer alone, the string would end
// after "a".
const std::string kNulString = std::string("a\0b", 3);

// Returns bare file names, so callers go through dir.File to read one. The order is whatever the
// directory gives, which is enough for callers that expect one name or none.
std::vector<std::string> DamagedSiblings(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        std::string name = e.path().filename().string();
        if (name.find(".damaged-") != std::string::npos) out.push_back(name);
    }
    return out;
}

// Runs a few SQL statements on a file of our own making.
void MakeSqlite(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(StoreValues, TypesDefaultsAndTypeMismatch) {
    auto store = Store::OpenInMemory();
    EXPECT_FALSE(store->persistent());
    // Absent keys read as the caller's default.
    EXPECT_EQ(store->GetInt("LastLevel", 0), 0);
    EXPECT_EQ(store->GetInt("LastCheckPointIndex", -1), -1);
    EXPECT_EQ(store->GetFloat("LifetimePT", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("SkinPanelItem_0", "Locked"), "Locked");
    EXPECT_FALSE(store->HasKey("LastLevel"));

    store->SetInt("Money", 1234);
    store->SetFloat("LifetimePT", 61.25f);
    store->SetString("SkinPanelItem_0", "Selected");
    EXPECT_EQ(store->GetInt("Money", 0), 1234);
    EXPECT_EQ(store->GetFloat("LifetimePT", 0), 61.25f);
    EXPECT_EQ(store->GetString("SkinPanelItem_0", "Locked"), "Selected");

    // A value of another type is not silently converted.
    EXPECT_EQ(store->GetFloat("Money", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("Money", "none"), "none");
    // The stored 61.25 is not truncated to 61: a type mismatch reads exactly like an absent key
    // and yields the default.
    EXPECT_EQ(store->GetInt("LifetimePT", 7), 7);
    EXPECT_EQ(store->GetInt("SkinPanelItem_0", 7), 7);

    // Writing another type replaces the value and its type.
    store->SetString("Money", "lots");
    EXPECT_EQ(store->TypeOf("Money"), StoreType::String);
    EXPECT_EQ(store->GetInt("Money", -5), -5);

    store->DeleteKey("Money");
    EXPECT_FALSE(store->HasKey("Money"));
    store->DeleteKey("never-there");
    // Money is gone and the absent key changed nothing, which leaves LifetimePT and
    // SkinPanelItem_0.
    EXPECT_EQ(store->size(), 2u);
    store->DeleteAll();
    EXPECT_EQ(store->size(), 0u);
    EXPECT_EQ(store->GetFloat("LifetimePT", 3.0f), 3.0f);
}

TEST(StoreValues, EntriesAreSortedAndTyped) {
    auto store = Store::OpenInMemory();
    // Added as b, c, a, so neither insertion order nor its reverse could pass for the sorted
    // order.
    store->SetString("b", "two");
    store->SetInt("c", 3);
    store->SetFloat("a", 0.5f);
    auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].type, StoreType::Float);
    EXPECT_EQ(entries[0].floatValue, 0.5f);
    EXPECT_EQ(entries[1].type, StoreType::String);
    EXPECT_EQ(entries[1].stringValue, "two");
    EXPECT_EQ(entries[2].type, StoreType::Int);
    EXPECT_EQ(entries[2].intValue, 3);
}

TEST(StorePersistence, EveryKindOfValueSurvivesAReopen) {
    TempDir dir;
    const std::string file = dir.File("store.db");
    const float kInf = std::numeric_limits<float>::infinity();
    {
        auto store = Store::Open(file);
        ASSERT_TRUE(store->persistent());
        store->SetInt("min", std::numeric_limits<int32_t>::min());
        store->SetInt("max", std::numeric_limits<int32_t>::max());
        store->SetFloat("third", 1.0f / 3.0f);
        store->SetFloat("inf", -kInf);
        // SQLite turns a NaN bound as a double into NULL, so this value needs its own check. It is
        // compared with isnan below because NaN never equals itself.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->SetString("empty", "");
        store->SetString("cjk", "皮肤");
        store->SetString("nul", kNulString);
        store->SetInt(kQuoteKey, 42);
        store->SetInt("gone", 1);
        store->SetInt("retyped", 1);
        // Commits "gone" and "retyped" first, so the next frame has to delete and replace rows
        // already in the file, not just pending writes.
        store->EndFrame();
        store->DeleteKey("gone");
        store->SetString("retyped", "now text");
        store->EndFrame();
    }
    auto store = Store::Open(file);
    EXPECT_EQ(store->GetInt("min", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("max", 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetFloat("third", 0), 1.0f / 3.0f);
    EXPECT_EQ(store->GetFloat("inf", 0), -kInf);
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 0)));
    EXPECT_TRUE(store->HasKey("empty"));
    // The default differs from the stored value, so an empty string cannot be mistaken for a
    // missing key.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("cjk"), "皮肤");
    EXPECT_EQ(store->GetString("nul"), kNulString);
    EXPECT_EQ(store->GetInt(kQuoteKey, 0), 42);
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->GetString("retyped"), "now text");
    // Eleven keys were written and "gone" was deleted; "retyped" still counts once.
    EXPECT_EQ(store->size(), 10u);

    // The wipe and the new key share one frame, so their order matters: clearing after the set
    // would lose "fresh".
    store->DeleteAll();
    store->SetInt("fresh", 1);
    store->EndFrame();
    store.reset();
    store = Store::Open(file);
    ASSERT_EQ(store->size(), 1u);
    EXPECT_EQ(store->GetInt("fresh", 0), 1);
}

TEST(StorePersistence, WritesReachTheFileAtEndFrameAndNotBefore) {
    TempDir dir;
    const std::string file = dir.File("store.db");
    auto writer = Store::Open(file);
    writer->SetInt("Money", 10);
    writer->SetInt("Money", 20);
    writer->SetInt("LastLevel", 3);
    // Pending writes are counted per call, not per key: two to Money and one to LastLevel make 3.
    EXPECT_EQ(writer->pendingWrites(), 3u);
    EXPECT_FALSE(Store::Open(file)->HasKey("Money"));
    writer->EndFrame();
    EXPECT_EQ(writer->pendingWrites(), 0u);
    EXPECT_TRUE(fs::exists(file + "-wal"));  // commits go to the write-ahead log
    // The writer is still open here, so the values can only have reached the file through
    // EndFrame, not through closing.
    auto reader = Store::Open(file);
    EXPECT_EQ(reader->GetInt("Money", 0), 20);
    EXPECT_EQ(reader->GetInt("LastLevel", 0), 3);
}

TEST(StoreDamage, UnreadableFilesAreSetAsideWithOneLogLine) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"garbage bytes",
         [](const std::string& f) { WriteBytes(f, std::string("\x01\x7f\xff garbage \x00\x13", 14)); }},
        {"a text file", [](const std::string& f) { WriteBytes(f, std::string(5000, 'x')); }},
        {"a damaged database header",
         [](const std::string& f) {
             // The text is 15 characters plus its zero byte, the 16 bytes every SQLite file starts
             // with. The signature therefore passes, and the fault lies in the 0xee bytes after
             // it.
             WriteBytes(f, std::string("SQLite format 3\0", 16) + std::string(200, '\xee'));
         }},
        {"another program's database",
         [](const std::string& f) {
             // A perfectly valid SQLite file, but without the kv table the store uses.
             MakeSqlite(f, "CREATE TABLE players(name TEXT); INSERT INTO players VALUES('x');");
         }},
        {"a newer schema version", [](const std::string& f) { MakeSqlite(f, "PRAGMA user_version=7;"); }},
        {"a store cut short",
         [](const std::string& f) {
             {
                 // The inner scope closes the store before the file is cut, so no open connection
                 // is working on it.
                 auto store = Store::Open(f);
                 // 500 values of 40 bytes are 20,000 bytes of text, so halving the file takes away
                 // real data.
                 for (int i = 0; i < 500; ++i)
                     store->SetString("key" + std::to_string(i), std::string(40, 'v'));
             }
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        {"our version over another layout",
         [](const std::string& f) { MakeSqlite(f, "CREATE TABLE kv(a, b); PRAGMA user_version=1;"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File("store.db");
        c.make(file);
        // Read before Store::Open touches the file, as the reference for the byte-for-byte check
        // below.
        const std::string original = ReadBytes(file);

        Log::Capture capture;
        auto store = Store::Open(file);
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(capture.Contains(file));
        EXPECT_TRUE(capture.Contains("moved to"));

        // The old file is kept, byte for byte, next to a working fresh store.
        auto aside = DamagedSiblings(dir);
        ASSERT_EQ(aside.size(), 1u);
        // Compared inside EXPECT_TRUE so that a failure prints the short message instead of
        // thousands of raw bytes.
        EXPECT_TRUE(ReadBytes(dir.File(aside[0])) == original) << "the file set aside was changed";
        ASSERT_TRUE(store->persistent());
        EXPECT_EQ(store->size(), 0u);
        store->SetInt("LastLevel", 4);
        // No EndFrame came before this, so destroying the store must itself commit the pending
        // write.
        store.reset();
        EXPECT_EQ(Store::Open(file)->GetInt("LastLevel", 0), 4);
    }
}

TEST(StoreDamage, BadRowsAreSkippedAndTheRestLoads) {
    TempDir dir;
    const std::string file = dir.File("store.db");
    {
        auto store = Store::Open(file);
        store->SetInt("good", 5);
    }
    // Added behind the store's back, as key, type and value. Type 9 is unknown, 5000000000 is
    // above the int32 limit of 2147483647, two values do not match their type, and 1e300 is beyond
    // a float's range of about 3.4e38. That makes five bad rows beside the good one.
    MakeSqlite(file,
               "INSERT INTO kv VALUES('unknown type', 9, 1);"
               "INSERT INTO kv VALUES('too big', 0, 5000000000);"
               "INSERT INTO kv VALUES('text as int', 0, 'abc');"
               "INSERT INTO kv VALUES('blob as float', 1, x'00');"
               "INSERT INTO kv VALUES('beyond a float', 1, 1e300);");
    Log::Capture capture;
    auto store = Store::Open(file);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.Contains("skipped 5"));
    EXPECT_EQ(store->size(), 1u);
    EXPECT_EQ(store->GetInt("good", 0), 5);
    // Bad rows alone do not condemn the file: it stays in place and is not set aside.
    EXPECT_TRUE(DamagedSiblings(dir).empty());
}

TEST(StoreDamage, AFileThatCannotBeOpenedIsLeftAloneAndTheRunKeepsMemory) {
    TempDir dir;
    // Two ways to fail: a directory sits where the file should be, or the parent folders do not
    // exist. Only the first is created below.
    for (const std::string& file : {dir.File("a-directory"), dir.File("missing/dir/store.db")}) {
        SCOPED_TRACE(file);
        if (file.find("a-directory") != std::string::npos) fs::create_directories(file);
        Log::Capture capture;
        auto store = Store::Open(file);
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.Contains("will not be saved"));
        EXPECT_FALSE(store->persistent());
        store->SetInt("Money", 3);
        store->EndFrame();
        EXPECT_EQ(store->GetInt("Money", 0), 3);
        EXPECT_TRUE(DamagedSiblings(dir).empty());
    }
    // The directory was neither renamed nor replaced by a store file.
    EXPECT_TRUE(fs::is_directory(dir.File("a-directory")));
}

TEST(StoreDamage, ACommitBlockedByAnotherProcessIsRetriedWithEverything) {
    TempDir dir;
    const std::string file = dir.File("store.db");
    auto store = Store::Open(file);
    store->SetInt("before", 1);
    store->EndFrame();

    // A second raw connection plays the other process; its exclusive transaction holds the write
    // lock until the ROLLBACK.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    // Clears the once-only log keys, so a report from an earlier test cannot silence the one
    // expected here.
    Log::ResetOnceKeys();
    Log::Capture capture;
    store->SetInt("blocked", 2);
    store->EndFrame();  // waits out the busy timeout, then gives up for now
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains("saving failed"));
    EXPECT_EQ(store->GetInt("blocked", 0), 2);  // memory keeps the truth

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->SetInt("later", 3);
    // Many frames rather than one, which leaves room for a retry that does not come at the very
    // next EndFrame.
    for (int frame = 0; frame < 40; ++frame) store->EndFrame();
    EXPECT_EQ(capture.lines().size(), 1u);  // the fault was reported once

    // The store is still open, so "blocked" must have been committed by one of the retried frames,
    // not on close.
    auto reader = Store::Open(file);
    EXPECT_EQ(reader->GetInt("before", 0), 1);
    EXPECT_EQ(reader->GetInt("blocked", 0), 2);
    EXPECT_EQ(reader->GetInt("later", 0), 3);
}

TEST(StoreCurrent, OpensStoreDbInTheDataDirectoryAndCommitsOnClose) {
    TempDir dir;
    Platform::SetDataDirectory(dir.File("data"));
    // Drops any store an earlier test left open, so the next Current() opens in the new data
    // directory.
    Store::CloseCurrent();
    EXPECT_FALSE(Store::HasCurrent());
    Store::CommitCurrent();  // nothing open: nothing happens, nothing opens
    EXPECT_FALSE(Store::HasCurrent());

    // The first Current() call opens the store. The test never creates the "data" folder itself,
    // so this also covers a data directory that did not exist.
    Store::Current().SetInt("LastLevel", 9);
    EXPECT_EQ(Store::Current().path(), dir.File("data/store.db"));
    Store::CommitCurrent();
    EXPECT_EQ(Store::Current().pendingWrites(), 0u);
    // Set after the last commit, so finding 100 in the reopened file shows that CloseCurrent
    // commits what is pending.
    Store::Current().SetInt("Money", 100);
    Store::CloseCurrent();
    EXPECT_FALSE(Store::HasCurrent());

    auto reopened = Store::Open(dir.File("data/store.db"));
    EXPECT_EQ(reopened->GetInt("LastLevel", 0), 9);
    EXPECT_EQ(reopened->GetInt("Money", 0), 100);

    // A store handed in this way is what Current() returns, in place of one opened from the data
    // directory.
    Store::SetCurrent(Store::OpenInMemory());
    EXPECT_FALSE(Store::Current().persistent());
    Store::CloseCurrent();
    // The setting outlives this test while its directory is deleted on return, so it is put back
    // to empty.
    Platform::SetDataDirectory("");
}

}  // namespace
}  // namespace engine
