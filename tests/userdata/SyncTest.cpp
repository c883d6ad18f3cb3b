// The registry against a backend on loopback: the shared pull, the upload batches, out-of-date
// answers, failures, the device clock, unreadable files recovered from the server, and the
// account change.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FakeUserDataBackend.h"
#include "UserDataFixture.h"
#include "engine/Log.h"
#include "shared/Pump.h"

namespace fs = std::filesystem;
namespace UD = ZarnNet::Glimra::UserData;
using udtest::DeviceMillis;

namespace {

constexpr const char* kPull = "glimra/getuserdataupdates";
constexpr const char* kUpload = "glimra/setuserdata";

class Sync : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    if (backend_.url().find(":0/") != std::string::npos) GTEST_SKIP() << "no loopback port";
    engine::Application::SetBackendUrl(backend_.url());
  }
  // Frames until the uploader has nothing queued and nothing in flight.
  static bool Uploaded() {
    auto& uploader = UserDataManager::userDataUploader();
    return testkit::Pump([&] { return !uploader.isUploading() && uploader.fieldsToUpload().empty(); });
  }
  void SignIn(const std::string& label) {
    const auto [id, password] = backend_.Account(label);
    ZarnNet::GlobalSettings::credential =
        std::make_shared<ZarnNet::Credential>(id, label, password, ZarnNet::Authentication::User);
  }
  static bool PumpLoadAll() {
    bool done = false;
    UserDataManager::DownloadAll().Done([&] { done = true; });
    return testkit::Pump([&] { return done; });
  }
  udtest::FakeUserDataBackend backend_;
};

}  // namespace

TEST_F(Sync, AtStartUpAllSectionsShareOnePullAndTakeTheirEntries) {
  backend_.Put("u1", "Settings+Data", R"({"graphicsTrackDetails":2})", 5000);
  backend_.Put("u1", "ZoneProgress+Data000004", R"({"zoneNumber":5})", 6000);
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  EXPECT_EQ(backend_.Count(kPull), 1);
  EXPECT_EQ(UserDataManager::settings.data.graphicsTrackDetails, 2);
  EXPECT_EQ(UserDataManager::settings.savedTime, 5000);
  EXPECT_TRUE(UserDataManager::settings.isSynchronised());
  EXPECT_EQ(UserDataManager::careerZoneProgress[4].savedTime, 6000);
  for (auto* s : UserDataManager::allUserData()) EXPECT_TRUE(s->isLoaded) << s->GetUserDataId();
  EXPECT_GT(UserDataManager::timestamp, 0);
  Settle();
  const auto manifest = ReadJson(UserDataManager::manifestSavePath().unsafePath());
  EXPECT_EQ(manifest["timestamp"], UserDataManager::timestamp);
  EXPECT_NE(FileOf(UserDataManager::settings).find("/" + backend_.UserId("u1") + "/Data/"), std::string::npos);

  // A second load within two minutes pulls nothing.
  DeviceMillis() += 60'000;
  ASSERT_TRUE(PumpLoadAll());
  EXPECT_EQ(backend_.Count(kPull), 1);
}

TEST_F(Sync, ASectionSavedTwiceGoesOutOnceWithTheLaterValue) {
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  auto& s = UserDataManager::settings;
  s.data.graphicsTrackDetails = 1;
  s.Save();
  DeviceMillis() += 10;
  s.data.graphicsTrackDetails = 2;
  s.Save();
  ASSERT_TRUE(Uploaded());
  EXPECT_EQ(backend_.Count(kUpload), 1);
  const auto stored = backend_.Sections("u1");
  ASSERT_EQ(stored.count("Settings+Data"), 1u);
  EXPECT_EQ(stored.at("Settings+Data").value, *s.savedValue);
  EXPECT_EQ(stored.at("Settings+Data").savedTime, s.savedTime);
  EXPECT_TRUE(s.isSynchronised());
  Settle();
  EXPECT_EQ(ReadJson(FileOf(s))["syncedTime"], s.savedTime) << "the synced time is written down";
}

