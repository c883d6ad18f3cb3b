// The start-up sequence as the game runs it: the shipped content, a fresh data folder, frames
// stepped on the headless clock. The start-up step events in the analytics file show how far it
// went and in what order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/EntryPoint.h"
#include "menus/skillschool/DrillyardSkillMenu.h"
#include "app/StartupFixture.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/ReferralRewards.h"
#include "app/ServiceWiring.h"
#include "ads/consent/ConsentManager.h"
#include "ads/consent/ConsentPopup.h"
#include "app/startup/StartupErrorPopup.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "userdata/Reward.h"
#include "foundation/files/PlayAssetDelivery.h"
#include "foundation/remote/GameABTests.h"
#include "garage/GarageStoreManager.h"
#include "shared/FakeAssetPacks.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "platform/analytics/LocalVendors.h"
#include "platform/remote/RemoteConfigService.h"
#include "platform/tuner/PerformanceTuner.h"
#include "platform/ui/UiHooks.h"
#include "race/core/GameMode.h"
#include "ui/framework/StandardPopups.h"
#include "platform/activity/HostActivity.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/career/CareerMenu.h"
#include "menus/topbar/TopBar.h"
#include "ui/framework/LoadingScreen.h"
#include "shared/FreshGarage.h"
#include "shared/FreshPlatform.h"
#include "shared/FreshUI.h"
#include "userdata/Analytics.h"
#include "userdata/SingularInterface.h"
#include "userdata/UserDataRun.h"
#include "userdata/sections/Career.h"
#include "userdata/UserDataFixture.h"
#include "userdata/nations/UserNation.h"
#include "race/RaceObjects.h"

