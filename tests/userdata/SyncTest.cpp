// The registry against a backend on loopback: the shared pull, the upload batches, out-of-date
// answers, failures, the device clock, unreadable files recovered from the server, and the
// account change.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shared/FreshUserData.h"
#include "FakeUserDataBackend.h"
#include "UserDataFixture.h"
#include "core/Log.h"
#include "foundation/build/BuildInfo.h"
#include "shared/Pump.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/ZoneProgress.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/League.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/StoreInfo.h"
#include "userdata/UserDataUploader.h"

namespace fs = std::filesystem;
namespace UD = ZarnNet::Glimra::UserData;
using udtest::DeviceMillis;

namespace {

// These request paths are the keys under which the fake backend counts requests and arms failures.
constexpr const char* kPull = "glimra/getuserdataupdates";
constexpr const char* kUpload = "glimra/setuserdata";

// Drives the player data registry and its uploader against a fake backend on loopback. A test
// usually stores server copies with Put, signs in, loads everything, then changes sections and
// pumps frames until the uploader is idle. Request counts show whether pulls and uploads were
// shared or held back, and the savedTime values show which copy won. Time is the adjustable
// DeviceMillis(), so two-minute waits cost nothing.
class Sync : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    // A port of 0 in the address means that none could be bound. The skip returns from SetUp
    // before the backend address is set, and the test body does not run.
    if (backend_.url().find(":0/") != std::string::npos) GTEST_SKIP() << "no loopback port";
    engine::Application::SetBackendUrl(backend_.url());
  }
  // Frames until the uploader has nothing queued and nothing in flight.
  static bool Uploaded() {
    // An idle uploader does not mean a successful upload: a failed or out-of-date batch also
    // leaves the queue empty. Tests that care about the outcome check isSynchronised() or the
    // backend's own copy as well.
    auto& uploader = PlayerData().userDataUploader();
    return testkit::Pump([&] { return !uploader.isUploading() && uploader.fieldsToUpload().empty(); });
  }
  // The label names the same backend account that Put and Sections use, so server data can be
  // prepared before anyone signs in.
  void SignIn(const std::string& label) {
    const auto [id, password] = backend_.Account(label);
    ZarnNet::Net().credential =
        std::make_shared<ZarnNet::Credential>(id, label, password, ZarnNet::Authentication::User);
  }
  // True means that the load has finished, not that the server answered: a failed pull also ends
  // in Done, with the local records in place.
  static bool PumpLoadAll() {
    bool done = false;
    PlayerData().DownloadAll().Done([&] { done = true; });
    return testkit::Pump([&] { return done; });
  }
  udtest::FakeUserDataBackend backend_;
};

}  // namespace

TEST_F(Sync, AtStartUpAllSectionsShareOnePullAndTakeTheirEntries) {
  backend_.Put("u1", "Settings+Data", R"({"graphicsTrackDetails":2})", 5000);
  // The number in the id counts from zero, so Data000004 belongs to careerZoneProgress[4], which
  // holds zone number 5.
  backend_.Put("u1", "ZoneProgress+Data000004", R"({"zoneNumber":5})", 6000);
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  EXPECT_EQ(backend_.Count(kPull), 1);
  EXPECT_EQ(PlayerData().settings.data.graphicsTrackDetails, 2);
  EXPECT_EQ(PlayerData().settings.savedTime, 5000);
  EXPECT_TRUE(PlayerData().settings.isSynchronised());
  EXPECT_EQ(PlayerData().careerZoneProgress[4].savedTime, 6000);
  // The server had entries for two sections only, yet the sections it knows nothing about must
  // count as loaded too.
  for (auto* s : PlayerData().allUserData()) EXPECT_TRUE(s->isLoaded) << s->GetUserDataId();
  EXPECT_GT(PlayerData().timestamp, 0);
  Settle();
  const auto manifest = ReadJson(UserDataManager::manifestSavePath().unsafePath());
  EXPECT_EQ(manifest["timestamp"], PlayerData().timestamp);
  EXPECT_NE(FileOf(PlayerData().settings).find("/" + backend_.UserId("u1") + "/Data/"), std::string::npos);

  // A second load within two minutes pulls nothing.
  DeviceMillis() += 60'000;
  ASSERT_TRUE(PumpLoadAll());
  EXPECT_EQ(backend_.Count(kPull), 1);
}

