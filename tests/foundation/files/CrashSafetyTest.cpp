// A child process saves one file over and over through the saver's attempt (the code the
// per-frame worker runs) and is killed at random moments. Each time, the file must hold the whole
// old or the whole new content.

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

#include "foundation/FoundationServices.h"
#include "core/Log.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/FilesFixture.h"
#include "foundation/files/PathUtil.h"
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

  // Only a kill that lands while the saver's temporary file exists tests the save itself (the
  // others hit the child between saves), so rounds go on until enough of those were seen.
  auto temps = [&] {
    std::vector<std::string> out;
    for (const auto& name : Names(dir))
      if (FileSaver::IsTempFileOf(name, "save.glmx")) out.push_back(dir + "/" + name);
    return out;
  };
  std::mt19937 rng(20260101);
  const int wanted = 100, maxRounds = 4000;
  int midWrite = 0, rounds = 0;
  for (; rounds < maxRounds && midWrite < wanted; ++rounds) {
    // A temporary file present after the kill is then this child's.
    for (const auto& t : temps()) fs::remove(t);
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
    // Let it finish a random number of saves, then kill it somewhere in the next one: every
    // other round as soon as its temporary file shows, the others after a random spin.
    int saves = std::uniform_int_distribution<int>(0, 2)(rng);
    char tick;
    for (int i = 0; i < saves; ++i) ASSERT_EQ(::read(pipeFd[0], &tick, 1), 1);
    if (rounds % 2 == 0) {
      for (int polls = 0; polls < 20000 && temps().empty(); ++polls) {}
    }
    volatile uint64_t spin = 0;
    uint64_t spins = std::uniform_int_distribution<uint64_t>(0, rounds % 2 == 0 ? 20000 : 400000)(rng);
    for (uint64_t i = 0; i < spins; ++i) spin = spin + 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFd[0]);
    if (WIFSIGNALED(status) && !temps().empty()) ++midWrite;

    auto now = FileIO::ReadAllBytes(target);
    ASSERT_TRUE(now == a || now == b) << "round " << rounds << ": torn file of " << now.size() << " bytes";
  }
  EXPECT_GE(midWrite, wanted) << "only " << midWrite << " of " << rounds << " kills landed during a save";
  // Temporary files a kill left behind go with the next successful save.
  if (midWrite >= wanted) {
    EXPECT_FALSE(temps().empty()) << "the last kill left its temporary file";
  }
  ASSERT_EQ(FileSaver::WriteAttempt(target, a, true, false), FileSaver::AttemptResult::Written);
  for (const auto& name : Names(dir)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// A data folder the game may read but not write (a read-only mount, or a folder without write
// permission where mounting is not allowed): every save fails with a clear error, the saved file
// stays as it was, nothing is left behind and no disk-full warning is raised.
TEST_F(CrashSafetyTest, ReadOnlyDataFolderKeepsTheSavedFile) {
  const std::string dir = root + "/readonly";
  fs::create_directories(dir);
  const std::string target = dir + "/save.glmx";
  const std::vector<uint8_t> a = Content('a', 4096), b = Content('b', 8192);
  bool diskFull = false;
  ZarnothUtils::FoundationServices::Edit([&](auto& s) { s.onDiskFull = [&](const std::string&) { diskFull = true; }; });
  struct Restore {
    std::string d;
    bool mounted = false;
    ~Restore() {
      if (mounted) ::umount2(d.c_str(), MNT_DETACH);
      ::chmod(d.c_str(), 0755);
    }
  } restore{dir};
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") == 0) {
    restore.mounted = true;
    ASSERT_EQ(FileSaver::WriteAttempt(target, a, true, false), FileSaver::AttemptResult::Written);
    ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0) << std::strerror(errno);
  } else if (::geteuid() != 0) {
    ASSERT_EQ(FileSaver::WriteAttempt(target, a, true, false), FileSaver::AttemptResult::Written);
    ::chmod(target.c_str(), 0444);
    ::chmod(dir.c_str(), 0555);
  } else {
    GTEST_SKIP() << "root without the right to mount: no folder is read-only to this process";
  }

  engine::LogCapture capture;
  EXPECT_EQ(FileSaver::WriteAttempt(target, b, true, false), FileSaver::AttemptResult::TempFileFailed);
  EXPECT_EQ(FileSaver::WriteAttempt(target, b, false, false), FileSaver::AttemptResult::Retry);
  EXPECT_EQ(FileIO::ReadAllBytes(target), a);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"save.glmx"});

  // Through the per-frame saver: the promise is rejected with the path.
  bool rejected = false;
  std::string reason;
  FileUtil::SaveFile(target, std::make_shared<MemoryStream>(b), true, false, 3).Fail([&](const Tessolt::Value& r) {
    rejected = true;
    if (const auto* t = std::any_cast<std::string>(&r)) reason = *t;
  });
  engine::Engine::StepUntil([&] { return rejected; }, 10);
  ASSERT_TRUE(rejected);
  EXPECT_EQ(reason, "Could not create temp file. Path: " + target);
  EXPECT_EQ(FileIO::ReadAllBytes(target), a);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"save.glmx"});
  EXPECT_FALSE(diskFull) << "a read-only folder is not a full disk";
  ZarnothUtils::FoundationServices::Edit([](auto& s) { s.onDiskFull = nullptr; });
  const bool named = capture.Contains(engine::LogLevel::Warning, "Read-only file system") ||
                     capture.Contains(engine::LogLevel::Warning, "Permission denied");
  EXPECT_TRUE(named) << "the log says why the save failed";
}

// A save cleans up only the temporary files whose writer is gone: another live process's file is
// its save in progress. Names of older builds carry no writer and count as gone.
TEST_F(CrashSafetyTest, ASaveRemovesOnlyTheTemporaryFilesOfDeadWriters) {
  const std::string dir = root + "/data";
  fs::create_directories(dir);
  pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string hex = "0123456789abcdef";
  struct Case {
    std::string name;
    bool kept;
  };
  const Case cases[] = {
      {".save.glmx." + std::to_string(dead) + "." + hex + ".tmp", false},
      {".save.glmx." + hex + ".tmp", false},
      {".save.glmx." + std::to_string(::getppid()) + "." + hex + ".tmp", true},
      {".other.glmx." + std::to_string(dead) + "." + hex + ".tmp", true},  // another target's
  };
  for (const Case& c : cases) WriteText(dir + "/" + c.name, "partial");
  ASSERT_EQ(FileSaver::WriteAttempt(dir + "/save.glmx", Content('a', 64), true, false),
            FileSaver::AttemptResult::Written);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir + "/" + c.name), c.kept) << c.name;
  EXPECT_EQ(FileSaver::TempFileWriter(cases[0].name, "save.glmx"), dead);
  EXPECT_EQ(FileSaver::TempFileWriter(cases[1].name, "save.glmx"), 0);
  EXPECT_EQ(FileSaver::TempFileWriter("." + std::string("save.glmx.12x.") + hex + ".tmp", "save.glmx"), -1);
}