namespace {

namespace fs = std::filesystem;
using glimra::app::EntryPoint;
using glimra::app::StartupStage;
namespace su = glimra::app::startup;

// Starts the whole game on headless frames and judges each run mostly by the trail it leaves:
// analytics records on disk, the current menu or popup, and captured log lines. A typical test
// prepares preferences, content or platform answers, creates the EntryPoint, then steps frames
// until an event or a stage appears. That preparation has to come before the creation, because
// start-up reads it while the frames run. Tests that start the game more than once reset the
// engine or clear the menus in between, as settings and files outlive a single start.
const std::vector<std::string> kFirstStart = {
    "agreed_to_terms_of_service", "load_nations_success", "no_credentials_file",
    "tweening_initiated",         "updated_time_zone",    "loaded_virtual_items",
    "loaded_cvs_files",           "loaded_user_data",     "loaded_wallet",
    "took_start_equipment",       "did_set_language",     "refresh_daily_goals",
    "init_purchases_success",     "open_main_menu",       "main_menu_opened"};

// Null both when no popup is open and when the open one is of another type, so a wait on it cannot
// be ended by the consent popup.
GenericErrorPopup* CurrentErrorPopup() { return dynamic_cast<GenericErrorPopup*>(Popup<>::current()); }

class EntryPointTest : public apptest::StartupTest {
 protected:
  // The "startup" actions logged so far, in order.
  static std::vector<std::string> Actions() {
    // The file is read from its beginning on each call, so the list covers all starts since the
    // file was last removed. If there is no file the loop never runs and the list is empty.
    std::vector<std::string> actions;
    std::ifstream in(platform::AnalyticsSink::FilePath());
    for (std::string line; std::getline(in, line);) {
      auto event = nlohmann::json::parse(line);
      // User property records share this file. They have no "event" key, so the lookup gives null,
      // which does not equal "startup", and they are passed over.
      if (event["event"] == "startup") actions.push_back(event["params"]["action"]);
    }
    return actions;
  }
  static bool Logged(const std::string& action) {
    const auto all = Actions();
    return std::find(all.begin(), all.end(), action) != all.end();
  }
  static bool InMainMenu() { return dynamic_cast<MainMenu*>(Menu<>::current()) != nullptr; }
  // Steps until the main menu opened or start-up failed, at most `frames`.
  static bool BootToMenu(int frames = 600) {
    return engine::Engine::StepUntil([] { return Logged("main_menu_opened"); }, frames);
  }
};

TEST_F(EntryPointTest, AFirstAndAReturningStartReachTheMainMenuThroughTheSameSteps) {
  struct Case {
    const char* name;
    bool agreed;
    bool firstStartup;
  };
  // Both cases must log the same list in the same order. Only the way past the terms and the
  // first-start flag differ.
  for (const Case& c : {Case{"fresh", false, true}, Case{"returning", true, false}}) {
    SCOPED_TRACE(c.name);
    Clean();
    // Without this the second case would find the first one's "main_menu_opened" and stop waiting
    // before it had started.
    fs::remove(platform::AnalyticsSink::FilePath());
    if (c.agreed) {
      AcceptTerms();
    } else {
      engine::Preferences::DeleteKey(ConsentManager::agreedToTosKey);
      engine::Preferences::DeleteKey(ConsentManager::playerAgeKey);
    }
    EntryPoint* entry = EntryPoint::Create();
    if (!c.agreed) {
      // The first start waits on the terms: nothing is collected until they are accepted.
      ASSERT_TRUE(engine::Engine::StepUntil([] { return Popup<>::IsOpen<ConsentPopup>(); }, 60));
      // The popup being open is not enough: half a second of further frames shows that start-up
      // really stands still behind it and logs nothing.
      engine::Engine::StepFrames(30);
      EXPECT_TRUE(Actions().empty());
      auto* popup = dynamic_cast<ConsentPopup*>(Popup<>::current());
      ASSERT_NE(popup, nullptr);
      // The terms are accepted through the popup's own controls, the toggle first and then the
      // button, so the popup's handlers are what lets start-up go on.
      popup->agreeToggle->SetIsOn(true);
      popup->continueButton->onClick.Invoke();
    }
    ASSERT_TRUE(BootToMenu());
    // Compares the whole list, so an extra, repeated or reordered step fails as surely as an
    // absent one.
    EXPECT_EQ(Actions(), kFirstStart);
    EXPECT_EQ(EntryPoint::isFirstStartup(), c.firstStartup);
    EXPECT_EQ(EntryPoint::stage(), StartupStage::Done);
    EXPECT_TRUE(entry->didEnterMainMenu);
    EXPECT_TRUE(InMainMenu());
    EXPECT_TRUE(ZarnNet::Net().isAdDownloadingEnabled);
    EXPECT_FALSE(ZarnNet::GlobalSettings::isLoggedIn());
    // Ends this start before the next case creates its own EntryPoint.
    engine::Engine::Reset();
  }
}

TEST_F(EntryPointTest, ResolvedConsentSwitchesOnAnalyticsCrashReportsAndAttribution) {
  const std::string data = engine::Application::PersistentDataPath();
  // Old records must go, since the checks below take the first line of each file as this start's
  // first call.
  for (const char* file : {platform::LocalCrashReporter::fileName, platform::LocalAttribution::fileName})
    fs::remove(fs::path(data) / file);
  // Consent is settled in the preferences beforehand, so no popup has to be answered. The age of
  // 30 stored next is the value expected among the analytics properties.
  engine::Preferences::SetInt(ConsentManager::agreedToTosKey, 1);
  engine::Preferences::SetInt(ConsentManager::playerAgeKey, 30);
  EntryPoint::Create();
  ASSERT_TRUE(BootToMenu());
  auto lines = [&](const char* file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(fs::path(data) / file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  };
  const auto crashes = lines(platform::LocalCrashReporter::fileName);
  ASSERT_FALSE(crashes.empty());
  EXPECT_EQ(crashes[0]["key"], "buildVersion");
  EXPECT_EQ(crashes[0]["value"], "1.4.12.2149");
  // A property set more than once keeps its last value here, as later lines overwrite earlier
  // ones.
  std::map<std::string, std::string> properties;
  for (auto& line : lines(platform::AnalyticsSink::fileName))
    if (line.contains("property")) properties[line["property"]] = line["value"];
  EXPECT_EQ(properties["player_age"], "30");
  const auto attribution = lines(platform::LocalAttribution::fileName);
  ASSERT_FALSE(attribution.empty());
  EXPECT_EQ(attribution[0]["call"], "start");

  // Push messages wait in the main menu until career zone 1's fourth track is won.
  engine::Engine::StepFrames(2);
  EXPECT_FALSE(Analytics::run().isFirebaseMessagingInitialized);
  // Tracks count from zero within a zone, so index 3 is the fourth track of zone 1.
  auto* track = PlayerData().career.data.GetTrackProgress(1, 3);
  ASSERT_NE(track, nullptr);
  // Only a field is written and nothing is notified, so the running game has to notice the win by
  // itself within the two frames that follow.
  track->won = true;
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(Analytics::run().isFirebaseMessagingInitialized);
  EXPECT_TRUE(Analytics::run().fcmToken);
  // The token is handed on as the newest attribution call, while the first record of the same file
  // stays "start".
  EXPECT_EQ(lines(platform::LocalAttribution::fileName).back()["call"], "fcmDeviceToken");
}

TEST_F(EntryPointTest, AnUnreadableCredentialStartsLoggedOut) {
  // On a fresh data folder the directory may not exist yet, and opening the stream below would
  // then fail without a word.
  fs::create_directories(GamePaths::credential().dir);
  std::ofstream(GamePaths::credential().unsafePath(), std::ios::binary) << "not a credential";
  EntryPoint::Create();
  ASSERT_TRUE(BootToMenu());
  auto expected = kFirstStart;
  // Index 2 is "no_credentials_file". Only that entry changes, so an unreadable file takes the
  // same path as an absent one from there on.
  expected[2] = "load_credentials_error";
  EXPECT_EQ(Actions(), expected);
  EXPECT_FALSE(ZarnNet::GlobalSettings::isLoggedIn());
}

TEST_F(EntryPointTest, AWaitEndsWhenItsLayerAnswersEvenWithAFailure) {
  // Analytics without its libraries: no collection, no start-up events, the menu all the same.
  {
    auto service = std::make_unique<platform::LocalAnalyticsService>();
    // Set before the service is moved into the platform objects, because the local pointer is
    // empty after the move.
    service->dependencyStatus = platform::DependencyStatus::UnavailableMissing;
    platform::PlatformObjects::Edit([&](platform::PlatformObjects& r) { r.analytics = std::move(service); });
  }
  EntryPoint* entry = EntryPoint::Create();
  // BootToMenu would run out of frames here, as it waits for an event that this start does not
  // log. The entry point's own flag is polled instead.
  ASSERT_TRUE(engine::Engine::StepUntil([entry] { return entry->didEnterMainMenu; }, 600));
  EXPECT_FALSE(Analytics::run().areFirebaseAnalyticsInitialized);
  EXPECT_TRUE(Actions().empty());
  engine::Engine::Reset();

  // Remote settings whose defaults cannot be applied: start-up goes on, reading the defaults.
  Clean();
  // Only the step that applies the defaults fails. Start-up must treat that answer as the end of
  // its wait, and the settings must still report themselves as not initialized.
  platform::RemoteConfigService::SetFailure(platform::RemoteConfigService::Step::SetDefaults, true);
  EntryPoint::Create();
  ASSERT_TRUE(BootToMenu());
  EXPECT_FALSE(GameABTests::isFirebaseRemoteConfigInitialized());
}

TEST_F(EntryPointTest, OnlyPacksThatNeedDownloadingHoldStartUpAndOnTheRealClock) {
  using Status = ZarnothUtils::PlayAssetDeliveryDownloader::Status;
  using platform::AssetPackStatus;
  // The store's answers that lead start-up to each status: no game packs; the pack in place; a
  // pack whose download runs on; a pack whose download fails.
  struct Case {
    Status status;
    bool hasPack;
    AssetPackStatus state;
    bool downloadFails;
    bool waits;
  };
  // Only the last two cases hold start-up: a pack still to be downloaded and one whose download
  // failed. With no packs, or with the pack in place, it passes straight on.
  for (const Case& c : {Case{Status::Uninitialized, false, AssetPackStatus::Unknown, false, false},
                        Case{Status::Completed, true, AssetPackStatus::Completed, false, false},
                        Case{Status::NeedsDownload, true, AssetPackStatus::NotInstalled, false, true},
                        Case{Status::Failed, true, AssetPackStatus::NotInstalled, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.status));
    Clean();
    // Lives for one pass of the loop, so each case begins with its own fake store and no packs
    // from the case before.
    glimra::testkit::FakeAssetPacksScope packs;
    if (c.hasPack) packs->AddPack("extras", platform::AssetPackDeliveryType::FastFollow, c.state);
    if (c.downloadFails) {
      packs->nextDownload = std::make_shared<glimra::testkit::FakePackDownload>();
      // Finished and failed at once: the download ends with "extras" on its list of failures,
      // without any progress being simulated.
      packs->nextDownload->done = true;
      packs->nextDownload->failed = {"extras"};
    }
    fs::remove(platform::AnalyticsSink::FilePath());
    // As a slower start finds it by the time it waits.
    ZarnothUtils::PlayAssetDeliveryDownloader::State().status = c.status;
    EntryPoint::Create();
    // This is the last step logged before the wait, and "no_credentials_file" is the first one
    // after it, so the pair brackets the wait.
    ASSERT_TRUE(engine::Engine::StepUntil([] { return Logged("load_nations_success"); }, 60));
    // A stopped game clock does not stretch the wait.
    engine::Time::SetTimeScale(0);
    engine::Engine::StepFrames(30);
    // The status was written by hand above. Finding it unchanged after 30 frames shows that the
    // fake store's answers agree with it.
    EXPECT_EQ(ZarnothUtils::PlayAssetDeliveryDownloader::cachedStatus(), c.status) << "the store's answers lead there";
    // Half a second in, the cases that wait must not have passed yet, while the others already
    // have.
    EXPECT_EQ(Logged("no_credentials_file"), !c.waits);
    // 1.5 s of real time at 60 frames a second, and a frame to spare.
    engine::Engine::StepFrames(62);
    EXPECT_TRUE(Logged("no_credentials_file"));
    engine::Engine::Reset();
    // The scale was set to 0 for this case; put back so that the next start runs on a moving game
    // clock.
    engine::Time::SetTimeScale(1);
  }
}

// The main menu start-up opens is the stack's bottom menu, drawn on the menu canvas under the
// wired top bar; its close button sends the game to the background, and a failing platform
// call leaves it where it is.
TEST_F(EntryPointTest, StartUpOpensTheMainMenuAsTheBottomOfTheStack) {
  EntryPoint::Create();
  ASSERT_TRUE(BootToMenu());
  auto* menu = dynamic_cast<MainMenu*>(Menu<>::current());
  ASSERT_NE(menu, nullptr);
  // A menu's parent is the menu beneath it in the stack, so null means that this one is the
  // bottom.
  EXPECT_EQ(menu->parent(), nullptr);
  EXPECT_TRUE(menu->gameObject().activeInHierarchy());
  EXPECT_EQ(menu->transform().parent(), &MenuCanvas::instance()->root());
  EXPECT_FALSE(MenuTransition::isTransitioning());
  TopBarView* bar = UIServices::Get().topBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isActive());
  EXPECT_FALSE(TopBar::instance()->backButton->interactable()) << "no way back from the main menu";

  // Another menu at the bottom, no top bar to close it: the close button asks the platform to
  // hide the game.
  bar->SetActive(false);
  Menu<>::DestroyAll();
  // The stack was emptied just before, so the career menu becomes the bottom one and closing it
  // has no menu to go back to.
  auto* career = Menu<CareerMenu>::OpenImmediate();
  ASSERT_NE(career, nullptr);
  engine::Engine::StepFrames(40);
  // The counter is shared by the whole process, so only its growth across the click is compared,
  // not its value.
  const int calls = platform::HostActivity::moveTaskToBackCalls();
  MenuCanvas::instance()->OnClickClose();
  EXPECT_EQ(platform::HostActivity::moveTaskToBackCalls(), calls + 1);
  platform::HostActivity::SetMoveTaskToBackFails(true);
  {
    // Captures just the failing call; the block ends the capture before the checks that follow.
    engine::LogCapture log;
    MenuCanvas::instance()->OnClickClose();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "moveTaskToBack")) << "logged";
  }
  // The switch is static and would otherwise stay on for whatever runs next in this process.
  platform::HostActivity::SetMoveTaskToBackFails(false);
  EXPECT_EQ(Menu<>::current(), career) << "the menu stays";
  engine::Engine::StepFrames(40);
  EXPECT_TRUE(career->gameObject().activeInHierarchy());
}

