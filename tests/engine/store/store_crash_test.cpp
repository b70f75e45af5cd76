// A store killed mid-frame keeps every frame it finished. The child process writes one frame after
// another and reports each finished one through a pipe; the parent kills it with SIGKILL at some
// point, then reopens the file.
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "engine/debug/log.h"
#include "engine/store/store.h"
#include "store_fixture.h"

namespace engine {
namespace {

bool ReadReport(int fd, int32_t& value) {
    char* out = reinterpret_cast<char*>(&value);
    size_t got = 0;
    while (got < sizeof value) {
        ssize_t n = ::read(fd, out + got, sizeof value - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void RunChild(const std::string& file, int round, int reportFd) {
    Log::SetEchoToStderr(false);
    auto store = Store::Open(file);
    const std::string prefix = "r" + std::to_string(round) + "_frame_";
    for (int32_t i = 0;; ++i) {
        // Two writes per frame: they must land together or not at all.
        store->SetInt(prefix + std::to_string(i), i);
        store->SetInt("r" + std::to_string(round) + "_last", i);
        store->EndFrame();
        if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
    }
}

TEST(StoreCrash, EveryFinishedFrameSurvivesSigkill) {
    engine::testing::TempDir dir;
    const std::string file = dir.File("store.db");
    constexpr int kRounds = 3;
    int32_t lastFinished[kRounds] = {};

    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            RunChild(file, round, fds[1]);
        }
        ::close(fds[1]);

        // Let it run a while (a different number of frames each round), then kill it wherever it is.
        int32_t last = -1, value = 0;
        const int32_t runFrames = 60 + 45 * round;
        while (last < runFrames && ReadReport(fds[0], value)) last = value;
        ::usleep(static_cast<useconds_t>(700 * round));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own, status " << status;
        while (ReadReport(fds[0], value)) last = value;
        ::close(fds[0]);
        ASSERT_GE(last, runFrames);
        lastFinished[round] = last;
    }

    // Reopening after every kill also replays the log the killed process left behind.
    auto store = Store::Open(file);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string prefix = "r" + std::to_string(round) + "_frame_";
        for (int32_t i = 0; i <= lastFinished[round]; ++i) {
            ASSERT_EQ(store->GetInt(prefix + std::to_string(i), -1), i) << "frame " << i;
        }
        // At most the one frame being committed when the kill came is there beyond the last report,
        // and a frame's two writes are never split.
        const int32_t lastStored = store->GetInt("r" + std::to_string(round) + "_last", -1);
        EXPECT_GE(lastStored, lastFinished[round]);
        EXPECT_LE(lastStored, lastFinished[round] + 1);
        EXPECT_TRUE(store->HasKey(prefix + std::to_string(lastStored)));
        EXPECT_FALSE(store->HasKey(prefix + std::to_string(lastStored + 1)));
    }
}

}  // namespace
}  // namespace engine
