// The end-of-race screen: which layers a finish queues and shows, the first layer's 2 s wait, the
// bars, the doubling (earned and saved once, the moment it is granted; items never doubled), the
// restart that takes no second tap, the arcade key, the advert offer's threshold and the lines
// the harness prints.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/DeviceInfo.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/endrace/DailyDashEndRaceLayers.h"
#include "menus/endrace/EndRaceLayers.h"
#include "menus/endrace/EndRaceMenu.h"
#include "menus/store/RewardedAdPopup.h"
#include "menus/endrace/PreloadedEndracePodium.h"
#include "race/core/GameMode.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/MenuStack.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"

namespace {

using Progression = ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult;

// A mode that records what the end screen asks of it instead of racing. Restart just counts, so a
// test can tell one accepted click from two.
class EndTestMode : public TypedGameMode<EndTestMode> {
 public:
  int restarts = 0;
  bool rewindEnabled = true;
  // Stays pending until a test resolves it, which lets the test look at the screen while it still
  // waits for the equipment.
  Tessolt::Deferred<> equipment;
  void OnBackButton() override {}
  bool isRewindEnabled() const override { return rewindEnabled; }
  void Restart() override { ++restarts; }
  Tessolt::Promise<> UpdateCurrentPlayerEquipment(const engine::Handle<engine::Component>&) override {
    return equipment.Promise();
  }
};

// Builds rows already in finishing order: row i has the time 30 + i seconds. The place counts from
// zero, so Rows(1, 3) puts "me" second with 31 s. A place outside the rows would leave replays
// alone in the list.
UserTrackResult Rows(int playerPlace, int rows = 4) {
  UserTrackResult r;
  for (int i = 0; i < rows; ++i) {
    if (i == playerPlace)
      r.players.push_back({UserTrackResult::PlayerType::Player, 30.0f + i, "me", {}, {}});
    else
      r.players.push_back({UserTrackResult::PlayerType::Replay, 30.0f + i, "ghost" + std::to_string(i), {}, {}});
  }
  return r;
}

// Completed and open challenges differ in stored progress and text, but both carry the reward.
// Whether it counts is for the screen to decide.
EndRaceChallenge Challenge(const std::string& id, int number, bool completed, int32_t soft) {
  EndRaceChallenge c;
  c.id = id;
  c.challengeNumber = number;
  c.description = "challenge " + id;
  c.isCompleted = completed;
  c.storedProgress = completed ? 1.0f : 0.25f;
  c.progressText = completed ? "1/1" : "0/1";
  c.reward.soft = soft;
  return c;
}

class EndRaceMenuTest : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    // A fatal failure here leaves SetUp at once, and the test body is then not run, so no test
    // meets a null mode.
    ASSERT_TRUE(LoadAll());
    menutest::RegisterInterface();
    RegisterStandardPopupResources();
    EndRaceMenu::RegisterTemplate();
    RewardedAdPopup::RegisterTemplate();
    PreloadedEndracePodium::RegisterTemplate();
    engine::DeviceInfo info;
    // Enough memory for the podium to be queued; the layer table below shows that 1000 MB leaves
    // it out.
    info.systemMemoryMB = 4000;
    engine::DeviceInfo::Override(info);
    mode = engine::GameObject::Create("mode")->AddComponent<EndTestMode>();
  }
  void TearDown() override {
    // The screen goes first, while the settings, device info and user data it was opened with are
    // still in place. The base fixture, set up first, is torn down last.
    EndRaceMenu::Reset();
    glimra::testkit::FreshRemoteSettings();
    engine::DeviceInfo::ClearOverride();
    udtest::UserDataTest::TearDown();
  }

  // The zero-based placement sets both the player's row and the race's place, so the two agree. In
  // the default reward the first number is the soft currency and the third the xp, as the harness
  // lines print them.
  CareerEndRace Race(int placement, Reward reward = Reward(100, 0, 20, 0, 0, 0)) {
    CareerEndRace race;
    race.mode = mode;
    race.zoneNumber = 1;
    race.zoneTrackNumber = 3;
    race.results = Rows(placement);
    race.placement = placement;
    race.trackReward = reward;
    race.preloadedPodium = podium();
    return race;
  }
  // Made on first use and kept for the rest of the test, so tests that open several races hand the
  // same podium to each screen.
  PreloadedEndracePodium* podium() {
    if (!podium_) podium_ = PreloadedEndracePodium::Create();
    return podium_;
  }
  // Opens a copy of the template, as the game's screens are opened from templates. The callback
  // writes to the fixture, so the screen must be gone before the fixture is; TearDown sees to that
  // with EndRaceMenu::Reset.
  EndRaceMenu* OpenCareer(const CareerEndRace& race) {
    EndRaceScreen* tpl = EndRaceMenu::CreateTemplate();
    auto* screen = static_cast<EndRaceMenu*>(tpl->OpenCopy());
    screen->InitCareer(race).Done([this] { firstShown = true; });
    return screen;
  }
  static void Seconds(float s) { engine::Engine::StepFrames(static_cast<int>(s * 60 + 0.5f)); }
  // Joins the names in the order the layers were shown, so one string comparison checks both which
  // layers appeared and their order.
  static std::string Shown(const EndRaceMenu& m) {
    std::string out;
    for (const std::string& n : m.shownLayers()) out += (out.empty() ? "" : ",") + n;
    return out;
  }
  // The key is down for one frame and up for the next. The release matters: without it a second
  // Tap would not be seen as a key going down.
  static void Tap() {
    engine::Input::InjectKey(engine::KeyCode::Return, true);
    engine::Engine::StepFrame();
    engine::Input::InjectKey(engine::KeyCode::Return, false);
    engine::Engine::StepFrame();
  }
  static int64_t Soft() { return PlayerData().wallet().softAmount(); }

  EndTestMode* mode = nullptr;
  PreloadedEndracePodium* podium_ = nullptr;
  bool firstShown = false;
};