TEST_F(EntryPointTest, AMenuTextsCurrencyTagDrawsTheIconAtlassCoin) {
  // Reward texts carry their currencies as <sprite name=…> tags; a menu's text has no atlas of
  // its own, so the game's start gives every text the icon atlas.
  EntryPoint::Create();
  ASSERT_TRUE(BootToMenu());
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject("reward", &MenuCanvas::instance()->root()));
  rt->SetSizeDelta({600, 80});
  auto* text = rt->gameObject().AddComponent<engine::Text>();
  text->fontSize = 30;
  text->SetText("60");
  // Measured on the same object with the same digits and font size, so any later difference in
  // width comes from the tag alone.
  const float plain = text->textSize().x;
  Reward reward;
  reward.soft = 60;
  text->SetText(reward.ToStringWithSpritesSoft());
  // Half again as wide as rounding or spacing could explain is not needed; a margin of 20 at font
  // size 30 is enough to show that something of an icon's size was laid out beside the digits.
  EXPECT_GT(text->textSize().x, plain + 20) << "the coin takes its width";
}

TEST_F(EntryPointTest, TheSkillSchoolButtonOpensTheSkillMenuOverTheMainMenu) {
  EntryPoint::Create();
  ASSERT_TRUE(BootToMenu());
  auto* menu = dynamic_cast<MainMenu*>(Menu<>::current());
  ASSERT_NE(menu, nullptr);
  engine::Transform* found = menu->transform().Find("SkillSchoolButton");
  ASSERT_NE(found, nullptr) << "the main menu has the skill school's button";
  auto* button = found->gameObject().GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  // Invoking the handler replaces a tap, so this checks what the button is wired to and not
  // whether a finger could reach it.
  button->onClick.Invoke();
  engine::Engine::StepUntil([] { return !MenuTransition::isTransitioning(); }, 600);
  auto* skills = dynamic_cast<DrillyardSkillMenu*>(Menu<>::current());
  ASSERT_NE(skills, nullptr);
  // The main menu must still lie beneath: the skill menu was put on top of it and did not replace
  // it.
  EXPECT_NE(dynamic_cast<MainMenu*>(skills->parent()), nullptr);
}

