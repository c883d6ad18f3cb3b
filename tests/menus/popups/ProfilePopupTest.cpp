// The profile popup: the player's own profile, bots made up on the device (the same bot looks
// the same, its level near the player's, the player's own data untouched, bounds of the drawn
// statistics), bot ids never downloaded, and the eleven download rounds before it gives up.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/GarageContent.h"
#include "menus/popups/ProfilePopup.h"
#include "menus/accounts/profile/ProfileWidget.h"
#include "menus/garage/GarageBikeStats.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"
#include "ui/widgets/ProfilePicture.h"
#include "engine/ui/Graphic.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "shared/FreshGarage.h"
#include "shared/FreshUserData.h"
#include "net/WebRequest.h"
#include "shared/TempDir.h"
#include "shared/FreshNet.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

namespace {

namespace UD = ZarnNet::Glimra::UserData;

// Fills the profile popup with the player's own data, with bots and with a user who cannot be
// downloaded, then reads back what the widget shows. Garage files are read once for the suite,
// while user data, network state, garage and data folder are set up anew for each test. Some tests
// call MakeBotProfile directly to check the drawn values; the others open the popup and step
// frames to follow its slides or download rounds.
class ProfilePopupTest : public ::testing::Test {
 protected:
  // The files are read from disk once and kept for the suite; SetUp loads them into a fresh garage
  // for each test.
  static void SetUpTestSuite() { files_ = new GarageContent::Files(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR)); }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }
  void SetUp() override {
    engine::Engine::Reset();
    // The old path has to be saved before it is replaced, since TearDown puts it back.
    savedPath_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    glimra::testkit::FreshGarage();
    GarageContent::Load(*files_);
    glimra::testkit::FreshUserData();
    PlayerData().equipment.data.OnLoad();
    glimra::testkit::FreshNet();
    glimra::testkit::FreshUserDataRun();
    // Levels 1 to 99 each ask for 1000 XP. The bot level test relies on both numbers: 99 is its
    // top level and 1000 its bound for the XP.
    UD::PlayerProgression::levelTable().assign(99, {1000, std::nullopt});
    engine::Canvas::SetScreenSize(1280, 720);
    RegisterStandardPopupResources();
    ProfilePopup::RegisterTemplate();
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    glimra::testkit::FreshUserDataRun();
    glimra::testkit::FreshNet();
    engine::Engine::Reset();
    // The temporary folder belongs to the fixture and goes after TearDown, so the application must
    // stop pointing to it here.
    engine::Application::SetPersistentDataPath(savedPath_);
  }

  // Every label of the view that is shown, as "name text" lines.
  static std::vector<std::string> Shown(const ProfileWidget& view) {
    std::vector<std::string> lines;
    lines.push_back("NameLabel " + view.playerTeamAndName->ShownText());
    for (engine::Text* t : {view.countryText, view.zoneLabel, view.trackLabel, view.xpLabel})
      lines.push_back(t->gameObject().name + " " + t->text());
    for (engine::Text* row : view.statRows) lines.push_back(row->text());
    return lines;
  }
  // Comparing the dumped text covers every field that is written to JSON, with no list of fields
  // to keep up to date here.
  static std::string Json(const UD::Stats& s) { return ZarnothUtils::Json(s).dump(); }

  static inline GarageContent::Files* files_ = nullptr;
  testkit::TempDir dir_{"profilepopup"};
  std::string savedPath_;
};