TEST_F(EndRaceMenuTest, TheFinishQueuesItsLayersByPlaceDeviceRewardAndLevel) {
  struct Case {
    const char* name;
    int placement;
    int memory;
    Reward reward;
    std::optional<Progression> xp;
    const char* layers;  // shown once every layer has had its turn
    bool won;
  };
  Progression gained;
  gained.levelBefore = 4, gained.levelAfter = 5, gained.levelsGained = 1;
  const std::vector<Case> cases = {
      {"first", 0, 4000, Reward(100, 0, 0, 0, 0, 0), {}, "podium,result,rewards", true},
      {"third (the default wins down to third)",
       2,
       4000,
       Reward(100, 0, 0, 0, 0, 0),
       {},
       "podium,result,rewards",
       true},
      {"fourth", 3, 4000, Reward(100, 0, 0, 0, 0, 0), {}, "result,rewards", false},
      {"low-end first", 0, 1000, Reward(100, 0, 0, 0, 0, 0), {}, "result,rewards", true},
      {"nothing paid, a level gained", 3, 4000, Reward(), gained, "result,levelup", false},
      {"nothing paid, no level", 3, 4000, Reward(), {}, "result", false},
  };
  for (const Case& c : cases) {
    // The memory must be set before the screen opens, since it decides whether the podium is
    // queued at all.
    engine::DeviceInfo info;
    info.systemMemoryMB = c.memory;
    engine::DeviceInfo::Override(info);
    CareerEndRace race = Race(c.placement, c.reward);
    race.xpProgress = c.xp;
    EndRaceMenu* screen = OpenCareer(race);
    // The win is known as soon as the race is handed over, before a single frame has run. It
    // depends on the place alone: the low-end first place has no podium and still wins.
    EXPECT_EQ(screen->didPlayerWin(), c.won) << c.name;
    // Skip through: every layer continues on a key going down or on its own clock.
    for (int i = 0; i < 40 && !screen->isBottomBarShown(); ++i) {
      // Half-second steps, at most 40 of them, give the layers up to 20 s. The loop ends early
      // once the bottom bar is up, and a screen that gets stuck fails the checks below instead of
      // hanging the test.
      Seconds(0.5f);
      // The rewards layer waits for a claim, so the loop has to click. The closing check keeps it
      // from clicking again on the next round while the layer is on its way out.
      if (screen->rewardLayer() && screen->rewardLayer()->isShowingClaimButton && !screen->rewardLayer()->isClosing)
        screen->rewardLayer()->OnClickClaimAll();
      if (screen->levelUpLayer() && screen->currentLayer() == screen->levelUpLayer())
        screen->levelUpLayer()->OnClickClaim();
    }
    // The list is a history: layers that have already closed stay in it.
    EXPECT_EQ(Shown(*screen), c.layers) << c.name;
    EXPECT_TRUE(screen->isBottomBarShown()) << c.name;
    EXPECT_TRUE(screen->isTrackNameBarShown()) << c.name;
    EXPECT_EQ(screen->isWonGroupActive(), c.won) << c.name;
    // Slid in, both bars lie wholly on the screen.
    Seconds(1);
    engine::Canvas::ForceUpdateCanvases();
    for (const char* bar : {"TrackNameBar", "BottomBar"}) {
      engine::GameObject* go = engine::GameObject::Find(bar);
      ASSERT_NE(go, nullptr) << bar;
      engine::Vector3 corner[4];
      // Corner 0 is the bottom left and corner 2 the top right, so these two are enough to hold a
      // bar between 0 and 720, with half a unit for rounding.
      engine::AsRect(go->transform())->GetWorldCorners(corner);
      EXPECT_GE(corner[0].y, -0.5f) << c.name << ": " << bar << " below the screen";
      EXPECT_LE(corner[2].y, 720.5f) << c.name << ": " << bar << " above the screen";
    }
    // Needed between cases: the bars are found by name, and a screen left open could answer for
    // the next one.
    EndRaceMenu::Reset();
  }
}

