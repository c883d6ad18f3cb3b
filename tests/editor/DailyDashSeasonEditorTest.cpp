// The season editor's files and edits: keys and folders, the completeness rules, adding,
// deleting and swapping days on disk, opening a day, the stored month, and the upload service.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "core/Scene.h"
#include "foundation/files/EditorFileLoader.h"
#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "level/TrackData.h"
#include "level/TrackPoint.h"
#include "platform/PlatformObjects.h"
#include "platform/upload/CloudUploadService.h"
#include "progression/events/DailyDashSeasonEditor.h"
#include "progression/events/DailyDashSeasonFiles.h"
#include "progression/events/DailyDashSeasonSync.h"
#include "race/opponents/ReplayTestUtil.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ZarnothUtils::DateTime;

// The loaders alive with an object of that name.
size_t Loaders(const std::string& name) {
  size_t n = 0;
  for (auto* loader : engine::FindObjectsOfType<ZarnothUtils::EditorFileLoader>(true))
    if (loader->gameObject().name == name) ++n;
  return n;
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small level whose runs finish in the given times (0: a run that stops short).
std::shared_ptr<LevelData> LevelWithRuns(const std::string& name, const std::vector<float>& times) {
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  level->meta->name = name;
  level->trackData->points.assign(1, std::make_shared<TrackPoint>(level::Vec3{0, 0, 0}, level::Vec3{-1, 0, 0},
                                                                  level::Vec3{1, 0, 0}, TrackMaterial::Packed));
  for (float t : times)
    level->replays.push_back(std::make_shared<Replay>(replaytest::MakeReplay(t > 0 ? 6 : 4, t > 0, t)));
  return level;
}

DailyDashSeason SeasonWith(int year, int month, int days, int opponents, int rewards) {
  DailyDashSeason season;
  season.date = DateTime(year, month, 1);
  for (int d = 1; d <= days; ++d) {
    DailyDashDay day;
    day.date = DateTime(year, month, d);
    day.levelMeta = std::make_shared<LevelMeta>();
    day.levelMeta->name = "Track " + std::to_string(d);
    day.opponentTimes.assign(static_cast<size_t>(opponents), 40.0f);
    season.days.push_back(day);
  }
  for (int r = 0; r < rewards; ++r) season.rewards.push_back("soft=" + std::to_string(100 + r));
  return season;
}

TEST(DailyDashSeasonFiles, KeysNamesAndFolders) {
  const DateTime day(2024, 3, 5);
  EXPECT_EQ(DailyDashSeasonFiles::SeasonKey(day), "dd-season-2024-03");
  EXPECT_EQ(DailyDashSeasonFiles::TrackKey(day), "dd-day-2024-03-05");
  EXPECT_EQ(DailyDashSeasonFiles::LevelId(day), "dd_dd-day-2024-03-05");
  EXPECT_EQ(DailyDashSeasonFiles::MonthFolderName(day), "2024-03");
  EXPECT_EQ(DailyDashSeasonFiles::ObjectKey(day, "dd-day-2024-03-05.trk"),
            "DailyDash/dd-season-2024-03/dd-day-2024-03-05.trk");
  const auto file = DailyDashSeasonFiles::SeasonFilePath(day).unsafePath();
  EXPECT_NE(file.find("DailyDash/2024-03/dd-season-2024-03.glmx"), std::string::npos) << file;
  EXPECT_NE(DailyDashSeasonFiles::TrackFilePath(day).unsafePath().find("DailyDash/2024-03/dd-day-2024-03-05.trk"),
            std::string::npos);
}

TEST(DailyDashSeasonFiles, TheFirstBrokenRuleIsTheError) {
  struct Case {
    const char* what;
    DailyDashSeason season;
    const char* error;
  };
  DailyDashSeason fewOnDay7 = SeasonWith(2024, 4, 30, 6, 25);
  fewOnDay7.days[6].opponentTimes.resize(5);
  DailyDashSeason emptyReward = SeasonWith(2024, 4, 30, 6, 25);
  emptyReward.rewards[3] = "soft=0";  // reads, but gives nothing
  DailyDashSeason overfull = SeasonWith(2024, 2, 29, 6, 25);
  overfull.date = DateTime(2023, 2, 1);
  DailyDashSeason blankReward = SeasonWith(2024, 4, 30, 6, 24);
  blankReward.rewards.push_back("");
  const Case cases[] = {
      {"complete 30-day month", SeasonWith(2024, 4, 30, 6, 25), ""},
      {"too few days", SeasonWith(2024, 3, 2, 6, 25), "There are too few tracks in the season (2/31)"},
      {"too many days", overfull, "There are too many tracks in the season (29/28)"},
      {"day 7 short", fewOnDay7, "There are too few opponents on track Day 7 - Track 7 (5/6)"},
      {"too many opponents", SeasonWith(2024, 2, 29, 7, 25),
       "There are too many opponents on track Day 1 - Track 1 (7/6)"},
      {"a reward that gives nothing", emptyReward, "Not all rewards have been set (24/25)"},
      {"an unset reward", blankReward, "Not all rewards have been set (24/25)"},
      {"too many rewards", SeasonWith(2024, 4, 30, 6, 26), "Somehow there are too many rewards in this season (26/25)"},
  };
  for (const Case& c : cases) {
    std::string error = "stale";
    EXPECT_EQ(DailyDashSeasonFiles::IsSeasonValid(c.season, error), std::string(c.error).empty()) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

class SeasonEditorTest : public ::testing::Test {
 protected:
  testkit::TempDir dir{"season-editor"};
  std::string savedData_;
  std::vector<std::string> alerts;

  void SetUp() override {
    engine::Engine::Reset();
    Replay::InstallLevelCodec();
    savedData_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir.string());
    engine::Preferences::Reload();
    engine::Preferences::SetString(DailyDashSeasonEditor::kSeasonDatePref, "2024-03-01");
  }
  void TearDown() override {
    engine::Preferences::Reload();
    engine::Application::SetPersistentDataPath(savedData_);
    engine::Preferences::Reload();
    engine::Engine::Reset();
  }
  DailyDashSeasonEditor Editor() {
    DailyDashSeasonEditor editor;
    editor.alert = [this](const std::string& text) { alerts.push_back(text); };
    editor.OpenSeason(editor.currentSeasonDate);
    return editor;
  }
  static fs::path Track(int day) { return DailyDashSeasonFiles::TrackFilePath(DateTime(2024, 3, day)).unsafePath(); }
  // The editor with a new March season of three days, tracks "A", "B", "C".
  DailyDashSeasonEditor ThreeDays() {
    DailyDashSeasonEditor editor = Editor();
    EXPECT_TRUE(editor.CreateNewSeason({"soft=100", "hard=5"}));
    for (const char* name : {"A", "B", "C"}) EXPECT_TRUE(editor.AddDay(*LevelWithRuns(name, {41.5f, 0, 39.25f})));
    return editor;
  }
};

TEST_F(SeasonEditorTest, TheStoredMonthIsReadStrictlyAndTodayOtherwise) {
  EXPECT_EQ(DailyDashSeasonEditor::StoredSeasonDate(), DateTime(2024, 3, 1));
  for (const char* bad : {"03/01/2024", "2024-13-01", "2024-02-30", "2024-3-1", ""}) {
    engine::Preferences::SetString(DailyDashSeasonEditor::kSeasonDatePref, bad);
    EXPECT_EQ(DailyDashSeasonEditor::StoredSeasonDate(), DateTime::Now().Date()) << bad;
  }
  EXPECT_EQ(DailyDashSeasonEditor::AddMonths(DateTime(2024, 1, 31), 1), DateTime(2024, 2, 29));
  EXPECT_EQ(DailyDashSeasonEditor::AddMonths(DateTime(2024, 1, 15), -1), DateTime(2023, 12, 15));
  engine::Preferences::SetString(DailyDashSeasonEditor::kSeasonDatePref, "2024-03-01");
  DailyDashSeasonEditor editor = Editor();
  editor.OpenNextSeason();
  EXPECT_EQ(engine::Preferences::GetString(DailyDashSeasonEditor::kSeasonDatePref), "2024-04-01");
}

TEST_F(SeasonEditorTest, ANewSeasonHasThePaddedRewardsAndDaysAddedInOrder) {
  DailyDashSeasonEditor editor = Editor();
  EXPECT_FALSE(editor.hasSeason());
  DailyDashSeasonEditor three = ThreeDays();
  ASSERT_TRUE(three.hasSeason());
  const DailyDashSeason& season = *three.season();
  ASSERT_EQ(season.rewards.size(), 25u);
  EXPECT_EQ(season.rewards[1], "hard=5");
  EXPECT_EQ(season.rewards[24], "");
  ASSERT_EQ(season.days.size(), 3u);
  for (int d = 1; d <= 3; ++d) {
    EXPECT_TRUE(fs::exists(Track(d))) << d;
    EXPECT_EQ(*season.days[d - 1].levelMeta->id, "dd_dd-day-2024-03-0" + std::to_string(d));
    EXPECT_EQ(season.days[d - 1].levelMeta->laps, 1) << "a lap count of 0 takes the track's";
  }
  // Times in the level's order as added; the unfinished run counts 0.
  EXPECT_EQ(season.days[0].opponentTimes, (std::vector<float>{41.5f, 0.0f, 39.25f}));

  // The file on disk reads back as the same season, its "key" not taken from the document.
  DailyDashSeasonEditor again = Editor();
  ASSERT_TRUE(again.hasSeason());
  EXPECT_EQ(again.season()->days.size(), 3u);
  EXPECT_EQ(again.season()->rewards, season.rewards);
  const std::string text = Bytes(DailyDashSeasonFiles::SeasonFilePath(DateTime(2024, 3, 1)).unsafePath());
  EXPECT_EQ(text.rfind("{\"data\":{\"date\":\"2024-03-01T00:00:00\",\"days\":[{\"date\":\"2024-03-01T00:00:00\","
                       "\"levelMeta\":{",
                       0),
            0u)
      << text.substr(0, 200);
  EXPECT_NE(text.find("\"opponentTimes\":[41.5,0.0,39.25]}"), std::string::npos) << "no day key after the times";
  EXPECT_NE(text.find("],\"key\":\"dd-season-2024-03\"},\"lastUpdated\":"), std::string::npos);
}

TEST_F(SeasonEditorTest, AMonthHoldsNoMoreDaysThanItHas) {
  DailyDashSeasonEditor editor = Editor();
  editor.OpenSeason(DateTime(2023, 2, 1));
  ASSERT_TRUE(editor.CreateNewSeason({}));
  for (int d = 0; d < 28; ++d) ASSERT_TRUE(editor.AddDay(*LevelWithRuns("T", {30})));
  EXPECT_FALSE(editor.AddDay(*LevelWithRuns("T", {30})));
  EXPECT_EQ(editor.season()->days.size(), 28u);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], DailyDashSeasonEditor::kMonthFullAlert);
  EXPECT_FALSE(fs::exists(DailyDashSeasonFiles::TrackFilePath(DateTime(2023, 3, 1)).unsafePath()));
}