// The top row's parts lie inside the panel apart from each other.
TEST_F(ProfilePopupTest, TheTabsTitleAndCloseButtonShareTheTopRowApart) {
  ProfilePopup* popup = Popup<ProfilePopup>::Open();
  ASSERT_TRUE(popup);
  // World corners are read without a frame having been stepped, so the layout has to be brought up
  // to date by hand.
  engine::Canvas::ForceUpdateCanvases();
  auto box = [&](const std::string& path) {
    engine::Transform* t = popup->transform().Find(path);
    // A lambda that returns a value cannot use ASSERT, so a missing part is reported here and the
    // zeroed corners below give an empty rectangle instead of unset numbers.
    EXPECT_NE(t, nullptr) << path;
    engine::Vector3 c[4] = {};
    if (t) engine::AsRect(*t)->GetWorldCorners(c);
    // Corners 0 and 2 are opposite ones, the lower left and the upper right, which is enough for
    // the whole rectangle.
    return engine::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
  };
  const engine::Rect panel = box("Panel");
  const char* parts[] = {"Panel/Title", "Panel/ProfileTab", "Panel/SledTab", "Panel/AchievementsTab",
                         "Panel/CloseButton"};
  for (size_t i = 0; i < std::size(parts); ++i) {
    const engine::Rect r = box(parts[i]);
    EXPECT_TRUE(r.xMin() >= panel.xMin() && r.xMax() <= panel.xMax() && r.yMax() <= panel.yMax()) << parts[i];
    // Starting after i compares each pair once: five parts make ten pairs.
    for (size_t j = i + 1; j < std::size(parts); ++j)
      EXPECT_FALSE(r.Overlaps(box(parts[j]))) << parts[i] << " over " << parts[j];
  }
}

// The summary page's parts keep apart, and the picture stays when its change button goes (signed
// out, as on another player's profile).
TEST_F(ProfilePopupTest, TheSummaryPagesPartsKeepApartAndThePictureShowsWithoutItsButton) {
  ProfilePopup* popup = Popup<ProfilePopup>::Open();
  ASSERT_TRUE(popup);
  popup->InitPlayer();
  engine::Canvas::ForceUpdateCanvases();
  auto find = [&](const std::string& name) -> engine::RectTransform* {
    // These parts are looked up by name at whatever depth they stand, so the parent check is
    // needed to keep out an object of the same name outside this popup.
    for (engine::RectTransform* rt : engine::FindObjectsOfType<engine::RectTransform>(false))
      if (rt->gameObject().name == name && rt->transform().IsChildOf(popup->transform())) return rt;
    return nullptr;
  };
  auto box = [&](const std::string& name) {
    engine::Vector3 c[4] = {};
    if (engine::RectTransform* rt = find(name)) rt->GetWorldCorners(c);
    return engine::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
  };
  const char* parts[] = {"ProfilePicture", "RiderDisplay", "NameLabel", "ZoneLabel",
                         "TrackLabel",     "XpLabel",      "XpSlider",  "PlayerStats0"};
  for (size_t i = 0; i < std::size(parts); ++i) {
    // A part that is not found would give an empty rectangle at the origin, which could pass the
    // overlap check below. So its presence is asserted first.
    ASSERT_NE(find(parts[i]), nullptr) << parts[i];
    for (size_t j = i + 1; j < std::size(parts); ++j)
      EXPECT_FALSE(box(parts[i]).Overlaps(box(parts[j]))) << parts[i] << " over " << parts[j];
  }
  ProfileWidget& w = *popup->profileWidget;
  // No credential was set in this test, so the player is signed out and may not change the
  // picture.
  EXPECT_FALSE(w.changeAvatarButton->gameObject().activeSelf());
  // Checked through the hierarchy, because a picture placed under the hidden button would still be
  // active by itself.
  EXPECT_TRUE(w.profilePicture->avatarImage->gameObject().activeInHierarchy());
  EXPECT_FALSE(w.profileFrameNotification->activeSelf());
}

TEST_F(ProfilePopupTest, OwnProfileShowsTheSignedInIdAndName) {
  // The credential has to be in place before InitPlayer, which takes the shown id and name from
  // it.
  ZarnNet::Net().credential =
      std::make_shared<ZarnNet::Credential>("u-42", "Snowy", "pw", ZarnNet::Authentication::User);
  PlayerData().playerProgression.data.SetLevel(7);
  ProfilePopup* popup = Popup<ProfilePopup>::Open();
  ASSERT_TRUE(popup);
  popup->InitPlayer();
  ASSERT_TRUE(popup->profileWidget);
  EXPECT_EQ(popup->profileWidget->profilePopup, popup);
  EXPECT_EQ(popup->profileWidget->shownUserId(), "u-42");
  EXPECT_EQ(popup->profileWidget->playerTeamAndName->ShownText(), "Snowy");
  // The label names the next level, not the current one: level 7 counts towards 8.
  EXPECT_NE(popup->profileWidget->xpLabel->text().find("XP to level 8"), std::string::npos);
}

