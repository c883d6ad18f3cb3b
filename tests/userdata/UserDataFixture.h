/*
 * Gives each test a registry cut off from the real data and from the tests before it. SetUp points
 * the paths into a temporary folder, restarts the fake clock and wires the service hooks to
 * PlayerData(); TearDown undoes this. The engine, the paths, the hooks and the clock are global,
 * so whatever SetUp changes must be put back or it leaks into the next test. Work runs on engine
 * frames: a test starts it, steps with LoadAll or Settle, and only then reads files.
 */
#pragma once
// A clean registry per test: its own data folder, a fake device clock, no server time, signed
// out, the pulled answers wired to the registry, and helpers to load, sign in and read files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "shared/FreshNet.h"
#include "shared/FreshUserData.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "foundation/FoundationServices.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/TimeUtil.h"
#include "net/Credential.h"
#include "net/FoundationHooks.h"
#include "net/NetObjects.h"
#include "net/NetServices.h"
#include "net/WebRequest.h"
#include "net/ZNRequestHandler.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "shared/TempDir.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/UserDataServices.h"

namespace udtest {

// The device clock the tests move by hand (server milliseconds).
inline int64_t& DeviceMillis() {
  // The static inside an inline function is one object for the whole program, so every test file
  // moves the same clock; SetUp sets it back to this start value.
  static int64_t ms = 1'700'000'000'000;
  return ms;
}
inline ZarnothUtils::DateTime FakeUtcNow() { return ZarnothUtils::TimeUtil::ServerMillisToDateTime(DeviceMillis()); }

class UserDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    // The old paths are noted before they are overwritten, since TearDown restores them from here.
    savedData_ = engine::Application::PersistentDataPath();
    savedBackend_ = engine::Application::BackendUrl();
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    engine::Application::SetTemporaryCachePath((dir_ / "cache").string());
    engine::Application::SetBackendUrl("");
    // The preferences are reloaded only after the paths have changed and cleared after that, so
    // the clearing follows the switch to the test's folder.
    engine::Preferences::Reload();
    engine::Preferences::DeleteAll();
    // GamePaths keeps values worked out earlier, so it has to be refreshed after each change of
    // the data path, here and in TearDown.
    GamePaths::RefreshFixed();
    glimra::testkit::FreshNet();
    ZarnothUtils::TimeUtil::ResetState();
    DeviceMillis() = 1'700'000'000'000;
    ZarnothUtils::DateTime::SetUtcNowSource(&FakeUtcNow);
    // The foundation hooks are filled from the net layer first; onDiskFull is set afterwards so
    // that the registry's own handler is the one that stays.
    ZarnothUtils::FoundationServices::Edit([](auto& s) {
      ZarnNet::FillFoundationServices(s);
      s.onDiskFull = PlayerData().DiskFullHandler();
    });
    ZarnNet::NetServices::Edit([](auto& s) { s.applyUserDataUpdates = PlayerData().UpdatesApplier(); });
    glimra::testkit::FreshUserData();
  }
  void TearDown() override {
    // The engine is reset first, before the hooks and paths that running work may still use are
    // taken away.
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
    // The hook leads into the registry, so it is cleared and not left for tests that do not use
    // this fixture.
    ZarnNet::NetServices::Edit([](auto& s) { s.applyUserDataUpdates = nullptr; });
    ZarnothUtils::FoundationServices::Install({});
    ZarnothUtils::DateTime::SetUtcNowSource(nullptr);
    ZarnothUtils::TimeUtil::ResetState();
    glimra::testkit::FreshNet();
    engine::Application::SetPersistentDataPath(savedData_);
    engine::Application::SetBackendUrl(savedBackend_);
    GamePaths::RefreshFixed();
    engine::Preferences::Reload();
  }

  // DownloadAll to its end; false when it did not resolve in time.
  static bool LoadAll(int maxFrames = 600) {
    // Only Done is listened to, so a rejected load and one that is too slow both come back as
    // false, after maxFrames frames.
    bool done = false;
    PlayerData().DownloadAll().Done([&] { done = true; });
    return engine::Engine::StepUntil([&] { return done; }, maxFrames);
  }
  // The credential is put in place directly, without a request. For "u1" the other fields become
  // "player-u1" and "pw-u1".
  static void SignIn(const std::string& userId) {
    ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>(userId, "player-" + userId, "pw-" + userId,
                                                                      ZarnNet::Authentication::User);
  }
  // Frames until every pending file write has landed.
  static void Settle() { engine::Engine::StepFrames(3); }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static nlohmann::ordered_json ReadJson(const std::string& path) {
    std::string text = ReadText(path);
    // A leading UTF-8 byte order mark is cut off so that the parser gets plain JSON text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return nlohmann::ordered_json::parse(text);
  }
  static void WriteText(const std::string& path, const std::string& text) {
    // The parent folders are created first, because an ofstream does not create them and would
    // fail silently.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string FileOf(const UserDataManager::SectionBase& s) { return s.savePath().unsafePath(); }

  // As a member the folder exists before SetUp runs and lasts until after TearDown, by which time
  // the paths no longer point into it.
  testkit::TempDir dir_{"userdata"};

 private:
  std::string savedData_, savedBackend_;
};

}  // namespace udtest
