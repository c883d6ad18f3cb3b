// Disk-full errors of the file layer reaching the player-data flags and the once-a-session
// popup, through the hook the user data installs.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "shared/FreshUserData.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "foundation/FoundationServices.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/FilesFixture.h"
#include "foundation/files/PathUtil.h"
#include "foundation/util/Errors.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/UserDataServices.h"

using namespace ZarnothUtils;
namespace fs = std::filesystem;

namespace {

// Joins the file layer to the player data: the onDiskFull hook is the handler of PlayerData(), so
// a disk-full error met while saving sets showDiskFullPopup and diskFullPath there. User data is
// made fresh before and after each test, so those flags start clear.
class DiskFull : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    glimra::testkit::FreshUserData();
    // Detection makes the user data fresh again for each of its cases and relies on this hook
    // still reaching the flags afterwards.
    ZarnothUtils::FoundationServices::Edit([](auto& s) { s.onDiskFull = PlayerData().DiskFullHandler(); });
  }
  void TearDown() override {
    glimra::testkit::FreshUserData();
    FilesTest::TearDown();
  }
};

}  // namespace

TEST_F(DiskFull, ThroughTheWriterKeepsTheOldFile) {
  std::string target = root + "/data/full.glmx";
  WriteText(target, "old");
  // Throws in place of writing, so not a byte of the new content reaches the disk.
  services->writeFile = [](const std::string& p, std::span<const uint8_t>, bool) {
    throw IOError("Could not write '" + p + "': No space left on device", ENOSPC);
  };
  Outcome o;
  Watch(FileUtil::SaveFile(target, StreamOf("new content")), o);
  engine::Engine::StepFrame();
  engine::Engine::StepFrame();  // the one attempt fails
  EXPECT_TRUE(PlayerData().showDiskFullPopup);
  EXPECT_EQ(PlayerData().diskFullPath, target);
  // The flags are set before the promise settles; the rejection arrives on a later frame, which
  // the StepUntil below waits for.
  EXPECT_FALSE(o.rejected);
  engine::Engine::StepUntil([&] { return o.resolved || o.rejected; }, 10);
  EXPECT_EQ(o.reason, "File save failed after 1 attempts. Path: " + target);
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_TRUE(TempLeftovers(root + "/data").empty());
}

// A real small file system that fills up. Needs the right to mount (root in a container that
// allows it); skipped elsewhere, the injected writer above covers the same path.
TEST_F(DiskFull, OnARealSmallFileSystem) {
  std::string mnt = root + "/small";
  fs::create_directories(mnt);
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  // Unmounts when the test body ends, before TearDown runs. It is declared after the mount has
  // succeeded, so a skipped test unmounts nothing, and MNT_DETACH lets the unmount go through even
  // while a file there is still open.
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mnt};
  std::string target = mnt + "/save.glmx";
  // The sizes are chosen against the 64k limit: 20,000 old bytes fit, while 100,000 new ones could
  // not fit even on an empty file system.
  std::string old(20000, 'o');
  WriteText(target, old);
  Outcome o;
  Watch(FileUtil::SaveFile(target, StreamOf(std::string(100000, 'n'))), o);
  engine::Engine::StepUntil([&] { return o.resolved || o.rejected; }, 10);
  EXPECT_EQ(o.reason, "File save failed after 1 attempts. Path: " + target);
  EXPECT_TRUE(PlayerData().showDiskFullPopup);
  EXPECT_EQ(PlayerData().diskFullPath, target);
  EXPECT_EQ(ReadText(target), old);
  EXPECT_TRUE(TempLeftovers(mnt).empty());
  // Once there is room again, the same save goes through.
  Outcome small;
  // 30,000 new bytes beside the 20,000 old ones stay under 64k, so the replacement can be written
  // while the old file still exists. A temporary file left by the failed save would take up that
  // room.
  Watch(FileUtil::SaveFile(target, StreamOf(std::string(30000, 's'))), small);
  engine::Engine::StepUntil([&] { return small.resolved || small.rejected; }, 10);
  EXPECT_TRUE(small.resolved) << small.reason;
  EXPECT_EQ(ReadText(target), std::string(30000, 's'));
}

TEST_F(DiskFull, Detection) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    bool full;
  };
  // Disk full is recognised by message text in any letter case, by result code, by errno and by
  // std::error_code. Nested exceptions are followed to a limit: ten levels down the cause is still
  // found, eleven down it is not.
  std::vector<Case> cases = {
      {"message in mixed case", Make(std::runtime_error("Write failed: No SPACE Left on device")), true},
      {"disk full text", Make(std::runtime_error("DISK FULL")), true},
      {"result code", Make(IOError("odd", 0, 0x80070070u)), true},
      {"other result code", Make(IOError("odd", 0, 0x80070027u)), true},
      {"errno ENOSPC", Make(IOError("write", ENOSPC)), true},
      {"errno EDQUOT", Make(IOError("write", EDQUOT)), true},
      {"system_error", Make(std::system_error(std::make_error_code(std::errc::no_space_on_device))), true},
      {"access denied", Make(IOError("denied", EACCES)), false},
      {"nested ten deep", Nested(10, Make(IOError("w", ENOSPC))), true},
      {"nested eleven deep", Nested(11, Make(IOError("w", ENOSPC))), false},
  };
  for (const auto& c : cases) {
    // Clears the flags of the case before; without this, a case that expects false would see an
    // earlier true.
    glimra::testkit::FreshUserData();
    engine::LogCapture capture;
    PathUtil::HandleIOException(c.error, "/save/x.glmx");
    EXPECT_EQ(PlayerData().showDiskFullPopup, c.full) << c.name;
    EXPECT_EQ(PlayerData().diskFullPath, c.full ? "/save/x.glmx" : "") << c.name;
    // A warning is expected for every case, and an error log is required as well when the failure
    // is not a full disk.
    EXPECT_GE(capture.Count(engine::LogLevel::Warning), 1) << c.name;
    if (!c.full) {
      EXPECT_GE(capture.Count(engine::LogLevel::Error), 1) << c.name;  // logged as an exception
    }
  }
}

TEST_F(DiskFull, PopupOncePerSession) {
  std::vector<std::string> shown;
  UserDataServices::Edit([&](auto& s) {
    s.showAlert = [&](const std::string& h, const std::string& b) { shown.push_back(h + "|" + b); };
  });
  // With no disk-full error recorded yet, the call shows nothing.
  PlayerData().ShowDiskFullIfNeeded();
  EXPECT_TRUE(shown.empty());
  PathUtil::HandleIOException(Make(IOError("w", ENOSPC)), "/p");
  PlayerData().ShowDiskFullIfNeeded();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "General/DiskFullHeader|General/DiskFull");
  // Showing the alert clears the flag. The same error is then raised again, and the second call
  // still adds no alert, because the session has had its one.
  EXPECT_FALSE(PlayerData().showDiskFullPopup);
  PathUtil::HandleIOException(Make(IOError("w", ENOSPC)), "/p");
  PlayerData().ShowDiskFullIfNeeded();
  EXPECT_EQ(shown.size(), 1u);
  // The hook refers to the local list of shown alerts, so it is removed before that list goes out
  // of scope.
  UserDataServices::Edit([](auto& s) { s.showAlert = nullptr; });
}