TEST_F(Sync, ASectionSavedTwiceGoesOutOnceWithTheLaterValue) {
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  auto& s = PlayerData().settings;
  s.data.graphicsTrackDetails = 1;
  s.Save();
  // Moves the clock so that the two saves get different times. The comparison with s.savedTime
  // below then shows that the later one was sent.
  DeviceMillis() += 10;
  s.data.graphicsTrackDetails = 2;
  s.Save();
  ASSERT_TRUE(Uploaded());
  // Both saves happen before a frame is pumped, so the section is queued once and its value goes
  // out in a single batch.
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
  auto& s = PlayerData().stats;
  // The server copy is dated 1'000'000 ms ahead of the device clock, so the save that follows is
  // older and the backend answers that it is out of date.
  backend_.Put("u1", "Stats+Data", R"({"currentGameVersion":"other"})", DeviceMillis() + 1'000'000);
  s.data.currentGameVersion = "mine";
  s.Save();
  ASSERT_TRUE(Uploaded());
  // The clock has not moved since the last pull, so only the out-of-date answer can have made a
  // new one due.
  EXPECT_TRUE(PlayerData().IsPullDue());
  ASSERT_TRUE(PumpLoadAll());
  EXPECT_EQ(backend_.Count(kPull), 2);
  // The newer server copy wins, and the local value "mine" is given up.
  EXPECT_EQ(s.data.currentGameVersion, "other");
  EXPECT_TRUE(s.isSynchronised());
}

TEST_F(Sync, AFailedBatchWaitsForTheNextChange) {
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  engine::LogCapture log;
  // Fails the next upload request only, so the later upload in this test goes through.
  backend_.FailNext(kUpload, "storage offline");
  PlayerData().settings.data.graphicsTrackDetails = 4;
  PlayerData().settings.Save();
  // The failed batch leaves the queue, which is why this wait ends although nothing was stored.
  ASSERT_TRUE(Uploaded());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed Batch-upload userdata:\n"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Settings+Data\n"));
  EXPECT_FALSE(PlayerData().settings.isSynchronised());
  engine::Engine::StepFrames(30);
  EXPECT_EQ(backend_.Count(kUpload), 1) << "no retry by itself";
  PlayerData().settings.Save();  // unchanged: still nothing
  engine::Engine::StepFrames(5);
  EXPECT_EQ(backend_.Count(kUpload), 1);
  // A changed value queues the section again, which raises the upload count from 1 to 2.
  PlayerData().settings.data.graphicsTrackDetails = 5;
  PlayerData().settings.Save();
  ASSERT_TRUE(Uploaded());
  EXPECT_EQ(backend_.Count(kUpload), 2);
  EXPECT_TRUE(PlayerData().settings.isSynchronised());
  // The main menu's UploadUserData queues what is still unsynchronised.
  PlayerData().UploadUserData();
  EXPECT_TRUE(PlayerData().userDataUploader().fieldsToUpload().empty());
}

TEST_F(Sync, APullIsDueAfterTwoMinutesOrWhenTheClockWentBack) {
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  EXPECT_FALSE(PlayerData().IsPullDue());
  DeviceMillis() += 119'000;
  EXPECT_FALSE(PlayerData().IsPullDue());
  DeviceMillis() += 2'000;
  EXPECT_TRUE(PlayerData().IsPullDue());
  // The clock stood 121'000 ms after the pull, so taking off 126'000 puts it 5'000 ms before it.
  // Without the rule for a clock set back, the negative distance would hold off pulls until the
  // clock had caught up.
  DeviceMillis() -= 121'000 + 5'000;  // set back behind the last pull
  EXPECT_TRUE(PlayerData().IsPullDue());
  // By the clock a pull is still due here, so the false answer comes from this flag alone.
  ZarnNet::Net().isSyncingAllowed = false;  // a race is running
  EXPECT_FALSE(PlayerData().IsPullDue());
}

TEST_F(Sync, AFailedPullLeavesTheLocalRecords) {
  backend_.FailNext(kPull, "busy");
  engine::LogCapture log;
  const std::string file = GamePaths::GetUserSavePath(backend_.UserId("u1"))
                               .AppendDir("Data")
                               .WithFileName("Unencrypted-Nitro+Data.glmx")
                               .unsafePath();
  // Written before the load, so the section can only get its savedTime of 4 from this file, the
  // pull having failed. That time is later than syncedTime 3, which marks a change not yet
  // synchronised.
  WriteText(file, R"({"savedValue": "{}", "syncedTime": 3, "savedTime": 4})");
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "busy"));
  EXPECT_EQ(PlayerData().nitro.savedTime, 4);
  EXPECT_TRUE(PlayerData().didLoadAll);
  EXPECT_TRUE(PlayerData().IsPullDue()) << "the failure did not move the last pull";
}