TEST_F(EntryPointTest, EnteringTheFirstSceneAgainOnlyOpensTheMainMenuAfterAFrame) {
  EntryPoint::Create();
  ASSERT_TRUE(BootToMenu());
  const auto before = Actions();
  // Clears the menus but does not reset the engine, so everything the first start loaded stays in
  // place for the second entry.
  Menu<>::DestroyAll();
  EntryPoint* again = EntryPoint::Create();
  engine::Engine::StepFrame();  // Start: the routine waits a frame
  EXPECT_FALSE(InMainMenu());
  // Polls the menu itself, because the log already holds a "main_menu_opened" from the first start
  // and BootToMenu would return at once.
  ASSERT_TRUE(engine::Engine::StepUntil([] { return InMainMenu(); }, 5));
  // Entered once its opening transition has played.
  EXPECT_TRUE(engine::Engine::StepUntil([again] { return again->didEnterMainMenu; }, 60));
  // The file keeps growing across both entries, so the expected list is the first start's actions
  // followed by just the two menu events.
  auto expected = before;
  expected.push_back("open_main_menu");
  expected.push_back("main_menu_opened");
  EXPECT_EQ(Actions(), expected) << "nothing else of start-up runs again";
}

TEST_F(EntryPointTest, ClosingTheNationsErrorRetriesUntilTheTableLoads) {
  testkit::TempDir empty("no-nations");
  // The folder exists but is empty, so the nation table cannot be found in it. Set before the
  // EntryPoint is created, as loading the nations is among the first steps.
  engine::Application::SetContentPath(empty.string());
  EntryPoint* entry = EntryPoint::Create();
  ASSERT_TRUE(engine::Engine::StepUntil([] { return Logged("load_nations_error"); }, 60));
  ASSERT_TRUE(engine::Engine::StepUntil([] { return CurrentErrorPopup() != nullptr; }, 60));
  // Gives start-up time to slip past the error if it were going to; the two checks below show that
  // it has not.
  engine::Engine::StepFrames(30);
  EXPECT_FALSE(entry->didLoadNations);
  EXPECT_FALSE(Logged("no_credentials_file")) << "start-up waits for the nations";

  // Still missing: the popup comes back.
  CurrentErrorPopup()->Close();
  ASSERT_TRUE(engine::Engine::StepUntil([] { return CurrentErrorPopup() != nullptr; }, 60));
  const auto errors = Actions();
  // One error per attempt: the first load and the one started by closing the popup. A retry on
  // every frame would give far more.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "load_nations_error"), 2);

  // The good path must be back before the popup is closed, since closing it is what starts the
  // next attempt.
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  CurrentErrorPopup()->Close();
  ASSERT_TRUE(BootToMenu());
  EXPECT_TRUE(entry->didLoadNations);
  EXPECT_TRUE(Logged("load_nations_success"));
}

