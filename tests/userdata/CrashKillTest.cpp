// A process killed at any moment while it saves sections every frame leaves only whole files:
// each parses with its three members in order, its value reads as its record and belongs with
// its saved time, and the next start loads every section without moving a file aside. The child
// kills itself at chosen points of its writes (before one, half way through, after one), so the
// rounds cover the same moments however fast the machine is.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>

#include "shared/FreshUserData.h"
#include "UserDataFixture.h"
#include "foundation/files/FileUtil.h"
#include "userdata/MyUserDataBlob.inl"
#include "userdata/MyUserData.h"
#include "userdata/sections/ZoneProgress.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/Teams.h"

namespace fs = std::filesystem;
namespace UD = ZarnNet::Glimra::UserData;
using udtest::DeviceMillis;
using ZarnothUtils::FileSaver;

namespace {

constexpr int64_t kBase = 1'700'000'000'000;

enum class KillPoint { BeforeWrite, HalfWritten, AfterWrite };

// The child: loads, then saves changed records in several sections and the manifest every frame,
// each value and its saved time taken from one counter, until its `killAt`th file write, where it
// kills itself at `point`. Never returns.
[[noreturn]] void SaveUntilKilled(int killAt, KillPoint point) {
  const int devNull = ::open("/dev/null", O_WRONLY);
  ::dup2(devNull, STDOUT_FILENO);
  ::dup2(devNull, STDERR_FILENO);
  glimra::testkit::FreshUserData();
  DeviceMillis() = kBase;
  bool loaded = false;
  PlayerData().DownloadAll().Done([&] { loaded = true; });
  if (!engine::Engine::StepUntil([&] { return loaded; }, 600)) ::_exit(3);
  ZarnothUtils::FoundationServices::Edit([&](auto& s) {
    s.writeFile = [killAt, point, writes = 0](const std::string& path, std::span<const uint8_t> bytes,
                                              bool durable) mutable {
      if (++writes == killAt) {
        if (point == KillPoint::HalfWritten) FileSaver::DefaultWriteFile(path, bytes.first(bytes.size() / 2), durable);
        if (point == KillPoint::AfterWrite) FileSaver::DefaultWriteFile(path, bytes, durable);
        ::kill(::getpid(), SIGKILL);
      }
      FileSaver::DefaultWriteFile(path, bytes, durable);
    };
  });
  PlayerData().timestamp = 0;
  int64_t counter = 0;
  for (auto* s : PlayerData().allUserData()) counter = std::max(counter, s->savedTime - kBase);
  for (int frame = 0; frame < 100'000; ++frame) {
    ++counter;
    DeviceMillis() = kBase + counter;
    PlayerData().settings.data.graphicsTrackDetails = static_cast<int32_t>(counter);
    PlayerData().settings.Save();
    PlayerData().stats.data.currentGameVersion = std::to_string(counter);
    PlayerData().stats.Save();
    PlayerData().teams.data.teamId = "team-" + std::to_string(counter);
    PlayerData().teams.Save();
    for (auto& zone : PlayerData().careerZoneProgress) {
      zone.data.zoneNumber = static_cast<int32_t>(counter);
      zone.Save();
    }
    // The manifest is written too, but its timestamp must not choose the saved times here.
    PlayerData().timestamp = counter;
    PlayerData().WriteManifest();
    PlayerData().timestamp = 0;
    engine::Engine::StepFrame();
  }
  ::_exit(5);  // never reached the chosen write
}

// The counter a section's value was made from, read through the section's own record type.
int64_t CounterOf(const std::string& id, const std::string& text) {
  const auto j = nlohmann::ordered_json::parse(text);
  if (id == "Settings+Data") return j.get<UD::Settings>().graphicsTrackDetails;
  if (id == "Stats+Data") return std::stoll(j.get<UD::Stats>().currentGameVersion);
  if (id == "Teams+Data") return std::stoll(j.get<UD::Teams>().teamId.str().substr(5));
  if (id.rfind("ZoneProgress+Data", 0) == 0) return j.get<UD::ZoneProgress>().zoneNumber;
  return -1;
}

class CrashKill : public udtest::UserDataTest {};

}  // namespace

TEST_F(CrashKill, FilesStayWholeWhateverMomentTheProcessDies) {
  const fs::path data = GamePaths::userData().unsafePath();
  // Each round's child goes on from the files the one before left: the kills fall on writes
  // spread over many frames, each at all three points.
  constexpr KillPoint kPoints[] = {KillPoint::BeforeWrite, KillPoint::HalfWritten, KillPoint::AfterWrite};
  for (int round = 0; round < 90; ++round) {
    const int killAt = 20 + (round / 3) * 7;
    const KillPoint point = kPoints[round % 3];
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveUntilKilled(killAt, point);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself in round " << round << " (status " << status << ")";

    int filesChecked = 0;
    for (const auto& entry : fs::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      if (name.size() < 5 || name.substr(name.size() - 5) != ".glmx") continue;  // the saver's temporary files
      const auto file = ReadJson(entry.path().string());
      ++filesChecked;
      std::vector<std::string> keys;
      for (auto it = file.begin(); it != file.end(); ++it) keys.push_back(it.key());
      if (name == UserDataManager::kManifestFileName) {
        EXPECT_TRUE(file["timestamp"].is_number_integer()) << name;
        continue;
      }
      ASSERT_EQ(keys, (std::vector<std::string>{"savedValue", "syncedTime", "savedTime"}))
          << name << " round " << round;
      const std::string id = name.substr(std::string("Unencrypted-").size(), name.size() - 5 - 12);
      const int64_t counter = CounterOf(id, file["savedValue"].get<std::string>());
      if (counter >= 0) {
        EXPECT_EQ(kBase + counter, file["savedTime"].get<int64_t>()) << name << " round " << round;
      }
    }
    EXPECT_GT(filesChecked, 1) << "round " << round << ": the sections' files are gone";
  }

  glimra::testkit::FreshUserData();
  ASSERT_TRUE(LoadAll());
  for (auto* s : PlayerData().allUserData()) {
    EXPECT_TRUE(s->isLoaded) << s->GetUserDataId();
    EXPECT_FALSE(s->awaitingServerCopy) << s->GetUserDataId();
  }
  EXPECT_GT(PlayerData().settings.savedTime, kBase);
  for (const auto& entry : fs::directory_iterator(data))
    EXPECT_NE(entry.path().extension(), ".corrupt") << entry.path();
}
