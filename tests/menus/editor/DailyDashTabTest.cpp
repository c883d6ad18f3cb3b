// The season editor's tab driven through its own buttons: the admin check, a new season, days
// added, selected and deleted with the Yes/No alert, a reward edited in the picker, and the
// upload's notice without an upload service.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "level/LevelData.h"
#include "level/TrackData.h"
#include "level/TrackPoint.h"
#include "menus/editor/mytracks/MyTracksMenuDailyDashTab.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "platform/PlatformObjects.h"
#include "progression/events/DailyDashSeasonFiles.h"
#include "race/replay/Replay.h"
#include "shared/FreshMenus.h"
#include "shared/FreshNet.h"
#include "shared/TempDir.h"
#include "ui/framework/Popup.h"
#include "ui/framework/UIResources.h"
#include "ui/framework/StandardPopups.h"

namespace {

using LevelEditor::MyTracksMenuDailyDashTab;
using ZarnothUtils::DateTime;

// Builds the smallest level these tests need, a name and one packed track point. The points go in
// through trackData, so the LevelData constructor must already have created it.
std::shared_ptr<LevelData> Level(const std::string& name) {
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  level->meta->name = name;
  level->trackData->points.assign(1, std::make_shared<TrackPoint>(level::Vec3{0, 0, 0}, level::Vec3{-1, 0, 0},
                                                                  level::Vec3{1, 0, 0}, TrackMaterial::Packed));
  return level;
}

// Swaps process-wide state (engine, net, menus, data path, preferences, credential) for test
// values and puts it back in TearDown. A test calls SignIn before Build, so the credential is
// already in place when the tab is made and activated.
class DailyDashTabTest : public ::testing::Test {
 protected:
  testkit::TempDir dir{"dailydash-tab"};
  // The data path in force before the test. SetUp has to read it before it sets its own, or
  // TearDown would have nothing to go back to.
  std::string savedData_;
  MyTracksMenuDailyDashTab* tab = nullptr;

  void SetUp() override {
    engine::Engine::Reset();
    Replay::InstallLevelCodec();
    glimra::testkit::FreshNet();
    glimra::testkit::FreshMenus();
    platform::PlatformObjects::Install({});
    engine::Canvas::SetScreenSize(1920, 1080);
    UIResources::RegisterFramework();
    RegisterStandardPopupResources();
    // The order matters from here: remember the old path, switch to the temp folder, reload the
    // preferences from there, and set the season date last so that the reload cannot drop it.
    savedData_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir.string());
    engine::Preferences::Reload();
    // Pins the tab to March 2024, whatever today's date is. The season id dd-season-2024-03 and
    // the 31 days expected below both follow from it.
    engine::Preferences::SetString(DailyDashSeasonEditor::kSeasonDatePref, "2024-03-01");
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    ZarnNet::Net().credential = nullptr;
    // Preferences are reloaded on both sides of the path change. The second reload reads the
    // restored folder, so the season date set for this test does not reach the next one.
    engine::Preferences::Reload();
    engine::Application::SetPersistentDataPath(savedData_);
    engine::Preferences::Reload();
    engine::Engine::Reset();
  }
  void SignIn(ZarnNet::Authentication role) {
    ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>("admin-1", "Ana", "pw", role);
  }
  void Build() {
    auto canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    tab = MyTracksMenuDailyDashTab::Build(canvas->transform());
    tab->gameObject().SetActive(true);
  }
  // Presses the active button of that name under the tab (or under the named row).
  void Click(const std::string& name, const std::string& under = "") {
    // Passing false leaves out buttons on inactive objects, so a button on a hidden panel ends in
    // the failure below instead of being pressed.
    for (engine::Button* button : tab->gameObject().GetComponentsInChildren<engine::Button>(false)) {
      if (button->gameObject().name != name) continue;
      // Only the direct parent's name is compared. Rows repeat the same button names, so without a
      // row name the first match would be pressed.
      if (!under.empty() && button->transform().parent()->gameObject().name != under) continue;
      // Fires the handlers directly, with no look at whether the button is interactable. A test
      // that cares about a disabled button has to check that itself.
      button->onClick.Invoke();
      // Leaving at once also means that no pointer in the list is used after a handler that may
      // have rebuilt the rows.
      return;
    }
    ADD_FAILURE() << "no active button " << under << "/" << name;
  }
  static std::string AlertText() {
    // The alert is looked up after 30 frames, which gives a popup opened by the last click time to
    // become the current one. The text returned when there is none makes a comparison fail
    // readably instead of following a null pointer.
    engine::Engine::StepFrames(30);
    auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current());
    return alert ? alert->message.label->text() : std::string("no alert");
  }
};

