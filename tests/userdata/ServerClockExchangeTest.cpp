// The clock against a real glimra-server on loopback, through the backend client.
#include <gtest/gtest.h>

#include "shared/FreshUserData.h"
#include "net/NetServices.h"
#include "shared/ServicesScope.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "foundation/FoundationServices.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "net/FoundationHooks.h"
#include "net/GlobalSettings.h"
#include "net/ZNRequestHandler.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "shared/TempDir.h"
#include "userdata/ServerClockHooks.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::GetServerTimeSpamProtected;
using ZarnothUtils::TimeUtil;

namespace {

// Runs the spam-protected server time request end to end: once against a server process that
// answers, once against an address where the connection fails. SetUp gives each test empty
// preferences, a reset clock and freshly filled service tables, and the test then picks the
// backend URL and pumps frames until its promise callbacks have run. TearDown clears the same
// global state again, because the clock, preferences and services are shared by the whole process.
class ServerClockExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    engine::Application::SetTemporaryCachePath((dir_ / "cache").string());
    engine::Preferences::Reload();
    engine::Preferences::DeleteAll();
    TimeUtil::ResetState();
    ZarnNet::NetServices::Edit([](auto& s) { ZarnNet::GlobalSettings::FillNetServices(s); });
    ZarnothUtils::FoundationServices::Edit([](auto& services) {
      ZarnNet::FillFoundationServices(services);
      // Assigned after the fill, so this recorder is the one in force whatever the fill put in the
      // field. The first test relies on it to write the install date into the settings.
      services.firstInstallDate = ZarnNet::Glimra::UserData::FirstInstallDateRecorder();
    });
  }
  void TearDown() override {
    engine::Engine::Reset();
    TimeUtil::ResetState();
    ZarnothUtils::FoundationServices::Install({});
    engine::Application::SetBackendUrl("");
    glimra::testkit::FreshUserData();
    engine::Preferences::DeleteAll();
  }
  testkit::TempDir dir_{"clock"};
  ServicesScope<ZarnNet::NetServices> netServices_;
};

}  // namespace

TEST_F(ServerClockExchange, AnswersSetTheClockAndTheFirstInstallDate) {
  testkit::ServerProcess server;
  // Port 0 stands for a server that did not start, so the test is skipped instead of failing.
  if (server.port() == 0) GTEST_SKIP() << "glimra-server is not built";
  engine::Application::SetBackendUrl(server.url());
  glimra::testkit::FreshUserData();
  // No load runs in this test, so the settings are marked as loaded by hand before the install
  // date is recorded in them.
  PlayerData().settings.isLoaded = true;
  PlayerData().didLoadAll = true;

  auto go = engine::GameObject::Create("asker");
  engine::Handle<engine::Component> a(go->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  engine::Handle<engine::Component> b(go->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  int resolved = 0;
  // Two different components ask before a frame is pumped, and both promises have to resolve, so
  // the count must reach 2.
  GetServerTimeSpamProtected::SendRequest(a).Done([&] { ++resolved; });
  GetServerTimeSpamProtected::SendRequest(b).Done([&] { ++resolved; });
  const DateTime before = DateTime::UtcNow();
  ASSERT_TRUE(testkit::Pump([&] { return resolved == 2; }));
  const DateTime after = DateTime::UtcNow();

  EXPECT_TRUE(TimeUtil::hasServerTime());
  // The server shares this machine's clock: its answer lies within the exchange, to the
  // millisecond the wire carries.
  const DateTime sample = TimeUtil::serverTimeSample();
  EXPECT_EQ(sample.Kind(), ZarnothUtils::DateTimeKind::Utc);
  // A tick is 100 ns, so 10000 ticks are one millisecond. A time of 5.7 ms cut to 5 ms lies 7000
  // ticks below the real one and still passes. Cutting can only lower the value, so the upper
  // bound needs no slack.
  EXPECT_GE(sample.Ticks(), before.Ticks() - 10000);
  EXPECT_LE(sample.Ticks(), after.Ticks());
  EXPECT_EQ(engine::Preferences::GetString(TimeUtil::kServerTimeSampleKey), sample.ToInvariantString());
  // Set from the server time of that first answer.
  EXPECT_EQ(PlayerData().settings.data.firstInstallDateUTC, sample.ToFileTimeUtc());
  // Saved once, with the date in its text.
  ASSERT_TRUE(PlayerData().settings.savedValue.has_value());
  // The file time is searched for as decimal digits in the saved text, which shows that the save
  // happened after the date was set and not before.
  EXPECT_NE(PlayerData().settings.savedValue->find(std::to_string(sample.ToFileTimeUtc())), std::string::npos);
}

TEST_F(ServerClockExchange, AnUnreachableBackendRejectsAndLeavesNothingPending) {
  // Nothing normally listens on port 1 of the loopback address, so the connection fails without
  // leaving the machine.
  engine::Application::SetBackendUrl("http://127.0.0.1:1/");
  auto go = engine::GameObject::Create("asker");
  engine::Handle<engine::Component> a(go->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  bool failed = false;
  GetServerTimeSpamProtected::SendRequest(a).Fail([&] { failed = true; });
  ASSERT_TRUE(testkit::Pump([&] { return failed; }));
  EXPECT_FALSE(TimeUtil::hasServerTime());
  // A request still marked as pending after the failure could hold back later ones, so the
  // rejection has to clear it too.
  EXPECT_FALSE(GetServerTimeSpamProtected::hasPendingRequest());
}