TEST_F(Sync, AnOutOfDateAnswerMakesTheNextLoadPullAtOnce) {
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  ASSERT_EQ(backend_.Count(kPull), 1);
  // Another device stored a newer copy after this one's last pull.
  auto& s = UserDataManager::stats;
  backend_.Put("u1", "Stats+Data", R"({"currentGameVersion":"other"})", DeviceMillis() + 1'000'000);
  s.data.currentGameVersion = "mine";
  s.Save();
  ASSERT_TRUE(Uploaded());
  EXPECT_TRUE(UserDataManager::IsPullDue());
  ASSERT_TRUE(PumpLoadAll());
  EXPECT_EQ(backend_.Count(kPull), 2);
  EXPECT_EQ(s.data.currentGameVersion, "other");
  EXPECT_TRUE(s.isSynchronised());
}

TEST_F(Sync, AFailedBatchWaitsForTheNextChange) {
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  engine::LogCapture log;
  backend_.FailNext(kUpload, "storage offline");
  UserDataManager::settings.data.graphicsTrackDetails = 4;
  UserDataManager::settings.Save();
  ASSERT_TRUE(Uploaded());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed Batch-upload userdata:\n"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Settings+Data\n"));
  EXPECT_FALSE(UserDataManager::settings.isSynchronised());
  engine::Engine::StepFrames(30);
  EXPECT_EQ(backend_.Count(kUpload), 1) << "no retry by itself";
  UserDataManager::settings.Save();  // unchanged: still nothing
  engine::Engine::StepFrames(5);
  EXPECT_EQ(backend_.Count(kUpload), 1);
  UserDataManager::settings.data.graphicsTrackDetails = 5;
  UserDataManager::settings.Save();
  ASSERT_TRUE(Uploaded());
  EXPECT_EQ(backend_.Count(kUpload), 2);
  EXPECT_TRUE(UserDataManager::settings.isSynchronised());
  // The main menu's UploadUserData queues what is still unsynchronised.
  UserDataManager::UploadUserData();
  EXPECT_TRUE(UserDataManager::userDataUploader().fieldsToUpload().empty());
}

TEST_F(Sync, APullIsDueAfterTwoMinutesOrWhenTheClockWentBack) {
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  EXPECT_FALSE(UserDataManager::IsPullDue());
  DeviceMillis() += 119'000;
  EXPECT_FALSE(UserDataManager::IsPullDue());
  DeviceMillis() += 2'000;
  EXPECT_TRUE(UserDataManager::IsPullDue());
  DeviceMillis() -= 121'000 + 5'000;  // set back behind the last pull
  EXPECT_TRUE(UserDataManager::IsPullDue());
  ZarnNet::GlobalSettings::isSyncingAllowed = false;  // a race is running
  EXPECT_FALSE(UserDataManager::IsPullDue());
}

TEST_F(Sync, AFailedPullLeavesTheLocalRecords) {
  backend_.FailNext(kPull, "busy");
  engine::LogCapture log;
  const std::string file = GamePaths::GetUserSavePath(backend_.UserId("u1")).AppendDir("Data").WithFileName("Unencrypted-Nitro+Data.glmx").unsafePath();
  WriteText(file, R"({"savedValue": "{}", "syncedTime": 3, "savedTime": 4})");
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "busy"));
  EXPECT_EQ(UserDataManager::nitro.savedTime, 4);
  EXPECT_TRUE(UserDataManager::didLoadAll);
  EXPECT_TRUE(UserDataManager::IsPullDue()) << "the failure did not move the last pull";
}

TEST_F(Sync, AnUnreadableFileTakesTheServersCopyBackWhateverItsTime) {
  backend_.Put("u1", "Settings+Data", R"({"graphicsTrackDetails":2})", 1000);
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  Settle();
  const std::string path = FileOf(UserDataManager::settings);
  // The file breaks (a half-written disk block, say); the manifest says everything was pulled.
  WriteText(path, "\x01\x02garbage");
  UserDataManager::ResetForTests();
  DeviceMillis() += 10'000;
  ASSERT_TRUE(PumpLoadAll());
  auto& s = UserDataManager::settings;
  EXPECT_EQ(s.data.graphicsTrackDetails, 2);
  EXPECT_EQ(s.savedTime, 1000);
  EXPECT_FALSE(s.awaitingServerCopy);
  EXPECT_TRUE(fs::exists(path + ".corrupt"));
  Settle();
  EXPECT_EQ(ReadJson(path)["savedValue"], R"({"graphicsTrackDetails":2})");
  EXPECT_FALSE(ReadJson(UserDataManager::manifestSavePath().unsafePath()).contains("awaitingServerCopy"));
  // Nothing older went up in between, and the next change uploads as usual.
  EXPECT_EQ(backend_.Sections("u1").at("Settings+Data").savedTime, 1000);
  s.data.graphicsTrackDetails = 3;
  s.Save();
  ASSERT_TRUE(Uploaded());
  EXPECT_EQ(backend_.Sections("u1").at("Settings+Data").value, *s.savedValue);
}