TEST_F(SeasonEditorTest, DeletingADayMovesTheLaterOnesEarlier) {
  DailyDashSeasonEditor editor = ThreeDays();
  const std::string third = Bytes(Track(3));
  ASSERT_TRUE(editor.SelectDay(1));
  editor.DeleteDay(DateTime(2024, 3, 2));
  EXPECT_EQ(editor.selectedDay, -1);
  const auto& days = editor.season()->days;
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[1].date, DateTime(2024, 3, 2));
  EXPECT_EQ(days[1].levelName(), "C");
  EXPECT_TRUE(fs::exists(Track(2)));
  EXPECT_FALSE(fs::exists(Track(3)));
  EXPECT_EQ(Bytes(Track(2)), third) << "day 3's file is now day 2's";
}

TEST_F(SeasonEditorTest, SwappingExchangesFilesDatesAndPlacesAndLeavesTheEndsAlone) {
  DailyDashSeasonEditor editor = ThreeDays();
  const std::string first = Bytes(Track(1)), second = Bytes(Track(2));
  ASSERT_TRUE(editor.SelectDay(0));
  editor.MoveSelectedUp();
  EXPECT_EQ(editor.season()->days[0].levelName(), "A") << "day 1 cannot move up";
  ASSERT_TRUE(editor.SelectDay(2));
  editor.MoveSelectedDown();
  EXPECT_EQ(editor.season()->days[2].levelName(), "C") << "the last day cannot move down";

  ASSERT_TRUE(editor.SelectDay(1));
  editor.MoveSelectedUp();
  const auto& days = editor.season()->days;
  EXPECT_EQ(days[0].levelName(), "B");
  EXPECT_EQ(days[0].date, DateTime(2024, 3, 1));
  EXPECT_EQ(days[1].levelName(), "A");
  EXPECT_EQ(days[1].date, DateTime(2024, 3, 2));
  EXPECT_EQ(editor.selectedDay, 0) << "the moved day stays selected";
  EXPECT_FALSE(fs::exists(Track(1).parent_path() / "tempA.tmp"));
  EXPECT_FALSE(fs::exists(Track(1).parent_path() / "tempB.tmp"));
  // The tracks changed places; each was written again with its new day's id when selected.
  auto one = DailyDashSeasonEditor::LoadDayTrack(days[0]);
  ASSERT_TRUE(one);
  EXPECT_EQ(*one->meta->name, "B");
  (void)first;
  (void)second;
}