TEST_F(EntryPointTest, AMissingDuelRankTableStopsStartUpOnceAndRetryGoesOn) {
  testkit::TempDir content("no-duel-ranks");
  fs::copy(GLIMRA_SOURCE_DATA_DIR, content.path(), fs::copy_options::recursive);
  // Moved aside and not deleted, so that the same table can be put back for the retry. The work is
  // done on a copy, which leaves the source data untouched.
  fs::rename(content.path() / "Versus Ranking.csv", content.path() / "Versus Ranking.away");
  engine::Application::SetContentPath(content.string());
  fs::remove(platform::AnalyticsSink::FilePath());
  EntryPoint::Create();
  ASSERT_TRUE(engine::Engine::StepUntil([] { return EntryPoint::stage() == StartupStage::Failed; }, 600));
  // A further 60 frames after the failure show that it is final until someone retries: the event
  // is still logged once and nothing follows it.
  engine::Engine::StepFrames(60);
  auto actions = Actions();
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "failed_to_initialize_game"), 1);
  EXPECT_EQ(actions.back(), "failed_to_initialize_game");
  EXPECT_FALSE(Logged("loaded_cvs_files"));
  ASSERT_NE(su::StartupErrorPopup::current(), nullptr);
  EXPECT_NE(su::StartupErrorPopup::current()->details().find("Versus Ranking.csv"), std::string::npos);
  ASSERT_TRUE(LoadingScreen::weakInstance() && LoadingScreen::weakInstance()->isShowing())
      << "the error stays on the loading screen";

  fs::rename(content.path() / "Versus Ranking.away", content.path() / "Versus Ranking.csv");
  // The table has its name back by now. Retrying earlier would fail on the same file again.
  su::StartupErrorPopup::current()->Retry();
  ASSERT_TRUE(BootToMenu());
  EXPECT_EQ(EntryPoint::stage(), StartupStage::Done);
  // The temporary copy is deleted when the test ends, so the content path must not be left
  // pointing at it.
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
}

