// The store at the edges of its disk: read-only and full at the start, and the files a damaged
// store leaves behind. The tests run as any user (root ignores file modes), so the disk's faults
// come from a SQLite VFS of our own that passes everything to the real one until told to fail.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/debug/log.h"
#include "engine/store/store.h"
#include "faulty_disk.h"
#include "store_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using engine::testing::ReadBytes;
using engine::testing::TempDir;
using engine::testing::WriteBytes;

using engine::testing::Disk;

class StoreEdges : public ::testing::Test {
protected:
    void SetUp() override {
        Disk::Install();
        Disk::readOnly = Disk::full = false;
        Log::ResetOnceKeys();
    }
    void TearDown() override { Disk::readOnly = Disk::full = false; }

    static StoreDef OnFaultyDisk() {
        StoreDef def;
        def.vfs = Disk::kName;
        return def;
    }
    // A store file with some progress, closed cleanly.
    static void MakeProgress(const std::string& file) {
        auto store = Store::Open(file);
        store->SetInt("LastLevel", 12);
        store->SetInt("Money", 4321);
        store->SetString("SkinPanelItem_2", "Selected");
    }
};

// A disk that is read-only or full when the game starts: the player still sees their progress,
// is told once that it will not be saved, and what they do is saved once the disk allows it.
TEST_F(StoreEdges, AReadOnlyOrFullDiskAtTheStartIsReadAndSavedToOnceItAllows) {
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        TempDir dir;
        const std::string file = dir.File("store.db");
        MakeProgress(file);
        const std::string before = ReadBytes(file);
        Log::ResetOnceKeys();

        (readOnly ? Disk::readOnly : Disk::full) = true;
        Log::Capture capture;
        auto store = Store::Open(file, OnFaultyDisk());
        EXPECT_EQ(store->GetInt("LastLevel", 0), 12);
        EXPECT_EQ(store->GetInt("Money", 0), 4321);
        EXPECT_EQ(store->GetString("SkinPanelItem_2", "Locked"), "Selected");
        EXPECT_FALSE(store->persistent());

        store->SetInt("Money", 5000);
        for (int frame = 0; frame < 1000; ++frame) store->EndFrame();
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << "said once, not every frame";
        EXPECT_TRUE(capture.Contains("will not be saved"));
        EXPECT_EQ(ReadBytes(file), before) << "the file is left as it was";

        Disk::readOnly = Disk::full = false;
        store->SetInt("LastLevel", 13);
        for (int frame = 0; frame < 400; ++frame) store->EndFrame();
        EXPECT_TRUE(store->persistent());
        store.reset();

        auto reopened = Store::Open(file);
        EXPECT_EQ(reopened->GetInt("LastLevel", 0), 13);
        EXPECT_EQ(reopened->GetInt("Money", 0), 5000);
        EXPECT_EQ(reopened->GetString("SkinPanelItem_2", "Locked"), "Selected");
    }
}

// A store that cannot be written and is never freed still saves nothing over the file at the end.
TEST_F(StoreEdges, AStoreThatNeverBecomesWritableLeavesTheFileAlone) {
    TempDir dir;
    const std::string file = dir.File("store.db");
    MakeProgress(file);
    const std::string before = ReadBytes(file);
    Disk::readOnly = true;
    {
        Log::Capture quiet;
        auto store = Store::Open(file, OnFaultyDisk());
        store->DeleteAll();
        store->SetInt("Money", 1);
    }
    Disk::readOnly = false;
    EXPECT_EQ(ReadBytes(file), before);
}

std::vector<std::string> Aside(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        const std::string name = e.path().filename().string();
        if (name.find(".damaged-") != std::string::npos) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A damaged store is set aside with its log files, so the fresh store never meets the old log,
// and a second damaged store set aside does not overwrite the first.
TEST_F(StoreEdges, DamagedStoresAreSetAsideWithTheirLogsAndNeverOverEachOther) {
    TempDir dir;
    const std::string file = dir.File("store.db");
    const std::string first = std::string(3000, 'a');
    const std::string second = std::string(3000, 'b');
    for (const std::string& garbage : {first, second}) {
        WriteBytes(file, garbage);
        WriteBytes(file + "-wal", garbage + "-wal");
        WriteBytes(file + "-shm", garbage + "-shm");
        Log::Capture quiet;
        auto store = Store::Open(file);
        ASSERT_TRUE(store->persistent());
        EXPECT_EQ(store->size(), 0u);
        store->SetInt("fresh", 1);
        store.reset();
        EXPECT_EQ(Store::Open(file)->GetInt("fresh", 0), 1);
    }
    // Two stores set aside (in the same second, so the second name had to step aside).
    std::vector<std::string> mains;
    for (const std::string& name : Aside(dir)) {
        if (name.size() < 4 ||
            (name.compare(name.size() - 4, 4, "-wal") != 0 && name.compare(name.size() - 4, 4, "-shm") != 0))
            mains.push_back(name);
    }
    ASSERT_EQ(mains.size(), 2u) << ::testing::PrintToString(Aside(dir));
    std::vector<std::string> contents;
    for (const std::string& m : mains) {
        const std::string bytes = ReadBytes(dir.File(m));
        contents.push_back(bytes);
        EXPECT_EQ(ReadBytes(dir.File(m) + "-wal"), bytes + "-wal") << m;
        EXPECT_EQ(ReadBytes(dir.File(m) + "-shm"), bytes + "-shm") << m;
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{first, second}));
}

}  // namespace
}  // namespace engine