// No friend requests are offered: the controls start hidden on every filling; the button's press
// only marks the request as asked for.
TEST_F(ProfilePopupTest, FriendRequestsAreHiddenAndAPressOnlyMarksThemAsked) {
  ProfilePopup* popup = Popup<ProfilePopup>::Open();
  ASSERT_TRUE(popup);
  ProfileWidget& w = *popup->profileWidget;
  ASSERT_TRUE(w.requestFriendshipButton && w.pendingRequestNode);
  popup->InitPlayer();
  EXPECT_FALSE(w.requestFriendshipButton->gameObject().activeSelf());
  EXPECT_FALSE(w.pendingRequestNode->activeSelf());
  // The handler is called directly, since the button is hidden and could not be pressed.
  w.OnClickFriendshipButton();
  EXPECT_TRUE(w.askedForFriendship);
  EXPECT_FALSE(w.requestFriendshipButton->gameObject().activeSelf());
  EXPECT_TRUE(w.pendingRequestNode->activeSelf());
  // Filling again forgets the press: both the flag and the pending note go back to their starting
  // state.
  popup->InitPlayer();
  EXPECT_FALSE(w.askedForFriendship);
  EXPECT_FALSE(w.pendingRequestNode->activeSelf());
}

TEST_F(ProfilePopupTest, TabsSlideTheShownPageOutAndTheNewOneInAndTheCurrentTabDoesNothing) {
  ProfilePopup* popup = Popup<ProfilePopup>::Open();
  ASSERT_TRUE(popup);
  popup->InitPlayer();
  // The summary page is the profile widget's own rectangle, so sliding it moves the widget itself.
  engine::RectTransform* summary = engine::AsRect(popup->profileWidget->transform());
  engine::RectTransform* achievements = popup->achievementsPanel;
  // Taken before any slide, this is the resting place that every later position is measured
  // against.
  const engine::Vector2 centre = summary->anchoredPosition();
  auto seconds = [](float s) {
    // The cast cuts fractions off, so one more frame makes sure the time asked for has passed:
    // 0.15 s becomes 10 frames and 0.6 s becomes 37.
    for (int i = 0; i < static_cast<int>(s * 60) + 1; ++i) engine::Engine::StepFrame();
  };
  // The current page's tab must start no slide. One that had started would have moved the summary
  // within these 7 frames.
  popup->OnClickProfileTab();
  seconds(0.1f);
  EXPECT_EQ(summary->anchoredPosition().x, centre.x) << "the summary is current";
  EXPECT_FALSE(achievements->gameObject().activeSelf());

  popup->OnClickAchievementsTab();
  EXPECT_EQ(popup->currentPage, ProfilePopup::kAchievementsPage);
  // An early look into the slide: the old page is already moving while the new one has not yet
  // arrived.
  seconds(0.15f);
  EXPECT_LT(summary->anchoredPosition().x, centre.x) << "out to the left";
  EXPECT_GT(achievements->anchoredPosition().x, centre.x) << "waiting on the right";
  seconds(0.6f);
  EXPECT_FALSE(summary->gameObject().activeSelf());
  // Compared exactly, so the slide has to finish on the resting place itself and not just near it.
  EXPECT_EQ(achievements->anchoredPosition().x, centre.x);
  EXPECT_EQ(popup->title->text(), LocalizationManager::GetTranslation("Popup/ProfileWidget/TitleAchievements"));

  // The direction follows the order of the pages: going back to an earlier page moves everything
  // to the right.
  popup->OnClickProfileTab();
  seconds(0.15f);
  EXPECT_GT(achievements->anchoredPosition().x, centre.x) << "back out to the right";
  EXPECT_LT(summary->anchoredPosition().x, centre.x) << "in from the left";
  seconds(0.6f);
  EXPECT_EQ(summary->anchoredPosition().x, centre.x);
  EXPECT_FALSE(achievements->gameObject().activeSelf());
}