TEST_F(EndRaceMenuTest, RewindIsOfferedFromFourthPlaceUnlessTheTutorialHidesIt) {
  struct Case {
    int placement;
    bool hide;
    bool interactable;
  };
  // Places count from zero, so 2 is third, still a win and without a rewind, and 3 is fourth, the
  // first lost place. The hide flag wins over the place.
  for (const Case& c : std::vector<Case>{{2, false, false}, {3, false, true}, {3, true, false}}) {
    CareerEndRace race = Race(c.placement);
    race.hideRewindButton = c.hide;
    EndRaceMenu* screen = OpenCareer(race);
    EXPECT_EQ(screen->isRewindInteractable(), c.interactable) << c.placement << " hidden " << c.hide;
    EndRaceMenu::Reset();
  }
}

TEST_F(EndRaceMenuTest, ALayerNotReadyWithinTwoSecondsIsDroppedAndTheNextShown) {
  CareerEndRace race = Race(0);
  race.preloadedPodium = nullptr;  // the podium never becomes ready
  EndRaceMenu* screen = OpenCareer(race);
  // 1.9 s is just inside the wait and the next 0.3 s makes 2.2 s, just past it, so the two checks
  // close in on the limit from both sides.
  Seconds(1.9f);
  EXPECT_FALSE(firstShown);
  EXPECT_FALSE(screen->isTrackNameBarShown());
  Seconds(0.3f);
  EXPECT_TRUE(firstShown);
  // A dropped layer is left out of the history, though a first place had queued the podium.
  EXPECT_EQ(Shown(*screen), "result");
  EXPECT_TRUE(screen->isTrackNameBarShown());
}