TEST_F(EntryPointTest, AMissingRewardTableStopsStartUpAndTheRetryReadsTheTablesAfresh) {
  testkit::TempDir content("no-bundles");
  fs::copy(GLIMRA_SOURCE_DATA_DIR, content.path(), fs::copy_options::recursive);
  fs::rename(content.path() / "Bundled Offers.csv", content.path() / "Bundled Offers.away");
  engine::Application::SetContentPath(content.string());
  // Created before the start, because the error is logged while the tables load and would be
  // missed by a later capture.
  engine::LogCapture log;
  EntryPoint::Create();
  ASSERT_TRUE(engine::Engine::StepUntil([] { return EntryPoint::stage() == StartupStage::Failed; }, 600));
  engine::Engine::StepFrames(30);
  EXPECT_FALSE(Logged("loaded_cvs_files"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The reward tables could not be loaded: "));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Bundled Offers.csv"));
  ASSERT_NE(su::StartupErrorPopup::current(), nullptr);

  // The other tables were read in the first try; read again, none of their keys is a duplicate.
  fs::rename(content.path() / "Bundled Offers.away", content.path() / "Bundled Offers.csv");
  // Drops the first attempt's errors, so the duplicate-key check below speaks for the retry alone.
  log.Clear();
  su::StartupErrorPopup::current()->Retry();
  ASSERT_TRUE(BootToMenu());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "An Item with the same key has already been added"));
  // An absent key falls back to an empty reward, so the comparison fails cleanly where taking the
  // value of an empty optional would throw.
  EXPECT_EQ(CSVRewardManager::GetReward("rwd_medal_0").value_or(Reward{}).hard, 50);
  EXPECT_EQ(ReferralRewards::GetReward(0), 10);
}

TEST_F(EntryPointTest, AMissingTableStopsStartUpNamingIt) {
  testkit::TempDir content("no-mods");
  fs::copy(GLIMRA_SOURCE_DATA_DIR, content.path(), fs::copy_options::recursive);
  // Deleted outright, as this test ends at the failure and never retries.
  fs::remove(content.path() / "Mods Description.csv");
  engine::Application::SetContentPath(content.string());
  EntryPoint::Create();
  ASSERT_TRUE(engine::Engine::StepUntil([] { return EntryPoint::stage() == StartupStage::Failed; }, 600));
  engine::Engine::StepFrames(30);
  const auto actions = Actions();
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "failed_to_initialize_game"), 1);
  ASSERT_NE(su::StartupErrorPopup::current(), nullptr);
  // The popup's details must carry the file name, so that whoever sees the error knows which table
  // to look for.
  EXPECT_NE(su::StartupErrorPopup::current()->details().find("Mods Description.csv"), std::string::npos)
      << su::StartupErrorPopup::current()->details();
}

