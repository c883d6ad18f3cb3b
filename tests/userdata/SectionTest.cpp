// A save section on its own: the file, the saved time, when a save writes and queues, the
// merge of a pulled copy, unreadable files, type tags, and the registry's list.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shared/FreshUserData.h"
#include "core/Log.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/files/FileUtil.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/util/Errors.h"
#include "UserDataFixture.h"
#include "userdata/MyUserDataBlob.inl"
#include "TestRecords.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/ZoneProgress.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/WalletCurrencies.h"
#include "userdata/sections/WalletGeneralItems.h"
#include "userdata/UserDataUploader.h"

namespace fs = std::filesystem;
namespace UD = ZarnNet::Glimra::UserData;
using udtest::DeviceMillis;
using ZarnNet::API::GetUserDataUpdatesResponse;

using udtest::FlipGoal;
using udtest::GoalBoard;

namespace {

// Runs each test on the shared user-data fixture with the goal types registered, which the
// type-tag test needs to read its tagged records.
class Section : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    udtest::RegisterGoalTypes();
  }
  void TearDown() override { UserDataTest::TearDown(); }
  // Builds a server answer that carries one section. The answer's own timestamp is 5 above the
  // field's stamp, so a section that took the wrong one of the two would show it in its times.
  static GetUserDataUpdatesResponse Answer(const std::string& id, const std::string& value, int64_t stamp) {
    GetUserDataUpdatesResponse answer;
    answer.fields[id] = {value, stamp};
    answer.timestamp = stamp + 5;
    return answer;
  }
};

}  // namespace

TEST_F(Section, TheRegistryListsThe33SectionsInOrderWithTheirKind) {
  // Each pair is the section id and whether the section is public. The id also names the file and
  // keys the server's fields, so a changed id would no longer find data stored under the old one.
  const std::vector<std::pair<std::string, bool>> expected = {{"Onboarding+Data", false},
                                                              {"Equipment+Data", true},
                                                              {"Deliveries+Data", true},
                                                              {"Career+Data", true},
                                                              {"ZoneProgress+Data000000", true},
                                                              {"ZoneProgress+Data000001", true},
                                                              {"ZoneProgress+Data000002", true},
                                                              {"ZoneProgress+Data000003", true},
                                                              {"ZoneProgress+Data000004", true},
                                                              {"ZoneProgress+Data000005", true},
                                                              {"Settings+Data", false},
                                                              {"Stats+Data", true},
                                                              {"Missions+Data", false},
                                                              {"PlayerProgression+Data", true},
                                                              {"StoreInfo+Data", false},
                                                              {"AdsInfo+Data", false},
                                                              {"Versus+Data", false},
                                                              {"Profile+Data", true},
                                                              {"RaceEvents+Data", false},
                                                              {"PlayerBuffsInfo+Data", false},
                                                              {"Achievements+Data", true},
                                                              {"Teams+Data", false},
                                                              {"EventsLog+Data", false},
                                                              {"WalletCurrencies+Data", false},
                                                              {"WalletGeneralItems+Data", false},
                                                              {"WalletSnowmobileDecals+Data", false},
                                                              {"WalletSnowmobileParts+Data", false},
                                                              {"WalletRiderGear+Data", false},
                                                              {"DrillyardInfo+Data", true},
                                                              {"League+Data", false},
                                                              {"DailyDash+Data", false},
                                                              {"Nitro+Data", false},
                                                              {"ModsUserData+Data", false}};
  const auto& all = PlayerData().allUserData();
  // Must stop the test on a mismatch, because the loop below indexes the expected list by the
  // position in the real one.
  ASSERT_EQ(all.size(), expected.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]->GetUserDataId(), expected[i].first) << i;
    EXPECT_EQ(all[i]->isPublic(), expected[i].second) << expected[i].first;
    // Looking up by id must give the very object in the list, not a copy, or changes made through
    // one would be missed by the other.
    EXPECT_EQ(PlayerData().Find(expected[i].first), all[i]);
  }
  for (int i = 0; i < UD::kCareerZoneCount; ++i) {
    // Zone numbers count from 1 while the array and the ids count from 0: careerZoneProgress[3]
    // has the id ending in 000003 and zone number 4.
    EXPECT_EQ(PlayerData().careerZoneProgress[i].data.zoneNumber, i + 1);
    EXPECT_EQ(&PlayerData().Get<UD::ZoneProgress>(i), &PlayerData().careerZoneProgress[i]);
  }
  EXPECT_EQ(&PlayerData().Get<UD::Settings>(), &PlayerData().settings);
  // This name is the one used in log messages; it shows the array index in brackets and differs
  // from the id used for the file.
  EXPECT_EQ(PlayerData().careerZoneProgress[3].userDataName(), "ZoneProgress[3]");
  EXPECT_EQ(fs::path(FileOf(PlayerData().careerZoneProgress[3])).filename(),
            "Unencrypted-ZoneProgress+Data000003.glmx");
}

