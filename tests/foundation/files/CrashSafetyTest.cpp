// A child process saves one file over and over through the saver's attempt (the code the
// per-frame worker runs) and is killed at random moments. Each time, the file must hold the whole
// old or the whole new content.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>

#include "foundation/files/FileUtil.h"
#include "foundation/files/FilesFixture.h"
#include "shared/TempDir.h"

using namespace ZarnothUtils;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Content(char fill, size_t size) {
    std::vector<uint8_t> v(size, static_cast<uint8_t>(fill));
    v[0] = '<';
    v.back() = '>';
    return v;
}

}  // namespace

using CrashSafetyTest = FilesTest;

TEST_F(CrashSafetyTest, KilledSaverLeavesWholeOldOrNewFile) {
    // Memory-backed when the machine has it: flushes are cheap there and a killed process
    // tears a file the same way.
    std::string dir = root + "/data";
    std::optional<testkit::TempDir> shm;
    if (fs::is_directory("/dev/shm")) dir = shm.emplace("crash", "/dev/shm").string();
    const std::string target = dir + "/save.glmx";
    const std::vector<uint8_t> a = Content('a', 48 * 1024), b = Content('b', 96 * 1024);
    ASSERT_EQ(FileSaver::WriteAttempt(target, a, true, false), FileSaver::AttemptResult::Written);

    std::mt19937 rng(20260101);
    const int kills = 300;
    int killedMidway = 0;
    for (int round = 0; round < kills; ++round) {
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFd[0]);
            for (uint64_t i = 0;; ++i) {
                FileSaver::WriteAttempt(target, (i % 2) ? b : a, true, false);
                char tick = 1;
                if (::write(pipeFd[1], &tick, 1) != 1) ::_exit(0);
            }
        }
        ::close(pipeFd[1]);
        // Let it finish a random number of saves, then kill it somewhere in the next one.
        int saves = std::uniform_int_distribution<int>(0, 2)(rng);
        char tick;
        for (int i = 0; i < saves; ++i) ASSERT_EQ(::read(pipeFd[0], &tick, 1), 1);
        volatile uint64_t spin = 0;
        uint64_t spins = std::uniform_int_distribution<uint64_t>(0, 400000)(rng);
        for (uint64_t i = 0; i < spins; ++i) spin = spin + 1;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFd[0]);
        if (WIFSIGNALED(status)) ++killedMidway;

        auto now = FileIO::ReadAllBytes(target);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": torn file of " << now.size() << " bytes";
    }
    EXPECT_GT(killedMidway, kills / 2);
    // Temporary files a kill left behind go with the next successful save.
    ASSERT_EQ(FileSaver::WriteAttempt(target, a, true, false), FileSaver::AttemptResult::Written);
    for (const auto& name : Names(dir)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}