TEST_F(SeasonEditorTest, OpeningADaySortsItsRunsWritesThemAndRecomputesTheTimes) {
  DailyDashSeasonEditor editor = ThreeDays();
  ASSERT_TRUE(editor.SelectDay(0));
  EXPECT_EQ(editor.season()->days[0].opponentTimes, (std::vector<float>{39.25f, 41.5f, 0.0f}));
  // The file holds the sorted order now, so the game pairs times and runs alike.
  auto stored = DailyDashSeasonEditor::LoadDayTrack(editor.season()->days[0]);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->replays.size(), 3u);
  EXPECT_FLOAT_EQ(stored->replays[0]->finishTime(), 39.25f);
  EXPECT_FALSE(stored->replays[2]->didFinish());

  ASSERT_TRUE(editor.DeleteOpponent(0));
  EXPECT_EQ(editor.season()->days[0].opponentTimes, (std::vector<float>{41.5f, 0.0f}));

  editor.UpdateLevelMeta("Renamed", "3", "x");
  DailyDashSeasonEditor again = Editor();
  EXPECT_EQ(again.season()->days[0].levelName(), "Renamed");
  EXPECT_EQ(again.season()->days[0].levelMeta->laps, 3);
  EXPECT_EQ(again.season()->days[0].levelMeta->targetSnowmobileTier, 1) << "a tier that is no number is kept";
}

