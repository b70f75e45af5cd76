// `digitdash --headless`, what `./play` runs without a display: the next level played by the
// autopilot on the player's data folder, kept there as the window keeps it, and a short summary;
// and the one-game-per-folder rule every way of playing on a data folder keeps.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../engine/store/faulty_disk.h"
#include "app/sim/headless.h"
#include "engine/debug/log.h"
#include "engine/store/store.h"
#include "engine/store/store_lock.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::Disk;

struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome Headless(const fs::path& dir) {
    const std::string d = dir.string();
    const char* argv[] = {"digitdash", "--headless", "--data-dir", d.c_str()};
    std::ostringstream out, err;
    Outcome r;
    engine::Log::Capture quiet;
    r.status = dd::RunHeadless(4, argv, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

// Two runs on one folder: the second plays the level after the first's, and each says where the
// progress is kept.
TEST(Headless, KeepsProgressInTheDataFolderAndSaysWhere) {
    const fs::path dir = FreshDir("dd_headless_kept");
    const Outcome first = Headless(dir);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("Level 1: won"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Progress is kept in " + dir.string()), std::string::npos) << first.out;
    EXPECT_EQ(engine::Store::Open((dir / "store.db").string())->GetInt("LastLevel", 0), 1);

    const Outcome second = Headless(dir);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("Level 2:"), std::string::npos) << second.out;
    fs::remove_all(dir);
}

// A store that cannot be written (a read-only or full disk): the summary says the progress was
// not kept, never that it was, and the file is left as it was.
TEST(Headless, SaysWhenTheStoreCouldNotBeWritten) {
    const fs::path dir = FreshDir("dd_headless_read_only");
    {
        auto store = engine::Store::Open((dir / "store.db").string());
        store->SetInt("LastLevel", 3);
        store->SetInt("Money", 500);
    }
    {
        Disk::AsDefault faulty;
        Disk::readOnly = true;
        const Outcome r = Headless(dir);
        Disk::readOnly = false;
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Level 4:"), std::string::npos)
            << "the stored progress is still read: " << r.out;
        EXPECT_NE(r.out.find("Progress was not kept"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Progress is kept"), std::string::npos) << r.out;
    }
    auto store = engine::Store::Open((dir / "store.db").string());
    EXPECT_EQ(store->GetInt("LastLevel", 0), 3);
    EXPECT_EQ(store->GetInt("Money", 0), 500);
    fs::remove_all(dir);
}

// A folder in use by one game: a second one, headless or `sim --data-dir`, is refused (exit 2)
// with a line naming the first process, and touches nothing; once the first is gone the folder
// is free again.
TEST(DataFolder, ASecondGameOnTheFolderIsRefusedUntilTheFirstEnds) {
    const fs::path dir = FreshDir("dd_folder_in_use");
    std::string busy;
    auto first = engine::StoreLock::Acquire(dir.string(), busy);
    ASSERT_TRUE(first) << busy;
    // The lock is the process's: a second game is another process.
    std::ofstream(dir / "s.json") << R"({"until": {"seconds": 0.1}})";
    const std::string sim = "'" + std::string(dd::test::GameBinary()) + "' sim '" +
                            (dir / "s.json").string() + "' --data-dir '" + dir.string() + "' > '" +
                            (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    EXPECT_EQ(WEXITSTATUS(std::system(sim.c_str())), 2);
    std::ifstream err(dir / "err.txt");
    const std::string line(std::istreambuf_iterator<char>(err), {});
    EXPECT_NE(line.find("process " + std::to_string(::getpid())), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(dir / "store.db")) << "the refused game touched the store";

    first.reset();
    EXPECT_EQ(WEXITSTATUS(std::system(sim.c_str())), 0);
    EXPECT_TRUE(fs::exists(dir / "store.db"));
    fs::remove_all(dir);
}