// The sled page keeps the header; its view is hidden once the widget is filled; the summary tab
// leads back from it (on another user's profile it is the only way back).
TEST_F(ProfilePopupTest, TheSledPageSlidesInKeepsTheHeaderAndTheSummaryTabLeadsBack) {
  ProfilePopup* popup = Popup<ProfilePopup>::Open();
  ASSERT_TRUE(popup);
  popup->InitPlayer();
  ProfileWidget& w = *popup->profileWidget;
  ASSERT_TRUE(w.bikeTab && w.bikeGraphics && popup->sledTab);
  engine::RectTransform* summary = engine::AsRect(w.transform());
  const engine::Vector2 centre = summary->anchoredPosition();
  const std::string header = popup->title->text();
  auto seconds = [](float s) {
    for (int i = 0; i < static_cast<int>(s * 60) + 1; ++i) engine::Engine::StepFrame();
  };
  // The view is hidden only after the filling, so a few frames have to pass before it can be
  // checked.
  seconds(0.05f);
  EXPECT_FALSE(w.bikeGraphics->activeSelf()) << "the sled view is hidden";

  popup->OnClickBikeTab();
  EXPECT_EQ(popup->currentPage, ProfilePopup::kSledPage);
  seconds(0.15f);
  EXPECT_LT(summary->anchoredPosition().x, centre.x) << "the summary out to the left";
  EXPECT_GT(w.bikeTab->anchoredPosition().x, centre.x) << "the sled page waiting on the right";
  seconds(0.6f);
  EXPECT_EQ(w.bikeTab->anchoredPosition().x, centre.x);
  EXPECT_FALSE(summary->gameObject().activeSelf());
  // Unlike the achievements page, the sled page does not change the title.
  EXPECT_EQ(popup->title->text(), header);
  EXPECT_TRUE(popup->profileTab->interactable());
  // The tab of the page being shown is switched off, and it is switched on again when the page is
  // left, as the end of this test checks.
  EXPECT_FALSE(popup->sledTab->interactable());
  // Its six stat bars stand on the page side by side with the sled view, none over another.
  const std::vector<GarageBikeStatsProgressBar*> bars = {w.totalPowerProgressBar,   w.speedProgressBar,
                                                         w.accelerationProgressBar, w.handlingProgressBar,
                                                         w.tractionProgressBar,     w.weightProgressBar};
  // The page was inactive until the slide, so its layout is brought up to date before the bars are
  // measured.
  engine::Canvas::ForceUpdateCanvases();
  auto ScreenRect = [](engine::Transform& t) {
    engine::Vector3 c[4] = {};
    engine::AsRect(t)->GetWorldCorners(c);
    return engine::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
  };
  const engine::Rect page = ScreenRect(w.bikeTab->transform());
  const engine::Rect view = ScreenRect(w.bikeGraphics->transform());
  for (size_t i = 0; i < bars.size(); ++i) {
    ASSERT_TRUE(bars[i]) << i;
    EXPECT_TRUE(bars[i]->gameObject().activeInHierarchy()) << i;
    const engine::Rect r = ScreenRect(bars[i]->transform());
    EXPECT_TRUE(r.xMin() >= page.xMin() && r.xMax() <= page.xMax() && r.yMin() >= page.yMin() &&
                r.yMax() <= page.yMax())
        << i;
    EXPECT_FALSE(r.Overlaps(view)) << i;
    // Going only up to i compares each pair of bars once, 15 pairs for the six.
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(r.Overlaps(ScreenRect(bars[j]->transform()))) << i << j;
  }
  // Two different stats are passed, 40 and 55, so the value read back tells which of them the bar
  // shows.
  ProfileWidget::InitComparePlayerToOpponentBikeStats(w.speedProgressBar, 40, 55, 100, -1);
  EXPECT_EQ(w.speedProgressBar->shownValue(), 55) << "the bar shows the opponent's stat against the player's";

  // The sled page stands between the other two, so it has to leave to the left for the
  // achievements and come in from the left on the way back.
  popup->OnClickAchievementsTab();
  seconds(0.15f);
  EXPECT_LT(w.bikeTab->anchoredPosition().x, centre.x) << "page 1 goes left for page 2";
  seconds(0.6f);
  popup->OnClickBikeTab();
  seconds(0.15f);
  EXPECT_GT(popup->achievementsPanel->anchoredPosition().x, centre.x) << "page 2 goes right for page 1";
  EXPECT_LT(w.bikeTab->anchoredPosition().x, centre.x) << "page 1 in from the left";
  seconds(0.6f);

  popup->OnClickProfileTab();
  // One wait covers the whole slide, the same time that the earlier steps split into 0.15 and 0.6
  // s.
  seconds(0.75f);
  EXPECT_EQ(popup->currentPage, ProfilePopup::kSummaryPage);
  EXPECT_EQ(summary->anchoredPosition().x, centre.x);
  EXPECT_FALSE(w.bikeTab->gameObject().activeSelf());
  EXPECT_TRUE(popup->sledTab->interactable());
}