// A fresh object put in place while a load runs stays untouched: the load finishes on its own.
TEST_F(Section, ALoadInFlightFinishesOnItsOwnObjectWhenAFreshOneReplacesIt) {
  // Holding a shared_ptr keeps the first manager alive after the replacement below, so its members
  // can still be inspected.
  const std::shared_ptr<UserDataManager> first = UserDataObjects::Get().userData;
  ASSERT_TRUE(first);
  bool done = false;
  first->DownloadAll().Done([&] { done = true; });
  // The load must still be running at this point, otherwise the replacement would not happen in
  // mid-flight and the test would prove nothing.
  EXPECT_FALSE(done);
  UserDataManager& fresh = glimra::testkit::FreshUserData();
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return done; }, 600));
  EXPECT_TRUE(first->didLoadAll);
  EXPECT_FALSE(fresh.didLoadAll);
  // None of the fresh object's sections may be marked by the old load, since a section marked as
  // loaded would pass the first check in Save.
  for (auto* s : fresh.allUserData()) EXPECT_FALSE(s->isLoaded) << s->GetUserDataId();
  EXPECT_EQ(&PlayerData(), &fresh);
}

TEST_F(Section, FirstStartLoadsEverythingFreshAndTheFirstSaveWritesTheFile) {
  ASSERT_TRUE(LoadAll());
  EXPECT_TRUE(PlayerData().didLoadAll);
  for (auto* s : PlayerData().allUserData()) {
    EXPECT_TRUE(s->isLoaded) << s->GetUserDataId();
    // Loaded does not mean stored: with no file to read, a section is ready for use but has no
    // saved text until its first save.
    EXPECT_FALSE(s->savedValue.has_value());
  }
  // A first start that finds nothing to record leaves no manifest behind.
  EXPECT_FALSE(fs::exists(UserDataManager::manifestSavePath().unsafePath()));

  auto& settings = PlayerData().settings;
  settings.data.graphicsTrackDetails = 2;
  settings.Save();
  Settle();
  const std::string path = FileOf(settings);
  // Without a signed-in user the files go to a folder of their own, apart from any account's data.
  EXPECT_NE(path.find("/not-logged-in/Data/Unencrypted-Settings+Data.glmx"), std::string::npos) << path;
  const std::string text = ReadText(path);
  const auto file = ReadJson(path);
  std::vector<std::string> keys;
  // Collects the keys in file order. Sorted keys would put savedTime before savedValue, so the
  // comparison below also pins the order of writing.
  for (auto it = file.begin(); it != file.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"savedValue", "syncedTime", "savedTime"}));
  EXPECT_EQ(file["savedValue"], settings.savedValue.value());
  // savedValue is a string that itself contains JSON, so the record needs a second parse after the
  // file's own.
  const auto record = nlohmann::ordered_json::parse(*settings.savedValue);
  EXPECT_EQ(record.begin().key(), "version");
  EXPECT_EQ(record["graphicsTrackDetails"], 2);
  EXPECT_FALSE(record.contains("currentGraphicsOptions")) << "the running device's entry is not written";
  EXPECT_EQ(file["savedTime"], DeviceMillis());
  // Zero means never synchronised; the saved time is ahead of it, which marks the change as still
  // to be uploaded.
  EXPECT_EQ(file["syncedTime"], 0);
  EXPECT_NE(text.find("\n\t\"savedValue\": "), std::string::npos) << "tab-indented";
}