TEST_F(EndRaceMenuTest, TheGeneralScreenShowsTheResultWithoutPlaceAndTheWonGroup) {
  EndRaceMenu& screen = EndRaceMenu::Open();
  // This mode has no place: it is reported as -1, the label stays empty and the player has not
  // won, yet the won group of buttons is the one shown.
  screen.InitGeneralPlayMode(mode, Rows(1, 3));
  Seconds(3);
  EXPECT_EQ(Shown(screen), "result");
  EXPECT_TRUE(screen.isBottomBarShown());
  EXPECT_TRUE(screen.isWonGroupActive());
  EXPECT_FALSE(screen.didPlayerWin());
  EXPECT_EQ(screen.resultLayer()->placementLabel->text(), "");
  ASSERT_EQ(screen.resultLayer()->rows.size(), 3u);
  // A row reads position from one, name, time: index 1 gives "2", and its time is 30 + 1 seconds.
  EXPECT_EQ(screen.resultLayer()->rows[1], "2 me 0:31.000");
  EXPECT_EQ(EndRaceMenu::StatusLines(), std::vector<std::string>{"endrace general place -1 won 0 shown result bar 1"});
}

TEST_F(EndRaceMenuTest, AReplayWithoutANameIsListedAsTheDefaultRival) {
  UserTrackResult rows = Rows(1, 2);
  rows.players[0].username = "";
  EndRaceMenu& screen = EndRaceMenu::Open();
  screen.InitGeneralPlayMode(mode, rows);
  // Searching backwards from position 0 can match just at the start, so this checks the prefix and
  // leaves the time open.
  EXPECT_EQ(screen.resultLayer()->rows[0].rfind("1 Rex Valdane ", 0), 0u) << screen.resultLayer()->rows[0];
}

TEST_F(EndRaceMenuTest, AFreeFromAdsPlayerIsPaidTheDoublingOnceWhenItShowsAndItemsAreNotDoubled) {
  ServicesScope<UserDataServices> services([](UserDataServices& s) { s.isFreeFromAds = [] { return true; }; });
  Reward paid(100, 0, 20, 0, 0, 0);
  paid.AddItem("some_part", 1);
  CareerEndRace race = Race(3, paid);
  // Read before the screen opens, so later differences show what the screen itself pays.
  const int64_t before = Soft();
  EndRaceMenu* screen = OpenCareer(race);
  Seconds(3);
  EndRaceRewardsLayer* rewards = screen->rewardLayer();
  ASSERT_EQ(Shown(*screen), "result,rewards");
  Seconds(2);
  ASSERT_TRUE(rewards->isShowingClaimButton);
  // Granted and saved before the player claims: a game stopped now keeps it.
  EXPECT_TRUE(rewards->doubled());
  EXPECT_TRUE(screen->doublingGranted());
  // The balance rises by 100, not 200: the screen pays the second share, and the race's own reward
  // is not paid here. That is also why the wallet holds none of the item, rather than one.
  EXPECT_EQ(Soft(), before + 100);
  EXPECT_EQ(PlayerData().wallet().NumItems("some_part"), 0) << "items are not paid twice";
  // The line prints the amount before the doubling and reports the doubling as a flag of its own.
  EXPECT_EQ(EndRaceMenu::StatusLines().back(), "rewards soft 100 xp 20 modcoins 0 doubled 1");
  rewards->OnClickClaimAll();
  Seconds(1);
  EXPECT_EQ(Soft(), before + 100) << "the close pays nothing more";
  EXPECT_TRUE(screen->isBottomBarShown());
}