TEST_F(SeasonEditorTest, ADuplicateBecomesTheLastDayAndTheSelectedDayKeepsItsId) {
  DailyDashSeasonEditor editor = ThreeDays();
  ASSERT_TRUE(editor.SelectDay(0));
  ASSERT_TRUE(editor.DuplicateSelectedDay());
  const auto& days = editor.season()->days;
  ASSERT_EQ(days.size(), 4u);
  EXPECT_EQ(*days[0].levelMeta->id, "dd_dd-day-2024-03-01");
  EXPECT_EQ(*days[3].levelMeta->id, "dd_dd-day-2024-03-04");
  EXPECT_EQ(days[3].levelName(), "A");
}

TEST_F(SeasonEditorTest, AnUnreadableSeasonFileShowsNoSeasonAndIsKept) {
  const auto file = DailyDashSeasonFiles::SeasonFilePath(DateTime(2024, 3, 1)).unsafePath();
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file) << "{not json";
  DailyDashSeasonEditor editor = Editor();
  EXPECT_FALSE(editor.hasSeason());
  EXPECT_EQ(Bytes(file), "{not json");
}

TEST_F(SeasonEditorTest, ADayWhoseTrackIsGoneIsDroppedOnOpen) {
  ThreeDays();
  fs::remove(Track(3));
  DailyDashSeasonEditor editor = Editor();
  EXPECT_EQ(editor.season()->days.size(), 2u);
}

TEST(CloudUpload, KeysMustStayInsideTheFolder) {
  const struct {
    const char* key;
    bool safe;
  } cases[] = {{"DailyDash/dd-season-2024-03/a.trk", true},
               {"a", true},
               {"", false},
               {"/etc/passwd", false},
               {"a/../b", false},
               {"../a", false},
               {"a//b", false},
               {"a/", false},
               {"a\\b", false},
               {"./a", false}};
  for (const auto& c : cases) EXPECT_EQ(platform::CloudUploadService::IsSafeKey(c.key), c.safe) << c.key;
}

TEST(CloudUpload, WithoutAFolderNothingIsUploadedOrEverDone) {
  platform::PlatformObjects::Install({});
  EXPECT_FALSE(platform::CloudUploadService::isAvailable());
  auto uploader = platform::CloudUploadService::UploadFiles({"x"}, {"k"}, "bucket");
  for (int i = 0; i < 3; ++i) {
    uploader->Update();
    if (i == 1) uploader->Cancel();
  }
  EXPECT_FALSE(uploader->isDoneRunning);
  EXPECT_FALSE(uploader->hasUpdatedProgress);
  EXPECT_EQ(uploader->progress(), 0.0f);
  EXPECT_FALSE(uploader->uploadResult);
}