TEST_F(Section, TheSavedTimeFollowsTheBestClockKnownAndNeverGoesBack) {
  ASSERT_TRUE(LoadAll());
  auto& s = PlayerData().settings;
  int details = 0;
  // Raises the value on every call so that the text differs each time; a save with an unchanged
  // text would keep the old saved time and prove nothing about the clock.
  auto saveChange = [&] {
    s.data.graphicsTrackDetails = ++details;
    s.Save();
    return s.savedTime;
  };
  // Neither server time nor manifest: the device clock.
  EXPECT_EQ(saveChange(), DeviceMillis());
  // A manifest timestamp and no server time: just after it.
  PlayerData().timestamp = DeviceMillis() + 50'000;
  // One millisecond past the manifest's timestamp makes the change strictly newer than what the
  // manifest describes.
  EXPECT_EQ(saveChange(), DeviceMillis() + 50'001);
  // The server clock when it is known.
  const int64_t server = DeviceMillis() + 900'000;
  ZarnothUtils::TimeUtil::UpdateServerTime(ZarnothUtils::TimeUtil::ServerMillisToDateTime(server));
  const int64_t withServer = saveChange();
  EXPECT_GE(withServer, server);
  // The server clock keeps running between the update and the save, so the result is checked
  // against a window of five seconds instead of one value.
  EXPECT_LT(withServer, server + 5'000);
  // A clock behind the section's own times still moves the saved time on, so the change is
  // never taken for synchronised.
  ZarnothUtils::TimeUtil::ResetState();
  PlayerData().timestamp = 0;
  // Equal times are what makes a section count as synchronised. Starting from that state, a saved
  // time that failed to move would leave the new change looking uploaded.
  s.syncedTime = s.savedTime;
  // Puts the device clock back an hour. With server time and manifest timestamp gone it is the
  // only clock left, and it lies behind the last saved time, so the save falls back to that time
  // plus 1.
  DeviceMillis() -= 3'600'000;
  const int64_t before = s.savedTime;
  EXPECT_EQ(saveChange(), before + 1);
  EXPECT_FALSE(s.isSynchronised());
}

TEST_F(Section, AnUnchangedTextWritesNothingAndQueuesNothing) {
  ASSERT_TRUE(LoadAll());
  SignIn("u1");
  // Without this the queue could be sent and emptied before the test counts its entries.
  ZarnNet::Net().isSyncingAllowed = false;  // the queue is held
  auto& s = PlayerData().stats;
  s.data.currentGameVersion = "1.0";
  s.Save();
  Settle();
  const int64_t saved = s.savedTime;
  ASSERT_EQ(PlayerData().userDataUploader().fieldsToUpload().size(), 1u);
  PlayerData().userDataUploader().ClearUploadQueue();
  // With the file deleted and the clock moved on, a second write or a new saved time could not go
  // unnoticed.
  fs::remove(FileOf(s));
  DeviceMillis() += 10'000;
  s.Save();
  Settle();
  EXPECT_FALSE(fs::exists(FileOf(s)));
  EXPECT_EQ(s.savedTime, saved);
  EXPECT_TRUE(PlayerData().userDataUploader().fieldsToUpload().empty());
}

TEST_F(Section, SavesBeforeLoadingAreRefusedWithTheirTexts) {
  engine::LogCapture log;
  auto& zone = PlayerData().careerZoneProgress[2];
  zone.Save();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Preventing save of ZoneProgress[2] before it was loaded. User data may be lost."));
  // Set by hand to get past the first check. didLoadAll is still false, so the second check
  // refuses the save with its own text.
  zone.isLoaded = true;
  zone.Save();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Preventing save of ZoneProgress[2] before loading all data. User data may be lost."));
  Settle();
  // A refused save leaves no trace: neither the text in memory nor the file is touched.
  EXPECT_FALSE(zone.savedValue.has_value());
  EXPECT_FALSE(fs::exists(FileOf(zone)));
}

TEST_F(Section, APulledCopyWinsWholeOnlyWhenStrictlyNewer) {
  struct Case {
    const char* name;
    int64_t localSaved, localSynced, server;
    bool adopted;
    int64_t savedAfter, syncedAfter;
  };
  // The server copy is compared with the local saved time only, and the synced time takes the
  // server's stamp in each case. In the last row it drops from 2500 to 2000 while the saved time
  // stays 3000, so the local change still counts as not uploaded.
  const Case cases[] = {
      {"server newer", 1000, 1000, 2000, true, 2000, 2000},
      {"tie keeps local, synced", 2000, 500, 2000, false, 2000, 2000},
      {"local newer keeps value, synced drops", 3000, 2500, 2000, false, 3000, 2000},
  };
  ASSERT_TRUE(LoadAll());
  for (const Case& c : cases) {
    auto& s = PlayerData().settings;
    s.data.graphicsTrackDetails = 1;
    // Not a real record, only a marker that shows whether the text was replaced. All fields are
    // set again in each pass because the cases share one section.
    s.savedValue = "local";
    s.savedTime = c.localSaved;
    s.syncedTime = c.localSynced;
    PlayerData().DidDownloadUserData(Answer("Settings+Data", R"({"graphicsTrackDetails":7})", c.server));
    EXPECT_EQ(s.data.graphicsTrackDetails, c.adopted ? 7 : 1) << c.name;
    EXPECT_EQ(s.savedTime, c.savedAfter) << c.name;
    EXPECT_EQ(s.syncedTime, c.syncedAfter) << c.name;
    // Compares two truth values: the text must be the server's exactly when the copy was adopted.
    EXPECT_EQ(s.savedValue == R"({"graphicsTrackDetails":7})", c.adopted) << c.name;
  }
  // An answer without the section's entry changes nothing.
  auto& stats = PlayerData().stats;
  // An arbitrary saved time; it and the zero synced time must survive an answer that mentions only
  // Settings, even one with a far newer stamp.
  stats.savedTime = 42;
  PlayerData().DidDownloadUserData(Answer("Settings+Data", "{}", 99999));
  EXPECT_EQ(stats.savedTime, 42);
  EXPECT_EQ(stats.syncedTime, 0);
}

TEST_F(Section, AnAdoptedCopyIsWrittenToTheFile) {
  ASSERT_TRUE(LoadAll());
  PlayerData().DidDownloadUserData(Answer("Profile+Data", "{}", 5000));
  Settle();
  const auto file = ReadJson(FileOf(PlayerData().profile));
  // The server's text is stored as received, not written anew from the record, which would add
  // members such as the version.
  EXPECT_EQ(file["savedValue"], "{}");
  // Both times are the field's stamp, not the answer's timestamp of 5005, so the section counts as
  // synchronised right away.
  EXPECT_EQ(file["savedTime"], 5000);
  EXPECT_EQ(file["syncedTime"], 5000);
}

TEST_F(Section, UnreadableFilesAreMovedAsideAndTheSectionWaitsForTheServer) {
  struct Case {
    const char* name;
    std::string content;
  };
  // Damage is tried at two levels: the file itself and the record text inside savedValue.
  // 4294967296 is 2^32, which would turn into 0 if cut down to 32 bits, so it has to be refused by
  // range.
  const Case cases[] = {
      {"not JSON", "{\"savedValue\": \"{}\", \"syncedT"},
      {"not an object", "[1, 2]"},
      {"savedValue null", R"({"savedValue": null, "syncedTime": 5, "savedTime": 9})"},
      {"savedValue missing", R"({"syncedTime": 5, "savedTime": 9})"},
      {"record text unreadable", R"({"savedValue": "{\"graphicsTrackDetails\":", "syncedTime": 5, "savedTime": 9})"},
      {"record not an object", R"({"savedValue": "17", "syncedTime": 5, "savedTime": 9})"},
      {"times not numbers", R"({"savedValue": "{}", "syncedTime": "soon", "savedTime": 9})"},
      // The record text is read whole: nothing may follow its value (a NUL ends the reader).
      {"record text runs on", R"({"savedValue": "{}\u0000junk", "syncedTime": 5, "savedTime": 9})"},
      {"record text with a second value", R"({"savedValue": "{} {}", "syncedTime": 5, "savedTime": 9})"},
      // Integer members take whole numbers in their type's range only.
      {"integer member a fraction",
       R"({"savedValue": "{\"graphicsTrackDetails\":0.7}", "syncedTime": 5, "savedTime": 9})"},
      {"integer member 1e30", R"({"savedValue": "{\"graphicsTrackDetails\":1e30}", "syncedTime": 5, "savedTime": 9})"},
      {"integer member beyond int32",
       R"({"savedValue": "{\"graphicsTrackDetails\":4294967296}", "syncedTime": 5, "savedTime": 9})"},
      {"record nested too deep", R"({"savedValue": "{\"x\":)" + std::string(300, '[') + std::string(300, ']') +
                                     R"(}", "syncedTime": 5, "savedTime": 9})"},
  };
  for (const Case& c : cases) {
    glimra::testkit::FreshUserData();
    engine::LogCapture log;
    const std::string path = FileOf(PlayerData().settings);
    // Leftovers from the previous case would push this one to a numbered name, and the check on
    // ".corrupt" would read the wrong copy.
    fs::remove(path + ".corrupt");
    WriteText(path, c.content);
    // One unreadable section does not fail the load as a whole; the section starts with default
    // data instead.
    ASSERT_TRUE(LoadAll()) << c.name;
    Settle();
    auto& s = PlayerData().settings;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error when parsing UserData of type Settings:")) << c.name;
    EXPECT_TRUE(s.isLoaded) << c.name;
    EXPECT_TRUE(s.awaitingServerCopy) << c.name;
    // The times 5 and 9 from the file are dropped with it. At zero, a server copy with any
    // positive stamp is strictly newer and wins the merge.
    EXPECT_EQ(s.savedTime, 0) << c.name;
    EXPECT_EQ(s.syncedTime, 0) << c.name;
    EXPECT_EQ(s.data.graphicsTrackDetails, 0) << c.name;
    EXPECT_FALSE(fs::exists(path)) << c.name;
    // The moved file keeps its content unchanged, so the player's data can still be looked into.
    EXPECT_EQ(ReadText(path + ".corrupt"), c.content) << c.name;
    const auto manifest = ReadJson(UserDataManager::manifestSavePath().unsafePath());
    // The mark goes into the manifest because the section's own file is gone; a restart has to
    // find it there.
    EXPECT_EQ(manifest["awaitingServerCopy"], nlohmann::ordered_json::array({"Settings+Data"})) << c.name;
  }
  // A second damaged copy is kept beside the first, numbered; the log names where it went.
  {
    glimra::testkit::FreshUserData();
    engine::LogCapture log;
    const std::string path = FileOf(PlayerData().settings);
    // Frees the names so that the numbering starts from a known state; the first copy is then put
    // in place by hand.
    for (const char* suffix : {".corrupt", ".corrupt-2", ".corrupt-3"}) fs::remove(path + suffix);
    WriteText(path + ".corrupt", "first damaged copy");
    WriteText(path, "second damaged copy");
    ASSERT_TRUE(LoadAll());
    Settle();
    EXPECT_EQ(ReadText(path + ".corrupt"), "first damaged copy");
    EXPECT_EQ(ReadText(path + ".corrupt-2"), "second damaged copy");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "aside to " + path + ".corrupt-2"));
  }
  // A move that fails is said so, never reported as done: here every numbered name is taken.
  {
    glimra::testkit::FreshUserData();
    engine::LogCapture log;
    const std::string path = FileOf(PlayerData().settings);
    WriteText(path + ".corrupt", "old");
    // Together with the plain ".corrupt" this takes every name the move tries, which forces it to
    // give up.
    for (int n = 2; n <= 1000; ++n) WriteText(path + ".corrupt-" + std::to_string(n), "old");
    WriteText(path, "damaged");
    ASSERT_TRUE(LoadAll());
    Settle();
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Moved the unreadable Settings file"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Could not move the unreadable Settings file aside"));
    // When no name is free the damaged file stays where it is and no earlier copy is overwritten.
    EXPECT_EQ(ReadText(path), "damaged");
    // The many files are removed here so that the restart below finds no Settings file; the mark
    // can then only come from the manifest.
    fs::remove(path);
    fs::remove(path + ".corrupt");
    for (int n = 2; n <= 1000; ++n) fs::remove(path + ".corrupt-" + std::to_string(n));
  }
  // The mark survives a restart, and a marked section saves locally but uploads nothing.
  glimra::testkit::FreshUserData();
  ASSERT_TRUE(LoadAll());
  auto& s = PlayerData().settings;
  EXPECT_TRUE(s.awaitingServerCopy);
  SignIn("u1");
  // Holding the queue keeps any wrongly queued entry in place, where the checks below would see
  // it.
  ZarnNet::Net().isSyncingAllowed = false;
  s.data.graphicsTrackDetails = 3;
  s.Save();
  Settle();
  EXPECT_EQ(ReadJson(FileOf(s))["savedValue"], *s.savedValue);
  EXPECT_TRUE(PlayerData().userDataUploader().fieldsToUpload().empty());
  // An explicit upload of everything skips the marked section as well. Its near-empty data could
  // otherwise replace the good copy on the server.
  PlayerData().UploadUserData();
  EXPECT_TRUE(PlayerData().userDataUploader().fieldsToUpload().empty());
}