TEST_F(Sync, AnUnreadableFileTheServerNeverHadUploadsTheLocalValue) {
  SignIn("u1");
  const std::string path = GamePaths::userData().WithFileName("Unencrypted-League+Data.glmx").unsafePath();
  WriteText(path, "not json");
  ASSERT_TRUE(PumpLoadAll());
  auto& s = UserDataManager::league;
  EXPECT_FALSE(s.awaitingServerCopy);
  s.Save();
  ASSERT_TRUE(Uploaded());
  EXPECT_EQ(backend_.Sections("u1").count("League+Data"), 1u);
  EXPECT_TRUE(fs::exists(path + ".corrupt"));
}

TEST_F(Sync, SigningInToAnExistingAccountReplacesTheLocalSections) {
  backend_.Put("u2", "Equipment+Data", "{}", 7000);
  backend_.Put("u2", "Settings+Data", R"({"graphicsTrackDetails":1})", 7100);
  ASSERT_TRUE(PumpLoadAll());  // signed out
  UserDataManager::stats.data.currentGameVersion = "local";
  UserDataManager::stats.Save();
  Settle();
  SignIn("u2");
  std::shared_ptr<ZarnNet::API::GetUserDataUpdatesResponse> answer;
  UserDataManager::ForceDownloadAll().Done([&](const auto& a) { answer = a; });
  ASSERT_TRUE(testkit::Pump([&] { return answer != nullptr; }));
  EXPECT_EQ(UserDataManager::settings.savedTime, 0) << "the forced pull is not applied by itself";
  UserDataManager::AdoptAccountData(*answer);
  EXPECT_EQ(UserDataManager::settings.data.graphicsTrackDetails, 1);
  EXPECT_EQ(UserDataManager::equipment.savedTime, 7000);
  EXPECT_EQ(UserDataManager::stats.data.currentGameVersion, ZarnNet::GlobalSettings::gameVersion);
  EXPECT_EQ(UserDataManager::timestamp, answer->timestamp);
  Settle();
  EXPECT_TRUE(fs::exists(FileOf(UserDataManager::equipment)));
  EXPECT_FALSE(fs::exists(FileOf(UserDataManager::nitro))) << "what the account lacks has no file";
}

TEST_F(Sync, ASectionAskedForPullsWhenDueOrForcedAndSharesTheRequest) {
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  ASSERT_EQ(backend_.Count(kPull), 1);
  auto& store = UserDataManager::storeInfo;
  auto ask = [](auto& section, bool force) {
    bool done = false;
    section.Download(force).Done([&] { done = true; });
    return testkit::Pump([&] { return done; });
  };
  ASSERT_TRUE(ask(store, false));
  EXPECT_EQ(backend_.Count(kPull), 1) << "the last pull is recent";
  backend_.Put("u1", "Profile+Data", "{}", DeviceMillis() + 10);
  ASSERT_TRUE(ask(UserDataManager::profile, true));
  EXPECT_EQ(backend_.Count(kPull), 2);
  EXPECT_EQ(UserDataManager::profile.savedTime, DeviceMillis() + 10);
  // Two sections asking together while a pull is due share one request.
  DeviceMillis() += 121'000;
  int resolved = 0;
  store.Download().Done([&] { ++resolved; });
  UserDataManager::nitro.Download().Done([&] { ++resolved; });
  ASSERT_TRUE(testkit::Pump([&] { return resolved == 2; }));
  EXPECT_EQ(backend_.Count(kPull), 3);
}