TEST(CloudUpload, TheDeveloperFolderTakesOneFileAFrameUnderItsKey) {
  testkit::TempDir source{"upload-src"}, target{"upload-dst"};
  std::ofstream(source / "a.glmx") << "season";
  std::ofstream(source / "b.trk") << "track";
  platform::PlatformObjects record;
  record.uploadDir = target.string();
  platform::PlatformObjects::Install(std::move(record));
  ASSERT_TRUE(platform::CloudUploadService::isAvailable());
  auto uploader = platform::CloudUploadService::UploadFiles(
      {(source / "a.glmx").string(), (source / "b.trk").string(), (source / "b.trk").string()},
      {"DailyDash/s/a.glmx", "DailyDash/s/b.trk", "../escape.trk"}, "bucket");
  uploader->Update();
  EXPECT_FLOAT_EQ(uploader->progress(), 1.0f / 3.0f);
  EXPECT_FALSE(uploader->isDoneRunning);
  uploader->Update();
  uploader->Update();
  uploader->Update();
  ASSERT_TRUE(uploader->isDoneRunning);
  EXPECT_EQ(Bytes(target / "DailyDash/s/a.glmx"), "season");
  EXPECT_EQ(Bytes(target / "DailyDash/s/b.trk"), "track");
  EXPECT_FALSE(fs::exists(target.path().parent_path() / "escape.trk"));
  ASSERT_TRUE(uploader->uploadResult);
  EXPECT_FALSE(uploader->uploadResult->isSuccessful());
  ASSERT_EQ(uploader->uploadResult->errors->size(), 1u);
  EXPECT_EQ((*uploader->uploadResult->errors)[0].errorCode, "InvalidKey");
  platform::PlatformObjects::Install({});
}

TEST(EditorFileLoader, TwoDownloadsOfOneAddressSettleApartAndRemoveTheirObjects) {
  engine::Engine::Reset();
  testkit::TempDir dir{"editor-loader"};
  std::ofstream(dir / "f.txt") << "hello";
  const std::string url = "file://" + (dir / "f.txt").string();
  int resolved = 0;
  for (int i = 0; i < 2; ++i)
    ZarnothUtils::EditorFileLoader::LoadURL(url).Then([&](const ZarnothUtils::UrlRequestPtr& r) {
      EXPECT_EQ(r->text(), "hello");
      ++resolved;
    });
  EXPECT_EQ(Loaders("File Downloader - " + url), 2u);
  engine::Engine::StepUntil([&] { return resolved == 2; }, 10);
  EXPECT_EQ(resolved, 2);
  engine::Engine::StepFrames(1);
  EXPECT_EQ(Loaders("File Downloader - " + url), 0u);

  std::string failure;
  ZarnothUtils::EditorFileLoader::LoadURL("file://" + (dir / "missing").string())
      .Fail([&](const Tessolt::Value& reason) {
        const auto* text = std::any_cast<std::string>(&reason);
        failure = text ? *text : "?";
      });
  engine::Engine::StepUntil([&] { return !failure.empty(); }, 10);
  EXPECT_FALSE(failure.empty());
  engine::Engine::Reset();
}

// A content host in a folder (file:// addresses) holding a March season of two days, and the
// editor's data folder apart from it.
class SeasonSyncTest : public SeasonEditorTest {
 protected:
  testkit::TempDir remote{"season-remote"};
  std::string savedBackend_;
  DailyDashSeasonSync* sync = nullptr;
  fs::path remoteFolder;

