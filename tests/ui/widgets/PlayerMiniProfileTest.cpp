// The top bar's mini profile: the team shown only with a name and teams switched on, the login
// button by sign-in kind, the rank names of levels (above 100 too), and its click events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "platform/analytics/AnalyticsSink.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataRun.h"
#include "shared/FreshUserData.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"
#include "shared/FreshNet.h"
#include "engine/ui/Canvas.h"
#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"
#include "ui/teams/TeamLogo.h"
#include "ui/widgets/PlayerMiniProfile.h"
#include "ui/widgets/ProfilePicture.h"

namespace {

// Builds a mini profile from bare UI objects and checks what it shows and does for different
// players. The inputs come from three places: arguments passed to its Init methods, callbacks put
// into the UI services, and the credential held by the net. Fresh user data and a fresh net before
// each test mean that a test starts signed out. The click tests follow the effects outside the
// widget: lines in the analytics log, the callback that opens the profile, and the popup on
// screen.
class PlayerMiniProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshNet();
    engine::Canvas::SetScreenSize(1280, 720);
    // Lets the avatar test open an alert popup.
    RegisterStandardPopupResources();
    auto go = engine::CreateUIObject("MiniProfile");
    profile = go->AddComponent<PlayerMiniProfile>();
    profile->loginButton = &*engine::CreateUIObject("Login", &go->transform());
    profile->nameLabel = engine::CreateUIObject("Name", &go->transform())->AddComponent<engine::Text>();
    profile->teamNameLabel = engine::CreateUIObject("Team", &go->transform())->AddComponent<engine::Text>();
    profile->teamLogo = engine::CreateUIObject("Logo", &go->transform())->AddComponent<TeamLogo>();
    profile->profilePicture = go->AddComponent<ProfilePicture>();
  }
  void TearDown() override {
    // The login test leaves a credential in the net, so it is renewed on the way out as well.
    glimra::testkit::FreshNet();
    engine::Engine::Reset();
  }

  // As a fixture member it is created anew for each test, so callbacks set in one test do not
  // reach the next.
  ServicesScope<UIServices> services;
  PlayerMiniProfile* profile = nullptr;
};

TEST_F(PlayerMiniProfileTest, TeamShownOnlyWithANameAndTeamsOn) {
  struct Case {
    const char* name;
    bool teamsOn;
    const char* teamName;
    bool shown;
  };
  const Case cases[] = {
      {"teams off", false, "Wolves", false},
      {"no team", true, "", false},
      {"a team", true, "Wolves", true},
  };
  for (const Case& c : cases) {
    // The flag is copied into the callback, which stays in the services after the loop variable is
    // gone.
    services->areTeamsEnabled = [on = c.teamsOn] { return on; };
    profile->InitTeamData("team-1", c.teamName, "wolf", "stripes", "FFCC00", "336699");
    EXPECT_EQ(profile->teamNameLabel->gameObject().activeSelf(), c.shown) << c.name;
    EXPECT_EQ(profile->teamLogo->gameObject().activeSelf(), c.shown) << c.name;
    // The contents are compared only when shown; what hidden labels hold is left open.
    if (c.shown) {
      EXPECT_EQ(profile->teamNameLabel->text(), c.teamName);
      EXPECT_EQ(profile->teamLogo->teamId, "team-1");
    }
  }
  // The record's default: teams are off.
  services->areTeamsEnabled = {};
  profile->InitTeamData("team-1", "Wolves", "wolf", "stripes", "FFCC00", "336699");
  EXPECT_FALSE(profile->teamLogo->gameObject().activeSelf());
}

TEST_F(PlayerMiniProfileTest, LoginButtonForSignedOutAndGuestPlayers) {
  struct Case {
    const char* name;
    bool signedIn, guest, shown;
  };
  const Case cases[] = {
      {"signed out", false, false, true}, {"guest", true, true, true}, {"signed in", true, false, false}};
  // The guest case separates two conditions: a guest has a credential and still gets the button.
  for (const Case& c : cases) {
    if (c.signedIn) {
      auto credential = std::make_shared<ZarnNet::Credential>("u1", "Player", "pw", ZarnNet::Authentication::User);
      credential->isGuestAccount = c.guest;
      ZarnNet::Net().credential = credential;
    } else {
      ZarnNet::Net().credential = nullptr;
    }
    // The profile is not told about the new credential; it has to pick it up during a frame.
    engine::Engine::StepFrame();
    EXPECT_EQ(profile->loginButton->activeSelf(), c.shown) << c.name;
  }
}