TEST_F(EndRaceMenuTest, AWatchedAdvertPaysTheDoublingAtOnceAndAFailedOneLeavesTheChoice) {
  bool available = true;
  // Declared before the services scope, like the flag above, because the lambdas hold both by
  // reference and must not outlive them. It is empty until an advert is asked for, which is how
  // the test knows that the click got through.
  std::optional<Tessolt::Deferred<>> advert;
  ServicesScope<UIServices> ui([&](UIServices& s) {
    s.isRewardedAvailable = [&] { return available; };
    s.showRewardedAdFromPoolNoAdConsumed = [&](const std::string& placement) {
      EXPECT_EQ(placement, "career_endrace_menu_reward");
      // Each request gets a new Deferred, since one that has been rejected cannot be resolved
      // later.
      advert.emplace();
      return advert->Promise();
    };
  });
  // No offer popup: the remote setting is off.
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"ads_rewarded_ads_popup_activated":"false"})"));
  const int64_t before = Soft();
  EndRaceMenu* screen = OpenCareer(Race(0));
  // Long enough for the podium and the result to run out on their own clocks and for the rewards
  // to reach their claim button.
  Seconds(8);
  EndRaceRewardsLayer* rewards = screen->rewardLayer();
  ASSERT_TRUE(rewards->isShowingClaimButton);
  ASSERT_TRUE(rewards->claimOrDoubleRoot->activeSelf()) << "a won race with an advert offers the doubling";
  EXPECT_FALSE(rewards->doubled());

  rewards->OnClickWatchAd();
  ASSERT_TRUE(advert);
  // The failure must leave both the wallet and the buttons as they were, so that the player can
  // try again.
  advert->Reject(Tessolt::Value());
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(rewards->claimOrDoubleRoot->activeSelf()) << "a failed advert leaves the choice";
  EXPECT_EQ(Soft(), before);

  // The second try replaces the rejected advert with a fresh one, which is then resolved. The 100
  // is paid before OnClickClaimAll, and the claim adds nothing to it.
  rewards->OnClickWatchAd();
  advert->Resolve();
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(rewards->doubled());
  EXPECT_EQ(Soft(), before + 100) << "paid the moment the advert was watched";
  EXPECT_FALSE(rewards->claimOrDoubleRoot->activeSelf());
  rewards->OnClickClaimAll();
  Seconds(1);
  EXPECT_EQ(Soft(), before + 100);
}

TEST_F(EndRaceMenuTest, ARestartTakesNoSecondTapAndBlocksTheOtherButtons) {
  // Fourth place with an empty reward queues the result alone, the shortest way to the bottom bar.
  EndRaceMenu* screen = OpenCareer(Race(3, Reward()));
  Seconds(3);
  ASSERT_TRUE(screen->isBottomBarShown());
  screen->OnClickRestartButton();
  // The first click has taken the screen over. The second restart, the menu and the next track are
  // all ignored, so the mode counts one restart and no exit begins.
  screen->OnClickRestartButton();
  screen->OnClickMenuButton();
  screen->OnClickNextTrackButton();
  EXPECT_EQ(mode->restarts, 1);
  EXPECT_TRUE(screen->isRestarting());
  EXPECT_FALSE(screen->isExitingToMenu());
  // Closed once the mode has put the player's equipment back.
  engine::Handle<EndRaceMenu> alive(screen);
  // The screen was still waiting on this promise after the clicks; resolving it is what lets the
  // screen close.
  mode->equipment.Resolve();
  engine::Engine::StepFrames(3);
  EXPECT_EQ(EndRaceMenu::instance(), nullptr);
}

TEST_F(EndRaceMenuTest, TheArcadeKeyWaitsForTheBarThenRestartsALostRace) {
  EndRaceMenu* screen = OpenCareer(Race(3, Reward()));
  // Three frames are too few for the result to finish, so the key that follows meets a screen
  // without its bar.
  engine::Engine::StepFrames(3);
  ASSERT_FALSE(screen->isBottomBarShown());
  Tap();  // the result layer continues; the bar is not up yet
  EXPECT_EQ(mode->restarts, 0);
  Seconds(1);
  ASSERT_TRUE(screen->isBottomBarShown());
  // Pressed without a release: the key going down is what counts, and one frame is enough for the
  // restart.
  engine::Input::InjectKey(engine::KeyCode::UpArrow, true);
  engine::Engine::StepFrame();
  EXPECT_EQ(mode->restarts, 1);
}