TEST_F(DailyDashTabTest, APlainUserSeesTheAdminAlertAndNoSeason) {
  SignIn(ZarnNet::Authentication::User);
  Build();
  // The tab knows the season's id from the preference even for a plain user, but no page is open.
  EXPECT_EQ(tab->StatusLine(), "season dd-season-2024-03 page none");
  Click("CreateSeasonButton");
  EXPECT_EQ(AlertText(), MyTracksMenuDailyDashTab::kNotAuthorized);
  // The alert alone would not prove the refusal; the missing file shows that the click created no
  // season on disk either.
  EXPECT_FALSE(std::filesystem::exists(DailyDashSeasonFiles::SeasonFilePath(DateTime(2024, 3, 1)).unsafePath()));
}

TEST_F(DailyDashTabTest, AnAdministratorBuildsAMonthDayByDay) {
  SignIn(ZarnNet::Authentication::Admin);
  Build();
  EXPECT_EQ(tab->seasonTitle->text(), "Season <color=yellow>2024-03</color>");
  Click("CreateSeasonButton");  // offline: no remote season to take
  EXPECT_EQ(tab->StatusLine(),
            "season dd-season-2024-03 page season days 0/31 rewards 0/25 day none opponents 0/6 valid There are too "
            "few tracks in the season (0/31)");
  EXPECT_EQ(tab->tracksTitle->text(), "Tracks <color=#C82828>(0/31)</color>");
  // Each selected track takes the next free day, so A, B and C become days 1, 2 and 3.
  for (const char* name : {"A", "B", "C"}) tab->OnTrackSelected(Level(name));
  EXPECT_NE(tab->StatusLine().find("days 3/31"), std::string::npos);

  // Row names count from 1 while the days vector counts from 0: DayRow2 is days[1], which holds B.
  Click("SelectButton", "DayRow2");
  EXPECT_NE(tab->StatusLine().find("day 2 opponents 0/6"), std::string::npos);
  EXPECT_TRUE(tab->trackPanel->activeSelf());
  EXPECT_EQ(tab->nameField->text(), "B");
  // The click only asks. The day goes when the alert's Yes handler runs, which is why the count is
  // checked after OnClickYes and a few more frames.
  Click("DeleteTrackButton");
  engine::Engine::StepFrames(30);
  auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message.label->text(), "Are you sure you want to delete this track?");
  alert->OnClickYes();
  engine::Engine::StepFrames(3);
  EXPECT_NE(tab->StatusLine().find("days 2/31"), std::string::npos) << tab->StatusLine();
  // Deleting a day closes the gap: A, B, C without day 2 is A, C, so index 1 now holds C.
  EXPECT_EQ(tab->editor.season()->days[1].levelName(), "C");

  // The reward picker writes the first reward.
  Click("EditRewardButton", "RewardRow1");
  ASSERT_TRUE(tab->rewardPicker->gameObject().activeSelf());
  tab->rewardPicker->softField->SetText("250");
  // Text that is not a number adds nothing, so the saved reward is soft=250 alone, with no rewind
  // part.
  tab->rewardPicker->rewindField->SetText("two");
  Click("DoneButton");
  EXPECT_EQ(tab->editor.season()->rewards[0], "soft=250");
  EXPECT_EQ(tab->rewardsTitle->text(), "Rewards <color=#C82828>(1/25)</color>");

  // Without an upload service the button only says where the folder is.
  Click("UploadButton");
  const std::string text = AlertText();
  // rfind with position 0 is a prefix test. The folder that follows depends on the temp directory,
  // so only the fixed opening and the season's own subfolder are compared.
  EXPECT_EQ(text.rfind("Uploading is not supported on this platform. You can upload the season manually by "
                       "navigating to\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("DailyDash/2024-03"), std::string::npos) << text;
}

TEST(DailyDashTabRows, TimesAndPickedRewards) {
  using Row = LevelEditor::MyTracksMenuDailyDashReplayEntry;
  // An unfinished run shows its distance with at most two decimals and no trailing zeros: 123.456
  // becomes 123.46, 80.5 stays as it is and 12.0 becomes 12.
  EXPECT_EQ(Row::TimeText(false, 0, 123.456f), "DNF (123.46 m)");
  EXPECT_EQ(Row::TimeText(false, 0, 80.5f), "DNF (80.5 m)");
  EXPECT_EQ(Row::TimeText(false, 0, 12.0f), "DNF (12 m)");
  // Each field is read on its own: "100" counts, "x" is no number and gives 0, the empty field is
  // passed over, and the item id gives one item.
  const Reward picked = LevelEditor::MyTracksMenuDailyDashRewardPicker::Build("100", "x", "", "helmet_a");
  EXPECT_EQ(picked.soft, 100);
  EXPECT_EQ(picked.hard, 0);
  EXPECT_EQ(picked.ItemCount("helmet_a"), 1);
  EXPECT_TRUE(LevelEditor::MyTracksMenuDailyDashRewardPicker::Build("", "", "", "<none>").isEmpty());
}

}  // namespace