// The garage's art (logos, plate fonts) comes with start-up; a broken art file only leaves the
// garage plainer, it never stops the game.
TEST_F(EntryPointTest, StartUpReadsTheGarageArt) {
  EntryPoint::Create();
  ASSERT_TRUE(BootToMenu());
  // An assert, because the next line reads through the pointer, and start-up can reach the menu
  // with no art loaded.
  ASSERT_NE(CurrentGarageArt(), nullptr);
  EXPECT_FALSE(CurrentGarageArt()->brands.allBrandNames.empty());
}

TEST_F(EntryPointTest, ABrokenGarageArtFileStillReachesTheMainMenu) {
  testkit::TempDir content("bad-art");
  fs::copy(GLIMRA_SOURCE_DATA_DIR, content.path(), fs::copy_options::recursive);
  // The file is there but its JSON breaks off inside an array, so this covers a parse failure and
  // not an absent file.
  std::ofstream(content.path() / "GarageArt.json", std::ios::trunc) << "{\"brands\": [";
  engine::Application::SetContentPath(content.string());
  engine::LogCapture log;
  EntryPoint::Create();
  ASSERT_TRUE(BootToMenu());
  // Code that reads the art has to allow for null, since the game reaches its menu without it.
  EXPECT_EQ(CurrentGarageArt(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GarageArt"));
}

TEST_F(EntryPointTest, ResumingReschedulesNotificationsOnlyAfterAnHourInTheMenus) {
  EntryPoint* entry = EntryPoint::Create();
  ASSERT_TRUE(BootToMenu());
  // Taken once and used for all cases, so every expected time derives from the same moment and can
  // be compared tick for tick.
  const auto now = ZarnothUtils::DateTime::UtcNow();
  struct Case {
    const char* name;
    double secondsAgo;
    bool inRace;
    bool rescheduled;
  };
  // The limit is 3600 s: 7200 s ago is due and 600 s ago is not. A time ten minutes ahead, as
  // after the clock was set back, is due too, and a race blocks even the two-hour case.
  for (const Case& c : {Case{"two hours ago", 7200, false, true}, Case{"ten minutes ago", 600, false, false},
                        Case{"in the future", -600, false, true}, Case{"during a race", 7200, true, false}}) {
    SCOPED_TRACE(c.name);
    const auto last = now.AddSeconds(-c.secondsAgo);
    platform::Notifications::State().lastRescheduleTime = last.Ticks();
    // The pointer does not refer to a real race and must not be followed. No frame is stepped
    // while it is set, and it is cleared again before the result is checked.
    GameMode* race = c.inRace ? reinterpret_cast<GameMode*>(entry) : nullptr;  // only compared with null
    Race().currentMode = race;
    engine::Engine::SetApplicationPaused(true);
    EXPECT_EQ(platform::Notifications::State().lastRescheduleTime, last.Ticks()) << "pausing never reschedules";
    engine::Engine::SetApplicationPaused(false);
    Race().currentMode = nullptr;
    // Any change of the stored time counts as a reschedule, so the new value itself does not
    // matter.
    EXPECT_EQ(platform::Notifications::State().lastRescheduleTime != last.Ticks(), c.rescheduled);
  }
  // Everything else matches the two-hour case that did reschedule, so the flag alone has to hold
  // it back.
  entry->didEnterMainMenu = false;
  platform::Notifications::State().lastRescheduleTime = now.AddSeconds(-7200).Ticks();
  engine::Engine::SetApplicationPaused(true);
  engine::Engine::SetApplicationPaused(false);
  EXPECT_EQ(platform::Notifications::State().lastRescheduleTime, now.AddSeconds(-7200).Ticks())
      << "not before the main menu";
}

TEST_F(EntryPointTest, OnlyTheTestIntentShowsItsAlert) {
  for (const char* intent : {"dummyIntent", "newEventStarted"}) {
    SCOPED_TRACE(intent);
    Clean();
    // Forgets earlier alerts, so the count below belongs to this start only.
    platform::UiHooks::Clear();
    // The intent has to be in place before the EntryPoint exists, as if the game had been launched
    // from the notification.
    platform::Notifications::State().launchIntent = intent;
    EntryPoint::Create();
    ASSERT_TRUE(BootToMenu());
    int alerts = 0;
    for (const auto& call : platform::UiHooks::calls())
      if (call.kind == "alert" && call.detail.find("You just tapped a test notification.") != std::string::npos)
        ++alerts;
    // The count must be exact: the test intent shows its alert once, not again on later frames,
    // and the other intent shows none.
    EXPECT_EQ(alerts, std::string(intent) == "dummyIntent" ? 1 : 0);
    engine::Engine::Reset();
  }
}

}  // namespace

namespace {

TEST_F(EntryPointTest, ADeveloperStartHandsOverWithoutConsentLoadingScreenOrMenu) {
  auto ready = glimra::app::StartDeveloperStartup();
  bool settled = false;
  // Finally runs on success and on failure alike, so it only says that start-up has ended. Which
  // of the two it was is checked by the state below.
  ready.Finally([&] { settled = true; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return settled; }, 600));
  EXPECT_EQ(ready.State(), Tessolt::DeferredState::Resolved);
  EXPECT_EQ(EntryPoint::stage(), StartupStage::Done);
  // Extra frames give a menu or loading screen that opens late the chance to show itself before
  // both are ruled out.
  engine::Engine::StepFrames(10);
  EXPECT_EQ(Menu<>::current(), nullptr) << "no start mode";
  EXPECT_FALSE(LoadingScreen::weakInstance() && LoadingScreen::weakInstance()->isShowing());
  EXPECT_TRUE(Logged("did_set_language"));
  // In the full sequence this step comes directly after "did_set_language", so the pair shows that
  // a developer start leaves out work the normal one does.
  EXPECT_FALSE(Logged("refresh_daily_goals"));
}

TEST_F(EntryPointTest, QuittingAndLowMemoryAreAnswered) {
  std::vector<std::string> lines;
  // The sink refers to the local list, so it must be taken off before the list goes out of scope.
  // Only warnings are kept.
  engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) lines.emplace_back(text);
  });
  EntryPoint::Create();
  // One frame lets the entry point begin running before the warning is sent.
  engine::Engine::StepFrame();
  engine::Engine::ReportLowMemory();
  engine::Log::ResetSink();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Low memory warning received from the OS!"), 1);
  EXPECT_FALSE(EntryPoint::isShuttingDown());
  engine::Engine::Shutdown();
  EXPECT_TRUE(EntryPoint::isShuttingDown());
  // The quitting flag belongs to the process and not to this start, so it is cleared for the tests
  // that follow.
  engine::Application::SetQuitting(false);
}

}  // namespace