TEST_F(EndRaceMenuTest, TheChallengesRewardsFlyIntoTheTotals) {
  CareerEndRace race = Race(3, Reward(100, 0, 0, 0, 0, 0));
  race.areTrackChallengesUnlocked = true;
  race.trackChallenges = {Challenge("1_3_1", 1, true, 50), Challenge("1_3_2", 2, false, 30)};
  // Names the challenges this race completed. The second one has a reward of 30 but is open, so
  // the total is 100 + 50 = 150.
  race.challengesCompleted = {"1_3_1"};
  EndRaceMenu* screen = OpenCareer(race);
  Seconds(2.5f);
  EndRaceRewardsLayer* rewards = screen->rewardLayer();
  ASSERT_EQ(Shown(*screen), "result,rewards");
  EXPECT_EQ(rewards->combinedReward.soft, 150);
  EXPECT_EQ(rewards->softReward->flyingReward->soft, 100) << "the counter starts at the track's share";
  ASSERT_TRUE(rewards->trackChallengeToasts[0]->isInitialized());
  EXPECT_EQ(rewards->trackChallengeToasts[0]->challengeReward.soft, 50);
  EXPECT_TRUE(rewards->trackChallengeToasts[1]->isInitialized()) << "an open challenge gets a toast";
  // The toast of an open challenge carries an empty reward, so nothing flies from it into the
  // counter.
  EXPECT_TRUE(rewards->trackChallengeToasts[1]->challengeReward.isEmpty());
  Seconds(4);
  EXPECT_EQ(rewards->softReward->flyingReward->soft, 150);
  EXPECT_TRUE(rewards->isShowingClaimButton);
}

TEST_F(EndRaceMenuTest, SkippingShowsTheCombinedTotalsAtOnce) {
  CareerEndRace race = Race(3, Reward(100, 0, 10, 0, 0, 0));
  race.areTrackChallengesUnlocked = true;
  race.trackChallenges = {Challenge("1_3_1", 1, true, 50), Challenge("1_3_2", 2, true, 30)};
  race.challengesCompleted = {"1_3_1", "1_3_2"};
  EndRaceMenu* screen = OpenCareer(race);
  Seconds(2.5f);
  ASSERT_EQ(Shown(*screen), "result,rewards");
  EndRaceRewardsLayer* rewards = screen->rewardLayer();
  // The tap comes while the rewards are still being shown. It puts the full total on the counter
  // at once, 100 + 50 + 30 = 180, and stops the toasts' animation, so no share is added twice.
  Tap();
  EXPECT_TRUE(rewards->isShowingClaimButton);
  EXPECT_EQ(rewards->softReward->flyingReward->soft, 180);
  EXPECT_EQ(rewards->xpReward->flyingReward->rep, 10);
  EXPECT_FALSE(rewards->trackChallengeToasts[0]->animateReward);
}

TEST_F(EndRaceMenuTest, TheAdvertOfferNeedsTheLeastSoftCurrency) {
  struct Case {
    int32_t soft;
    bool offered;
  };
  ServicesScope<UIServices> ui([](UIServices& s) {
    s.isRewardedAvailable = [] { return true; };
    s.showRewardedAdFromPoolNoAdConsumed = [](const std::string&) { return Tessolt::Deferred<>().Promise(); };
  });
  // Set once for both cases, which then differ in the soft currency alone.
  PlayerData().adsInfo.data.levelCompletedCounter = 5;
  // The limit itself counts: 24 gives no offer and 25 does.
  for (const Case& c : std::vector<Case>{{24, false}, {25, true}}) {
    EndRaceMenu* screen = OpenCareer(Race(0, Reward(c.soft, 0, 0, 0, 0, 0)));
    Seconds(8);
    ASSERT_TRUE(screen->rewardLayer()->isShowingClaimButton) << c.soft;
    EXPECT_EQ(screen->rewardLayer()->hasSeenRewardPopup, c.offered) << c.soft;
    EXPECT_EQ(Popup<>::isShowingPopup(), c.offered) << c.soft;
    EndRaceMenu::Reset();
    while (Popup<>::current()) Popup<>::current()->Close();
    // Gives the closed popups half a second to go before the next case asks whether one is
    // showing.
    engine::Engine::StepFrames(30);
  }
}