TEST_F(PlayerMiniProfileTest, RankOfLevel) {
  // Each rank spans 15 levels, and the rows sit on both sides of each border. All of them fit
  // level / 15 + 1 held between 1 and 7: 44 gives 2 + 1 = 3, 45 gives 3 + 1 = 4, and 150 would
  // give 11 but stays at 7. The negative level gets the lowest rank.
  const std::pair<int, int> cases[] = {{0, 1},  {14, 1},  {15, 2},  {29, 2},  {30, 3}, {44, 3},
                                       {45, 4}, {59, 4},  {60, 5},  {74, 5},  {75, 6}, {89, 6},
                                       {90, 7}, {100, 7}, {101, 7}, {150, 7}, {-3, 1}};
  for (auto [level, rank] : cases) EXPECT_EQ(PlayerMiniProfile::RankOfLevel(level), rank) << level;
  LocalizationManager::SetTerm("General/Rank_7", "Legend");
  // Level 250 also ends at rank 7, so the name comes from the term "General/Rank_7" set just
  // above.
  EXPECT_EQ(PlayerMiniProfile::GetLevelRankName(250), "Legend");
  LocalizationManager::Reset();
}

TEST_F(PlayerMiniProfileTest, InitShowsTheNameAndTheOwnPicture) {
  profile->Init("Snowy", 12, 0.5f, 300, 1000, profile);
  EXPECT_EQ(profile->nameLabel->text(), "Snowy");
  EXPECT_EQ(profile->profilePicture->userId(), "") << "signed out: the default picture";
  EXPECT_EQ(profile->currentXp, -1) << "the experience is not kept";
}

TEST_F(PlayerMiniProfileTest, ClicksAreLogged) {
  testkit::TempDir dir("miniprofile");
  const std::string saved = engine::Application::PersistentDataPath();
  // The log goes to a temporary folder, set before collection is switched on and before the first
  // click.
  engine::Application::SetPersistentDataPath(dir.path().string());
  platform::AnalyticsSink::SetCollectionEnabled(true);
  // The clicks are logged with both switches on, the sink's collection and the analytics flag.
  // Both are turned off again right after the clicks, ahead of the first ASSERT, which would leave
  // the test early.
  Analytics::run().areFirebaseAnalyticsInitialized = true;
  profile->OnClickOpenProfile();
  profile->OnClickLogin();
  Analytics::run().areFirebaseAnalyticsInitialized = false;
  platform::AnalyticsSink::SetCollectionEnabled(false);
  std::vector<nlohmann::json> clicks;
  std::ifstream in(platform::AnalyticsSink::FilePath());
  // The log holds one JSON object per line; events other than "on_click" are passed over, so other
  // logging does not disturb the count.
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["event"] == "on_click") clicks.push_back(j);
  }
  engine::Application::SetPersistentDataPath(saved);
  // Removes any popup the clicks opened, again before an ASSERT can end the test.
  Popup<>::DestroyAll();
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0]["params"]["screen"], "top_bar ") << "with its trailing blank";
  EXPECT_EQ(clicks[0]["params"]["button"], "profile");
  EXPECT_EQ(clicks[1]["params"]["screen"], "main_menu");
  EXPECT_EQ(clicks[1]["params"]["button"], "log_in");
  EXPECT_EQ(clicks[1]["params"]["extra"], "");
}

TEST_F(PlayerMiniProfileTest, ProfileAreaOpensTheOwnProfileAndTheAvatarSaysItIsOff) {
  int opened = 0;
  services->openOwnProfile = [&] { ++opened; };
  // Runs frames until no popup transition is under way, for 120 frames at most, and returns
  // whether that was reached.
  auto settle = [] { return engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 120); };
  profile->OnClickOpenProfile();
  EXPECT_EQ(opened, 1) << "the own profile, through the menus' entry";

  profile->OnClickAvatar();
  ASSERT_TRUE(settle());
  // The cast gives null both when no popup is open and when it is of another type, so the ASSERT
  // below covers both.
  auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->type, DialogType::Ok);
  EXPECT_EQ(alert->title.label->text(), "Avatar");
  EXPECT_EQ(alert->message.label->text(), "This feature is currently disabled in Glimra.");
  EXPECT_LE(alert->message.label->fontSize, 30);
  Popup<>::DestroyAll();
}

}  // namespace