TEST_F(Sync, AnUnreadableFileTakesTheServersCopyBackWhateverItsTime) {
  backend_.Put("u1", "Settings+Data", R"({"graphicsTrackDetails":2})", 1000);
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  Settle();
  const std::string path = FileOf(PlayerData().settings);
  // The file breaks (a half-written disk block, say); the manifest says everything was pulled.
  WriteText(path, "\x01\x02garbage");
  // Drops the sections held in memory, so the next load has to read the broken file.
  glimra::testkit::FreshUserData();
  // Ten seconds is far less than the two minutes after which time alone makes a pull due.
  DeviceMillis() += 10'000;
  ASSERT_TRUE(PumpLoadAll());
  auto& s = PlayerData().settings;
  EXPECT_EQ(s.data.graphicsTrackDetails, 2);
  EXPECT_EQ(s.savedTime, 1000);
  EXPECT_FALSE(s.awaitingServerCopy);
  // The unreadable content is kept beside the original under a new name, so writing the recovered
  // copy does not destroy it.
  EXPECT_TRUE(fs::exists(path + ".corrupt"));
  Settle();
  EXPECT_EQ(ReadJson(path)["savedValue"], R"({"graphicsTrackDetails":2})");
  // The wait is also recorded in the manifest, so it has to disappear there once the copy has
  // arrived. Otherwise the next start would go on waiting for it.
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
  auto& s = PlayerData().league;
  // The pull brought no League+Data entry, which ends the wait as well. If the flag stayed set,
  // the section would keep waiting for a copy that does not exist.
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
  // Gives the signed-out player a value that the account does not have, so the replacement further
  // down can be seen.
  PlayerData().stats.data.currentGameVersion = "local";
  PlayerData().stats.Save();
  Settle();
  SignIn("u2");
  std::shared_ptr<ZarnNet::API::GetUserDataUpdatesResponse> answer;
  PlayerData().ForceDownloadAll().Done([&](const auto& a) { answer = a; });
  ASSERT_TRUE(testkit::Pump([&] { return answer != nullptr; }));
  EXPECT_EQ(PlayerData().settings.savedTime, 0) << "the forced pull is not applied by itself";
  // Applying the answer is a separate step, so the caller can decide about the switch while the
  // local sections are still intact.
  PlayerData().AdoptAccountData(*answer);
  EXPECT_EQ(PlayerData().settings.data.graphicsTrackDetails, 1);
  EXPECT_EQ(PlayerData().equipment.savedTime, 7000);
  // The account has no Stats+Data, so the section falls back to its default, the current build's
  // version, and "local" does not carry over into the account.
  EXPECT_EQ(PlayerData().stats.data.currentGameVersion, ZarnothUtils::BuildInfo::versionAndBuild());
  EXPECT_EQ(PlayerData().timestamp, answer->timestamp);
  Settle();
  EXPECT_TRUE(fs::exists(FileOf(PlayerData().equipment)));
  EXPECT_FALSE(fs::exists(FileOf(PlayerData().nitro))) << "what the account lacks has no file";
}

TEST_F(Sync, ASectionAskedForPullsWhenDueOrForcedAndSharesTheRequest) {
  SignIn("u1");
  ASSERT_TRUE(PumpLoadAll());
  ASSERT_EQ(backend_.Count(kPull), 1);
  auto& store = PlayerData().storeInfo;
  // Generic because the sections are of different types. It waits for the promise, which resolves
  // whether or not a request was sent.
  auto ask = [](auto& section, bool force) {
    bool done = false;
    section.Download(force).Done([&] { done = true; });
    return testkit::Pump([&] { return done; });
  };
  ASSERT_TRUE(ask(store, false));
  EXPECT_EQ(backend_.Count(kPull), 1) << "the last pull is recent";
  backend_.Put("u1", "Profile+Data", "{}", DeviceMillis() + 10);
  // The last pull is still recent, so only the force argument makes this one go out, and the count
  // rises from 1 to 2.
  ASSERT_TRUE(ask(PlayerData().profile, true));
  EXPECT_EQ(backend_.Count(kPull), 2);
  EXPECT_EQ(PlayerData().profile.savedTime, DeviceMillis() + 10);
  // Two sections asking together while a pull is due share one request.
  DeviceMillis() += 121'000;
  // Both promises must resolve although the count only goes from 2 to 3, so the one answer has to
  // serve every section that asked.
  int resolved = 0;
  store.Download().Done([&] { ++resolved; });
  PlayerData().nitro.Download().Done([&] { ++resolved; });
  ASSERT_TRUE(testkit::Pump([&] { return resolved == 2; }));
  EXPECT_EQ(backend_.Count(kPull), 3);
}