  void SetUp() override {
    SeasonEditorTest::SetUp();
    savedBackend_ = engine::Application::BackendUrl();
    engine::Application::SetBackendUrl("file://" + remote.string());
    remoteFolder = remote / "files/DailyDash/dd-season-2024-03";
    fs::create_directories(remoteFolder);
    // The editor writes a season; it is copied to the host and the editor folder emptied.
    ThreeDays().DeleteDay(DateTime(2024, 3, 3));
    const fs::path local = DailyDashSeasonFiles::SeasonSavePath(DateTime(2024, 3, 1)).unsafePath();
    for (const auto& entry : fs::directory_iterator(local))
      fs::copy_file(entry.path(), remoteFolder / entry.path().filename());
    fs::remove_all(local);
    auto host = engine::GameObject::Create("sync");
    sync = host->AddComponent<DailyDashSeasonSync>();
    sync->alert = [this](const std::string& text) { alerts.push_back(text); };
  }
  void TearDown() override {
    engine::Application::SetBackendUrl(savedBackend_);
    platform::PlatformObjects::Install({});
    SeasonEditorTest::TearDown();
  }
  std::string Settle(Tessolt::Promise<> promise) {
    auto state = std::make_shared<std::string>("pending");
    promise.Then([state] { *state = "resolved"; });
    promise.Fail([state](const Tessolt::Value& reason) {
      const auto* text = std::any_cast<std::string>(&reason);
      *state = "rejected: " + (text ? *text : std::string("?"));
    });
    engine::Engine::StepUntil([state] { return *state != "pending"; }, 60);
    return *state;
  }
};

TEST_F(SeasonSyncTest, ADownloadFillsTheMonthsFolderAndASecondOneIsRefused) {
  auto first = sync->OpenAndDownloadSeason(DateTime(2024, 3, 1));
  EXPECT_EQ(sync->titleLabel, "Downloading season meta ...");
  EXPECT_FALSE(sync->cancelButtonShown);
  EXPECT_EQ(Settle(sync->OpenAndDownloadSeason(DateTime(2024, 3, 1))),
            std::string("rejected: ") + DailyDashSeasonSync::kBusyText);
  EXPECT_EQ(Settle(first), "resolved");
  EXPECT_EQ(sync->titleLabel, "Finished");
  EXPECT_FLOAT_EQ(sync->progressBar, 1.0f);
  EXPECT_FALSE(sync->isOpen);
  for (const char* file : {"dd-season-2024-03.glmx", "dd-day-2024-03-01.trk", "dd-day-2024-03-02.trk"})
    EXPECT_EQ(Bytes(Track(1).parent_path() / file), Bytes(remoteFolder / file)) << file;
  DailyDashSeasonEditor editor = Editor();
  ASSERT_TRUE(editor.hasSeason());
  EXPECT_EQ(editor.season()->days.size(), 2u);
}

TEST_F(SeasonSyncTest, ATrackThatIsNoLevelFailsTheDownloadAndIsNotKept) {
  std::ofstream(remoteFolder / "dd-day-2024-03-02.trk", std::ios::trunc) << "<html>busy</html>";
  const std::string state = Settle(sync->OpenAndDownloadSeason(DateTime(2024, 3, 1)));
  EXPECT_EQ(state.rfind("rejected: The track of dd-day-2024-03-02 is no level", 0), 0u) << state;
  EXPECT_TRUE(fs::exists(Track(1)));
  EXPECT_FALSE(fs::exists(Track(2)));
  EXPECT_FALSE(sync->isOpen);
  EXPECT_EQ(Settle(sync->OpenAndDownloadSeason(DateTime(2024, 4, 1))).rfind("rejected: ", 0), 0u)
      << "no season remotely";
}

TEST_F(SeasonSyncTest, AnUploadSendsTheSeasonFileThenTheDaysUnderTheSeasonsKeys) {
  ASSERT_EQ(Settle(sync->OpenAndDownloadSeason(DateTime(2024, 3, 1))), "resolved");
  testkit::TempDir target{"season-upload"};
  platform::PlatformObjects record;
  record.uploadDir = target.string();
  platform::PlatformObjects::Install(std::move(record));
  DailyDashSeasonEditor editor = Editor();
  sync->OpenAndUploadSeason(*editor.season());
  EXPECT_TRUE(sync->cancelButtonShown);
  std::vector<std::string> titles;
  engine::Engine::StepUntil(
      [&] {
        if (titles.empty() || titles.back() != sync->titleLabel) titles.push_back(sync->titleLabel);
        return !sync->isOpen;
      },
      60);
  EXPECT_EQ(titles.front(), "Configuring...");
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Uploading (1/3) ..."), titles.end());
  EXPECT_EQ(titles.back(), "Finished");
  EXPECT_TRUE(alerts.empty()) << alerts.front();
  const fs::path uploaded = target / "DailyDash/dd-season-2024-03";
  for (const char* file : {"dd-season-2024-03.glmx", "dd-day-2024-03-01.trk", "dd-day-2024-03-02.trk"})
    EXPECT_TRUE(fs::exists(uploaded / file)) << file;
}