TEST_F(Section, AForeignTypeTagIsRefusedInFilesAndPulledTexts) {
  // Stands on its own outside the registry, so the test calls the restore, save and merge steps
  // directly.
  UD::MyUserDataBlob<GoalBoard> board;
  // A registered tag is honoured.
  const std::string good = R"({"goal":{"$type":"FlipGoal","amount":2,"flips":3}})";
  // Built through the JSON library so that the quotes inside the record text are escaped as in a
  // real file.
  const std::string file = nlohmann::ordered_json({{"savedValue", good}, {"syncedTime", 1}, {"savedTime", 2}}).dump();
  const std::vector<uint8_t> bytes(file.begin(), file.end());
  ASSERT_TRUE(board.RestoreFromFile(&bytes));
  // The tag must select the concrete class; a plain base object would lose flips.
  ASSERT_NE(std::dynamic_pointer_cast<FlipGoal>(board.data.goal), nullptr);
  EXPECT_EQ(board.Clone().goal->amount, 2);
  // The clone holds its own goal object, so a later change to the live record cannot reach it.
  EXPECT_NE(board.Clone().goal, board.data.goal) << "a clone shares nothing";
  // Writing the record back gives the same text.
  board.isLoaded = true;
  PlayerData().didLoadAll = true;
  board.savedValue = good;
  board.savedTime = 2;
  board.Save();
  EXPECT_EQ(board.savedTime, 2) << "the same text is no change";

  // A pulled text naming a class outside the list changes nothing.
  engine::LogCapture log;
  // Stamp 50 is newer than the saved time 2, so the copy would win the merge if its tag were
  // readable; the refusal comes from the tag alone.
  board.DidDownloadUserData(
      Answer("GoalBoard+Data", R"({"goal":{"$type":"System.Diagnostics.Process","amount":9}})", 50));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Refusing the server's GoalBoard"));
  EXPECT_EQ(board.data.goal->amount, 2);
  EXPECT_EQ(board.savedTime, 2);
  EXPECT_EQ(board.syncedTime, 1) << "not counted as synchronised with a copy nobody can read";

  // In a file the same tag makes the file unreadable.
  const std::string bad =
      nlohmann::ordered_json(
          {{"savedValue", R"({"goal":{"$type":"Evil","amount":9}})"}, {"syncedTime", 1}, {"savedTime", 2}})
          .dump();
  const std::vector<uint8_t> badBytes(bad.begin(), bad.end());
  // A new board, so the null goal after the refusal shows that no half-read record is left behind.
  UD::MyUserDataBlob<GoalBoard> other;
  EXPECT_FALSE(other.RestoreFromFile(&badBytes));
  EXPECT_EQ(other.data.goal, nullptr);
}