namespace {

// The loading times the run left: start-up's screen is the run's one cold start; a race loaded
// behind the screen after it is an inter-level load.
TEST_F(EntryPointTest, StartUpIsTheColdStartAndARaceLoadAfterItInterLevel) {
  glimra::testkit::FreshUI();
  const fs::path times = fs::path(engine::Application::PersistentDataPath()) / platform::PerformanceTuner::fileName;
  // The final check compares the whole file, so records of earlier runs have to go first.
  fs::remove(times);
  EntryPoint::Create();
  ASSERT_TRUE(BootToMenu());
  // Start-up's own loading screen must have closed before another is opened, or the two loads
  // would not be recorded as separate ones.
  ASSERT_TRUE(engine::Engine::StepUntil([] { return !LoadingScreen::IsShowing(); }, 120));

  // A launcher's hand-over: behind the opaque screen the menus go and the race loads.
  LoadingScreen& screen = LoadingScreen::Open().InitStandard(true);
  // Runs once the screen covers everything, so the menus vanish unseen. Reporting the load as
  // finished from here is what lets the race button become enabled.
  screen.onFadeInComplete = [] {
    Menu<>::Stash();
    LoadingScreen::weakInstance()->OnFinishedLoading();
  };
  bool entered = false;
  screen.onRaceEntered = [&] { entered = true; };
  // The button is pressed only after it has been enabled; its click then leads to onRaceEntered
  // and to the screen closing.
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return screen.isRaceButtonEnabled(); }, 120));
  screen.startRaceButton->onClick.Invoke();
  ASSERT_TRUE(engine::Engine::StepUntil([] { return !LoadingScreen::IsShowing(); }, 120));
  EXPECT_TRUE(entered);

  std::vector<std::string> states;
  std::ifstream in(times);
  // Reading with at() throws when a record has no state, so a malformed line fails the test and is
  // not taken for an empty state.
  for (std::string line; std::getline(in, line);) states.push_back(nlohmann::json::parse(line).at("state"));
  // Order and number both matter: one cold start followed by one load between levels, and no third
  // record.
  EXPECT_EQ(states, (std::vector<std::string>{"cold_start", "inter_level"}));
  UserNation::Unload();  // the boot's nation table stays out of later tests
}

}  // namespace