TEST_F(ProfilePopupTest, TheGenderButtonFlipsTheSavedRider) {
  ZarnNet::Net().credential =
      std::make_shared<ZarnNet::Credential>("u-42", "Snowy", "pw", ZarnNet::Authentication::User);
  auto& equipment = PlayerData().equipment;
  // Nothing is downloaded here, so the equipment is marked as loaded by hand and the rider given a
  // known starting value.
  equipment.isLoaded = true;
  equipment.data.rider.isMale = true;
  ProfilePopup* popup = Popup<ProfilePopup>::Open();
  ASSERT_TRUE(popup);
  popup->InitPlayer();
  ProfileWidget& w = *popup->profileWidget;
  EXPECT_TRUE(w.changeGenderMaleButton->gameObject().activeSelf());
  EXPECT_FALSE(w.changeGenderFemaleButton->gameObject().activeSelf());
  // The buttons have to swap at the press itself; the popup is not filled again before the checks.
  w.OnClickChangeGender();
  EXPECT_FALSE(equipment.data.rider.isMale);
  EXPECT_FALSE(w.changeGenderMaleButton->gameObject().activeSelf());
  EXPECT_TRUE(w.changeGenderFemaleButton->gameObject().activeSelf());
  Popup<>::DestroyAll();
  // Another user's profile shows neither.
  popup = Popup<ProfilePopup>::Open();
  ASSERT_TRUE(popup);
  // The player is still signed in, so the buttons are hidden because the profile is someone else's
  // and not for want of a credential.
  popup->InitOtherUserWithID("bot:3", "Rival", 1, nullptr);
  EXPECT_FALSE(popup->profileWidget->changeGenderMaleButton->gameObject().activeSelf());
  EXPECT_FALSE(popup->profileWidget->changeGenderFemaleButton->gameObject().activeSelf());
}