TEST_F(Section, TheDiskFullAlertShowsOncePerRun) {
  ASSERT_TRUE(LoadAll());
  // Every write now fails with ENOSPC, the error code by which a full disk is told from other
  // write errors.
  ZarnothUtils::FoundationServices::Edit([](auto& s) {
    s.writeFile = [](const std::string& p, std::span<const uint8_t>, bool) {
      throw ZarnothUtils::IOError("Could not write '" + p + "': No space left on device", ENOSPC);
    };
  });
  std::vector<std::string> shown;
  UserDataServices::Edit([&](auto& s) {
    s.showAlert = [&](const std::string& h, const std::string& b) { shown.push_back(h + "|" + b); };
  });
  for (int i = 1; i <= 3; ++i) {
    // A new value each time, since an unchanged text would not be written and could not fail.
    PlayerData().stats.data.currentGameVersion = std::to_string(i);
    PlayerData().stats.Save();
    Settle();
    if (i == 1) {
      EXPECT_TRUE(PlayerData().showDiskFullPopup);
    }
    // Called after each of the three failures, yet the list ends with a single alert: having shown
    // it is remembered for the run.
    PlayerData().ShowDiskFullIfNeeded();
  }
  EXPECT_EQ(shown, std::vector<std::string>{"General/DiskFullHeader|General/DiskFull"});
  EXPECT_NE(PlayerData().diskFullPath.find("Unencrypted-Stats+Data.glmx"), std::string::npos);
  // The lambda refers to a local list, so it must not outlive the test. Removing it also sets up
  // the case without an alert.
  UserDataServices::Edit([](auto& s) { s.showAlert = nullptr; });

  // Without an alert (headless) one log line, also once, in a new run.
  glimra::testkit::FreshUserData();
  ASSERT_TRUE(LoadAll());
  engine::LogCapture log;
  PlayerData().stats.data.currentGameVersion = "again";
  PlayerData().stats.Save();
  Settle();
  PlayerData().ShowDiskFullIfNeeded();
  PlayerData().ShowDiskFullIfNeeded();
  int lines = 0;
  // The comparison adds 1 for a matching line and 0 otherwise.
  for (const auto& line : log.lines()) lines += line.text.find("The disk is full") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(Section, TheGameVersionIsStoredOnceAndClearingKeepsFiles) {
  ASSERT_TRUE(LoadAll());
  // Data an older build wrote.
  PlayerData().stats.data.currentGameVersion = "0.0.1 (1)";
  PlayerData().UpdateGameVersion();
  EXPECT_EQ(PlayerData().stats.data.currentGameVersion, ZarnothUtils::BuildInfo::versionAndBuild());
  const int64_t saved = PlayerData().stats.savedTime;
  // A saved time other than zero shows that the update saved the section and did not just change
  // it in memory.
  EXPECT_NE(saved, 0);
  DeviceMillis() += 1000;
  PlayerData().UpdateGameVersion();
  // The version already matches, so the second call does not save; the clock was moved on to make
  // a save visible.
  EXPECT_EQ(PlayerData().stats.savedTime, saved);
  Settle();

  PlayerData().ClearMemoryCache();
  EXPECT_FALSE(PlayerData().stats.isLoaded);
  EXPECT_EQ(PlayerData().stats.data.currentGameVersion, "");
  // Clearing resets the data to defaults but must give each zone its number again: index 5 is zone
  // 6, not 0.
  EXPECT_EQ(PlayerData().careerZoneProgress[5].data.zoneNumber, 6);
  EXPECT_TRUE(fs::exists(FileOf(PlayerData().stats)));
  // Memory and disk are cleared by separate calls; only this one deletes the files.
  PlayerData().ClearFiles();
  EXPECT_FALSE(fs::exists(FileOf(PlayerData().stats)));
}

TEST_F(Section, WalletCountersOutsideTheirRangeAreRefusedAndTheRecordKept) {
  ASSERT_TRUE(LoadAll());
  auto& currencies = PlayerData().walletCurrencies;
  auto& items = PlayerData().walletGeneralItems;
  currencies.data.soft.earned = 100;
  // Indexing creates the entry when it is absent. The values set here are the ones each refused
  // copy must leave alone.
  items.data.items["ticket"].earned = 2;
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold exactly. The last
  // text passes its length of 7 because a plain literal would end at the NUL and leave a valid
  // "{}".
  const struct {
    const char* name;
    const char* id;
    std::string value;
  } cases[] = {
      {"a fraction", "WalletCurrencies+Data", R"({"soft":{"earned":0.7,"spent":0,"bought":0}})"},
      {"1e30", "WalletCurrencies+Data", R"({"soft":{"earned":1e30,"spent":0,"bought":0}})"},
      {"beyond 2^53", "WalletCurrencies+Data", R"({"hard":{"bought":9007199254740993}})"},
      {"text", "WalletCurrencies+Data", R"({"hard":{"spent":"5"}})"},
      {"an item's 1e30", "WalletGeneralItems+Data", R"({"items":{"ticket":{"earned":1e30,"spent":0,"bought":0}}})"},
      {"an item's int64 maximum", "WalletGeneralItems+Data",
       R"({"items":{"ticket":{"earned":9223372036854775807,"spent":0,"bought":9223372036854775807}}})"},
      {"a value running on after its end", "WalletCurrencies+Data", std::string("{}\0junk", 7)},
  };
  // Rises with every answer, so each copy is newer than the local one and cannot be turned down
  // for its age.
  int64_t stamp = 5000;
  for (const auto& c : cases) {
    engine::LogCapture log;
    PlayerData().DidDownloadUserData(Answer(c.id, c.value, ++stamp));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Refusing the server's")) << c.name;
    EXPECT_EQ(currencies.data.soft.earned, 100) << c.name;
    // The amount is derived from the counters, so a partly applied record would show here as well.
    EXPECT_EQ(currencies.data.soft.amount(), 100) << c.name;
    EXPECT_EQ(items.data.items["ticket"].earned, 2) << c.name;
  }
  // Whole numbers within the range are taken.
  PlayerData().DidDownloadUserData(
      Answer("WalletCurrencies+Data", R"({"soft":{"earned":9007199254740992,"spent":1,"bought":0}})", ++stamp));
  // The upper limit 2^53 itself is accepted: 9007199254740992 earned + 0 bought - 1 spent =
  // 9007199254740991, exact to the last digit.
  EXPECT_EQ(currencies.data.soft.amount(), 9007199254740991);
}