TEST_F(SeasonSyncTest, AFullMonthUploadsThirtyTwoFilesTheSeasonFileFirst) {
  DailyDashSeasonEditor editor = Editor();
  ASSERT_TRUE(editor.CreateNewSeason({}));
  for (int d = 0; d < 31; ++d) ASSERT_TRUE(editor.AddDay(*LevelWithRuns("T", {30})));
  testkit::TempDir target{"season-upload"};
  platform::PlatformObjects record;
  record.uploadDir = target.string();
  platform::PlatformObjects::Install(std::move(record));
  sync->OpenAndUploadSeason(*editor.season());
  std::vector<std::string> descriptions;
  engine::Engine::StepUntil(
      [&] {
        if (descriptions.empty() || descriptions.back() != sync->descriptionLabel)
          descriptions.push_back(sync->descriptionLabel);
        return !sync->isOpen;
      },
      120);
  const fs::path uploaded = target / "DailyDash/dd-season-2024-03";
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(uploaded)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 32u);
  // "Checking" runs over the season file first, then the days in order.
  std::vector<std::string> checked;
  for (const std::string& d : descriptions)
    if (d.rfind("Checking ", 0) == 0) checked.push_back(fs::path(d.substr(9)).filename().string());
  ASSERT_EQ(checked.size(), 32u);
  EXPECT_EQ(checked.front(), "dd-season-2024-03.glmx");
  EXPECT_EQ(checked[1], "dd-day-2024-03-01.trk");
  EXPECT_EQ(checked.back(), "dd-day-2024-03-31.trk");
}

TEST_F(SeasonSyncTest, AMissingFileStopsTheUploadBeforeAnythingIsSent) {
  ASSERT_EQ(Settle(sync->OpenAndDownloadSeason(DateTime(2024, 3, 1))), "resolved");
  DailyDashSeasonEditor editor = Editor();
  const DailyDashSeason season = *editor.season();
  fs::remove(Track(2));
  testkit::TempDir target{"season-upload"};
  platform::PlatformObjects record;
  record.uploadDir = target.string();
  platform::PlatformObjects::Install(std::move(record));
  sync->OpenAndUploadSeason(season);
  engine::Engine::StepUntil([&] { return !sync->isOpen; }, 20);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "Could not find file\n" + Track(2).string());
  EXPECT_TRUE(fs::is_empty(target.path()));
}

TEST_F(SeasonSyncTest, ACancelShowsCancellingAndWaitsForTheUploader) {
  ASSERT_EQ(Settle(sync->OpenAndDownloadSeason(DateTime(2024, 3, 1))), "resolved");
  DailyDashSeasonEditor editor = Editor();
  sync->OpenAndUploadSeason(*editor.season());  // no upload folder: the uploader never finishes
  engine::Engine::StepUntil([&] { return sync->titleLabel == "Uploading (1/3) ..."; }, 20);
  sync->OnClickCancel();
  EXPECT_FALSE(sync->cancelButtonShown);
  engine::Engine::StepFrames(2);
  EXPECT_EQ(sync->titleLabel, "Cancelling ...");
  engine::Engine::StepFrames(5);
  EXPECT_TRUE(sync->isOpen) << "the screen stays until the uploader is done";
}

TEST(SeasonSync, ProgressNamesTheFileRoundedHalfToEvenAndOnlyNotFoundIsNoSeason) {
  EXPECT_EQ(DailyDashSeasonSync::UploadIndex(0.5f, 32), 16);
  EXPECT_EQ(DailyDashSeasonSync::UploadIndex(0.5f, 3), 2);
  EXPECT_EQ(DailyDashSeasonSync::UploadIndex(0.5f, 5), 2);
  EXPECT_EQ(DailyDashSeasonSync::UploadIndex(1.0f, 32), 32);
  EXPECT_TRUE(DailyDashSeasonSync::IsNotFound("404 Not Found: https://host/files/x.glmx"));
  EXPECT_FALSE(DailyDashSeasonSync::IsNotFound("Cannot connect to destination host"));
  EXPECT_FALSE(DailyDashSeasonSync::IsNotFound("500 Internal Server Error"));
  EXPECT_FALSE(DailyDashSeasonSync::IsNotFound("Cannot connect: https://host/404/x.glmx"));
}

}  // namespace