TEST_F(ProfilePopupTest, ABotIsTheSameEveryTimeAndLeavesThePlayersDataAlone) {
  UserDataManager& data = PlayerData();
  // The player's figures are set away from zero, so that a bot drawn from them would show up in
  // the comparison below if it wrote back to them.
  data.stats.data.backflips = 400;
  data.stats.data.wheelies = 1000;
  data.playerProgression.data.SetLevel(20);
  // Both snapshots have to be taken before the first bot is made.
  const nlohmann::json statsBefore = Json(data.stats.data);
  const std::string equipmentBefore = ZarnothUtils::Json(data.equipment.data).dump();
  // The same number is drawn twice with the player's data unchanged between, so a difference could
  // only come from the drawing itself.
  const auto a = ProfilePopup::MakeBotProfile(17, nullptr, nullptr);
  const auto b = ProfilePopup::MakeBotProfile(17, nullptr, nullptr);
  const auto other = ProfilePopup::MakeBotProfile(18, nullptr, nullptr);
  EXPECT_EQ(Json(a.stats), Json(b.stats));
  EXPECT_EQ(a.progression.level, b.progression.level);
  EXPECT_EQ(a.progression.currentXp, b.progression.currentXp);
  EXPECT_EQ(ZarnothUtils::Json(a.equipment).dump(), ZarnothUtils::Json(b.equipment).dump())
      << "the same colours and values";
  EXPECT_NE(Json(a.stats), Json(other.stats)) << "another bot number, another player";
  EXPECT_EQ(Json(data.stats.data), statsBefore);
  EXPECT_EQ(ZarnothUtils::Json(data.equipment.data).dump(), equipmentBefore);
  EXPECT_EQ(data.playerProgression.data.level, 20);
}

TEST_F(ProfilePopupTest, BotLevelsStayNearThePlayersLevel) {
  struct Case {
    int32_t player;
    std::set<int32_t> levels;
  };
  // The levels reach three either way and are held within 1 to 99. For player level 98 that is 95
  // up to 99, since 100 and 101 are cut to 99; for level 1 it is 1 up to 4.
  const Case cases[] = {{98, {95, 96, 97, 98, 99}}, {1, {1, 2, 3, 4}}, {99, {96, 97, 98, 99}}};
  for (const Case& c : cases) {
    PlayerData().playerProgression.data.SetLevel(c.player);
    std::set<int32_t> seen;
    // The seen levels must equal the expected set, not just lie within it, so there have to be
    // enough bots for each level to turn up.
    for (int32_t bot = 0; bot < 300; ++bot) {
      const auto made = ProfilePopup::MakeBotProfile(bot, nullptr, nullptr);
      seen.insert(made.progression.level);
      // The top level has no next one to gather XP for, so its XP is zero. Below it the XP stays
      // under the 1000 that would already be the next level.
      if (made.progression.level == 99)
        EXPECT_EQ(made.progression.currentXp, 0);
      else
        EXPECT_LT(made.progression.currentXp, 1000);
    }
    EXPECT_EQ(seen, c.levels) << "player level " << c.player;
  }
}

TEST_F(ProfilePopupTest, DrawnStatisticsKeepTheirFloors) {
  UserDataManager& data = PlayerData();
  struct Case {
    int64_t flips;
    double wheelies;
    int64_t attempts;
    int32_t achievedFlips;
  };
  // A new player, one with small figures where the fixed floors decide, and one with large figures
  // where the player's quarter decides.
  const Case cases[] = {{0, 0, 0, 0}, {100, 40, 10, 100}, {4000, 9000, 50000, 4000}};
  for (const Case& c : cases) {
    data.stats.data.backflips = c.flips;
    data.stats.data.wheelies = c.wheelies;
    data.stats.data.totalAttempts = c.attempts;
    data.stats.data.careerWins = 0;
    data.achievements.data.backflips = c.achievedFlips;
    for (int32_t bot = 0; bot < 50; ++bot) {
      const auto made = ProfilePopup::MakeBotProfile(bot, nullptr, nullptr);
      // Whole-number division: 100 flips give a floor of 25, and 4000 give 1000.
      EXPECT_GE(made.stats.backflips, c.flips / 4);
      // 100 flips keep the bot below 300, and a player with none still meets bots with up to 199.
      EXPECT_LT(made.stats.backflips, std::max<int64_t>(c.flips + 200, c.flips / 4 + 1));
      // A quarter of 40 is 10, so the floor of 50 holds; a quarter of 9000 is 2250 and takes over.
      EXPECT_GE(made.stats.wheelies, std::max(0.25 * c.wheelies, 50.0));
      // 10 attempts give 2, so 99 holds; 50000 give 12500.
      EXPECT_GE(made.stats.totalAttempts, std::max<int64_t>(c.attempts / 4, 99));
      // The player's wins are zero in each case, yet a bot has at least one.
      EXPECT_GE(made.stats.careerWins, 1);
      // Flips and achieved flips are equal in each case, so the player's quarter never exceeds the
      // bot's own statistic, and that statistic is the real ceiling.
      EXPECT_LE(made.achievements.backflips, std::max<int64_t>(made.stats.backflips, c.achievedFlips / 4))
          << "never above the made-up statistic";
      EXPECT_GE(made.achievements.backflips, c.achievedFlips / 4);
    }
  }
}