TEST_F(EndRaceMenuTest, TheHarnessLinesFollowTheScreen) {
  EndRaceMenu* screen = OpenCareer(Race(0, Reward(100, 0, 20, 0, 0, 3)));
  // Asked before any frame has run: the place and the win are known, and the dash stands for an
  // empty list of layers.
  EXPECT_EQ(EndRaceMenu::StatusLines().front(), "endrace career place 0 won 1 shown - bar 0");
  Seconds(8);
  const std::vector<std::string> lines = EndRaceMenu::StatusLines();
  // The rewards line is there while that layer waits for its claim; after the claim the report is
  // back to a single line.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "endrace career place 0 won 1 shown podium,result,rewards bar 0");
  EXPECT_EQ(lines[1], "rewards soft 100 xp 20 modcoins 3 doubled 0");
  screen->rewardLayer()->OnClickClaimAll();
  Seconds(1.5f);
  EXPECT_EQ(EndRaceMenu::StatusLines(),
            std::vector<std::string>{"endrace career place 0 won 1 shown podium,result,rewards bar 1"});
}

TEST_F(EndRaceMenuTest, ThePodiumStandsThePlayerSecondBetweenTheTwoReplays) {
  EndRaceMenu* screen = OpenCareer(Race(1));
  EndRacePodiumLayer* layer = screen->podiumLayer();
  ASSERT_TRUE(layer->hasLoaded);
  // The replays take the preloaded riders in their own order, skipping the player, who is marked
  // by -1. So the third row uses opponent 1, not 2.
  EXPECT_EQ(layer->podiumRiders[0].preloadedIndex, 0);
  EXPECT_EQ(layer->podiumRiders[1].preloadedIndex, -1);
  EXPECT_EQ(layer->podiumRiders[2].preloadedIndex, 1);
  EXPECT_EQ(layer->podiumRiders[1].nameLabel->text(), "me");
  // A tap within the first second does not continue it; the 4 s clock does.
  engine::Engine::StepFrames(3);
  Tap();
  EXPECT_EQ(Shown(*screen), "podium");
  Seconds(4);
  EXPECT_EQ(Shown(*screen), "podium,result");
}

TEST_F(EndRaceMenuTest, FewerThanThreeRowsFillOnlyThatManyPodiumSlots) {
  CareerEndRace race = Race(0);
  // Replaces the four rows that Race made. The third slot then has no row to show and must stay
  // untouched.
  race.results = Rows(0, 2);
  EndRaceMenu* screen = OpenCareer(race);
  EndRacePodiumLayer* layer = screen->podiumLayer();
  EXPECT_TRUE(layer->podiumRiders[0].isInitialized);
  EXPECT_TRUE(layer->podiumRiders[1].isInitialized);
  EXPECT_FALSE(layer->podiumRiders[2].isInitialized);
}

TEST_F(EndRaceMenuTest, TheDailyDashRewardsShowOnlyTheCountersPaidAndGoStraightToTheClaim) {
  auto root = engine::CreateUIObject("Root");
  DailyDashEndRaceRewardsLayer* layer = DailyDashEndRaceRewardsLayer::Build(root->transform());
  Reward paid;
  paid.soft = 50;
  paid.nitro = 2;
  bool continued = false;
  // Called while the layer is not yet switched on. It already sorts the counters: an amount of
  // zero switches its counter off.
  layer->Initialize(paid, [&] { continued = true; });
  EXPECT_TRUE(layer->softReward->gameObject().activeSelf());
  EXPECT_EQ(layer->softReward->flyingReward->soft, 50);
  EXPECT_TRUE(layer->nitroReward->gameObject().activeSelf());
  EXPECT_EQ(layer->nitroReward->flyingReward->nitro, 2);
  EXPECT_FALSE(layer->hardReward->gameObject().activeSelf());
  EXPECT_FALSE(layer->xpReward->gameObject().activeSelf());
  EXPECT_FALSE(layer->rewindReward->gameObject().activeSelf());
  layer->gameObject().SetActive(true);
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(layer->showRewards);
  EXPECT_FALSE(layer->isShowingClaimButton);
  // Just past the second's delay, which the check before it found still running.
  Seconds(1.1f);
  EXPECT_TRUE(layer->isShowingClaimButton) << "the claim a second after the rewards show";
  layer->OnClickClaimAll();
  Seconds(1);
  // The claim closes the layer, which reports back through the callback and switches itself off.
  EXPECT_TRUE(continued);
  EXPECT_FALSE(layer->gameObject().activeSelf());
}

}  // namespace