TEST_F(ProfilePopupTest, BotIdsAreMadeUpAtOnceAndAnUnreadableNumberIsBotZero) {
  // Each call opens, reads and destroys its own popup, so two equal results cannot come from one
  // widget that simply kept its text.
  auto show = [](const std::string& id) {
    ProfilePopup* popup = Popup<ProfilePopup>::Open();
    EXPECT_TRUE(popup);
    popup->InitOtherUserWithID(id, "Rival", 1, nullptr);
    // Filled before any frame: no download was started.
    EXPECT_TRUE(popup->profileWidget->isFilled()) << id;
    auto lines = Shown(*popup->profileWidget);
    Popup<>::DestroyAll();
    return lines;
  };
  EXPECT_EQ(show("bot:17"), show("bot:17"));
  // The part after the colon is no number, so it counts as 0.
  EXPECT_EQ(show("bot:x"), show("bot:0"));
  // An empty id is the signed-out player's own for the currency rows (17 and 18); the rest is bot 0.
  auto withoutCurrency = [](std::vector<std::string> lines) {
    lines.erase(lines.begin() + 5 + 17, lines.begin() + 5 + 19);
    return lines;
  };
  EXPECT_EQ(withoutCurrency(show("")), withoutCurrency(show("bot:0"))) << "an empty id is a bot";
  // Without this the comparisons above would also pass if all bots looked alike.
  EXPECT_NE(show("bot:17"), show("bot:0"));
}

TEST_F(ProfilePopupTest, ElevenFailedRoundsCloseThePopup) {
  // No backend: every download round fails.
  ProfilePopup* popup = Popup<ProfilePopup>::Open();
  ASSERT_TRUE(popup);
  ProfileWidget* view = popup->profileWidget;
  // The popup destroys the widget when it closes, which leaves the plain pointer dangling. The
  // handle tells whether it may still be read.
  engine::Handle<engine::Component> alive(view);
  popup->InitOtherUserWithID("u-other", "Other", 1, nullptr);
  std::vector<std::string> texts;
  bool filled = false;
  // The widget's state is copied out while it lives, because after the closing there is nothing
  // left to ask. Once it is gone, the last copy stays as it was.
  auto note = [&] {
    if (!alive) return;
    filled = view->isFilled();
    texts = view->loadingTexts();
  };
  engine::Handle<engine::Component> popupAlive(popup);
  // The frame limit turns a popup that never closes into a failed assertion instead of an endless
  // loop.
  for (int frame = 0; frame < 6000 && popupAlive; ++frame) {
    // Noted before the step, since the step may be the one that destroys the widget.
    note();
    // The requests need real time to fail, which stepping frames alone does not give them.
    ZarnNet::WebRequest::WaitForNetwork(20);
    engine::Engine::StepFrame();
  }
  note();
  ASSERT_FALSE(popupAlive) << "closed and gone";
  ASSERT_FALSE(texts.empty());
  std::vector<std::string> retries;
  for (const std::string& t : texts)
    if (t.rfind("Failed, trying again: ", 0) == 0) retries.push_back(t);
  // Eleven rounds are the first try and ten repeats. Each of the first ten failures announces a
  // repeat, numbered from 1, and the eleventh writes the closing text instead.
  ASSERT_EQ(retries.size(), 10u);
  EXPECT_EQ(retries.front(), "Failed, trying again: 1");
  EXPECT_EQ(retries.back(), "Failed, trying again: 10");
  EXPECT_EQ(texts.back(), "Failed, closing...");
  EXPECT_FALSE(filled);
}

}  // namespace
