// The daily dash's end-of-race screen: the layers a finish queues (podium only for the first three
// and not on a low-end device), the restart part's reasons from the day's record and clock, the
// menu button leaving once, and the line the harness prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/render/DeviceInfo.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/dailydash/DailyDashEndRaceMenu.h"
#include "menus/endrace/DailyDashEndRaceLayers.h"
#include "menus/endrace/PreloadedEndracePodium.h"
#include "race/core/GameMode.h"
#include "shared/MenuStack.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/DailyDash.h"

namespace {

using ZarnothUtils::DateTime;
namespace UD = ZarnNet::Glimra::UserData;

// A game mode that counts restarts and leaves the equipment update pending until the test resolves
// it, so the time between the two can be examined.
class DashTestMode : public TypedGameMode<DashTestMode> {
 public:
  int restarts = 0;
  Tessolt::Deferred<> equipment;
  void OnBackButton() override {}
  void Restart() override { ++restarts; }
  Tessolt::Promise<> UpdateCurrentPlayerEquipment(const engine::Handle<engine::Component>&) override {
    return equipment.Promise();
  }
};

// Four finishers with times 30 to 33 s in order, the player at the given index from 0. Rows(3)
// gives ghost0, ghost1, ghost2, me.
UserTrackResult Rows(int playerPlace) {
  UserTrackResult r;
  for (int i = 0; i < 4; ++i)
    r.players.push_back({i == playerPlace ? UserTrackResult::PlayerType::Player : UserTrackResult::PlayerType::Replay,
                         30.0f + i,
                         i == playerPlace ? "me" : "ghost" + std::to_string(i),
                         {},
                         {}});
  return r;
}

// Shows the end-of-race screen for a chosen placement, with the clock, the device memory and the
// day's attempts under the test's control.
class DailyDashEndRaceMenuTest : public udtest::UserDataTest {
 protected:
  // The templates are registered before a screen or podium can be created from them. Memory starts
  // at 4000 MB, which counts as a full device, and the season is created once the clock stands on
  // the tested day.
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    ASSERT_TRUE(LoadAll());
    menutest::RegisterInterface();
    RegisterStandardPopupResources();
    DailyDashEndRaceMenu::RegisterTemplate();
    PreloadedEndracePodium::RegisterTemplate();
    Memory(4000);
    ZarnothUtils::TimeUtil::SetHasServerTime(true);
    At(DateTime(2024, 3, 5, 12, 0, 0));
    PlayerData().dailyDash.data.CreateAndMoveToSeason(day_);
    mode = engine::GameObject::Create("mode")->AddComponent<DashTestMode>();
  }
  // The screen is closed before the user data goes. The clock, the server-time flag and the device
  // override are global, so they are put back for later tests.
  void TearDown() override {
    DailyDashEndRaceMenu::Reset();
    UD::DailyDashClock::SetFixedNow(std::nullopt);
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
    engine::DeviceInfo::ClearOverride();
    udtest::UserDataTest::TearDown();
  }
  static void Memory(int mb) {
    engine::DeviceInfo info;
    info.systemMemoryMB = mb;
    engine::DeviceInfo::Override(info);
  }
  static void At(const DateTime& t) { UD::DailyDashClock::SetFixedNow(t); }
  // Adds a half so the conversion to int rounds to the nearest frame; 8 s gives 480 frames at 60 a
  // second.
  static void Seconds(float s) { engine::Engine::StepFrames(static_cast<int>(s * 60 + 0.5f)); }
  UD::DailyDash::Day& day() { return *PlayerData().dailyDash.data.GetDayProgress(day_); }
  // Sets the used attempts from the gained ones, so n are left whatever the day grants.
  void Remaining(int n) { day().attemptsUsed = day().attemptsGained - n; }

  // Fills in a race as a finish would and starts the screen. The podium is made on the first call
  // and reused by later ones in the same test. What comes back is the current instance after the
  // start, which a caller may find null.
  DailyDashEndRaceMenu* Finish(int placement) {
    DailyDashEndRace race;
    race.mode = mode;
    race.results = Rows(placement);
    race.placement = placement;
    if (!podium_) podium_ = PreloadedEndracePodium::Create();
    race.preloadedPodium = podium_;
    race.exitToMenu = [this] { ++exits; };
    auto* tpl = static_cast<DailyDashEndRaceMenu*>(DailyDashEndRaceMenu::Create());
    // Set before the screen starts, so the race belongs to the tested day even when the clock has
    // already moved past midnight.
    tpl->dayOverride = day_;
    // Turns true once the promise from the start resolves, which a test can check after letting
    // frames run.
    tpl->InitDailyDash(race).Done([this] { firstShown = true; });
    return DailyDashEndRaceMenu::instance();
  }
  static std::string Shown(const DailyDashEndRaceMenu& m) {
    std::string out;
    for (const std::string& n : m.shownLayers()) out += (out.empty() ? "" : ",") + n;
    return out;
  }

  const DateTime day_{2024, 3, 5};
  DashTestMode* mode = nullptr;
  PreloadedEndracePodium* podium_ = nullptr;
  bool firstShown = false;
  int exits = 0;
};

// Placements count from 0, so 1 is second place and gets the podium before the result, while 3 is
// fourth and gets the result alone. Placement 0 with 1000 MB shows that low memory removes the
// podium even for the winner.
TEST_F(DailyDashEndRaceMenuTest, ThePodiumComesOnlyForTheFirstThreeOnAFullDevice) {
  const struct {
    int placement, memoryMB;
    const char* shown;
    const char* line;
  } cases[] = {
      {1, 4000, "podium,result", "ddend placement 1 podium yes restart shown"},
      {3, 4000, "result", "ddend placement 3 podium no restart shown"},
      {0, 1000, "result", "ddend placement 0 podium no restart shown"},
  };
  for (const auto& c : cases) {
    Memory(c.memoryMB);
    // Cleared per case, or the first case's true would satisfy the later ones.
    firstShown = false;
    DailyDashEndRaceMenu* screen = Finish(c.placement);
    ASSERT_NE(screen, nullptr);
    Seconds(8);
    EXPECT_TRUE(firstShown) << c.placement;
    EXPECT_EQ(DailyDashEndRaceMenu::StatusLine(), c.line);
    EXPECT_EQ(Shown(*screen), c.shown) << c.placement;
    EXPECT_TRUE(screen->isBottomBarShown()) << c.placement;
    EXPECT_TRUE(screen->isTrackNameBarShown()) << c.placement;
    EXPECT_EQ(screen->resultLayer()->rows.size(), 4u);
    // Closes the screen so the next case gets a new one; after the last case this is also what
    // makes the status line read "ddend closed".
    DailyDashEndRaceMenu::Reset();
  }
  EXPECT_EQ(DailyDashEndRaceMenu::StatusLine(), "ddend closed");
}

// The decision needs no screen. Used-up attempts come before an ended day: with 0 left on an
// inactive day the answer is OutOfAttempts, and SeasonExpired appears only while attempts remain.
TEST(DailyDashEndRaceRestart, TheRestartPartSaysWhyTheDayCannotBeRacedAgain) {
  using S = DailyDashEndRaceMenu::RestartState;
  const struct {
    bool can;
    int remaining;
    bool active;
    S state;
  } cases[] = {
      {true, 2, true, S::Shown},
      {false, 0, true, S::OutOfAttempts},
      {false, 0, false, S::OutOfAttempts},
      {false, 2, false, S::SeasonExpired},
      // Attempts left on a running day, yet no race: the dash went away; no reason shows.
      {false, 2, true, S::Hidden},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DailyDashEndRaceMenu::RestartStateFor(c.can, c.remaining, c.active), c.state)
        << c.can << " " << c.remaining << " " << c.active;
}

// Covers a finish without the podium (placement 3) and one with it (placement 0), so the reason is
// checked in whichever set of restart controls the screen uses for that finish.
TEST_F(DailyDashEndRaceMenuTest, TheLastAttemptAndTheDayEndedShowTheirReasonInThePlayersSet) {
  LocalizationManager::SetTerm(DailyDashEndRaceMenu::outOfAttemptsTerm, "No attempts left");
  LocalizationManager::SetTerm(DailyDashEndRaceMenu::seasonExpiredTerm, "Day over");
  const struct {
    const char* what;
    int remaining;
    DateTime now;
    int placement;
    const char* restart;
    const char* label;
  } cases[] = {
      {"the last attempt used, lost", 0, DateTime(2024, 3, 5, 12, 0, 0), 3, "OutOfAttempts", "No attempts left"},
      {"the last attempt used, won", 0, DateTime(2024, 3, 5, 12, 0, 0), 0, "OutOfAttempts", "No attempts left"},
      {"after midnight with attempts", 2, DateTime(2024, 3, 6, 0, 0, 5), 3, "SeasonExpired", "Day over"},
  };
  for (const auto& c : cases) {
    Remaining(c.remaining);
    // The clock is moved before the finish, so the screen already starts on the day after in the
    // last case. Five seconds past midnight are enough to end the day.
    At(c.now);
    DailyDashEndRaceMenu* screen = Finish(c.placement);
    Seconds(8);
    // For the first case this reads "ddend placement 3 podium no restart OutOfAttempts";
    // placements 0 to 2 give "yes".
    EXPECT_EQ(DailyDashEndRaceMenu::StatusLine(), std::string("ddend placement ") + std::to_string(c.placement) +
                                                      " podium " + (c.placement <= 2 ? "yes" : "no") + " restart " +
                                                      c.restart)
        << c.what;
    const auto& ui = screen->currentRestartUI();
    EXPECT_FALSE(ui.restartButtonRoot->activeSelf()) << c.what;
    // Asks for the whole chain of parents to be active, so the reason is really on screen and not
    // just switched on inside a hidden set.
    EXPECT_TRUE(ui.noAttemptsRoot->activeInHierarchy()) << c.what;
    EXPECT_EQ(ui.restartDisabledLabel->text(), c.label) << c.what;
    // The restart refuses once attempts are gone, whatever was shown.
    screen->OnClickRestartButton();
    EXPECT_EQ(mode->restarts, 0) << c.what;
    DailyDashEndRaceMenu::Reset();
    At(DateTime(2024, 3, 5, 12, 0, 0));
  }
  // Drops the two texts so they don't reach later tests.
  LocalizationManager::Reset();
}

// Two attempts are left, so the restart would be allowed by itself; it is refused because the
// screen is already leaving. The second menu tap and the close button must not call the exit again
// either.
TEST_F(DailyDashEndRaceMenuTest, TheMenuButtonLeavesOnceAndBlocksTheOthers) {
  Remaining(2);
  DailyDashEndRaceMenu* screen = Finish(3);
  Seconds(8);
  screen->OnClickMenuButton();
  screen->OnClickMenuButton();
  screen->OnClickClose();
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(screen->isExitingToMenu());
  screen->OnClickRestartButton();
  EXPECT_EQ(mode->restarts, 0);
}

// The second tap arrives while the first restart is waiting for the equipment and is ignored, so
// the count stays at 1. The screen remains until that promise resolves and is gone one frame
// later.
TEST_F(DailyDashEndRaceMenuTest, ARestartRacesAgainAndClosesOnceTheEquipmentIsUpdated) {
  Remaining(2);
  DailyDashEndRaceMenu* screen = Finish(3);
  Seconds(8);
  screen->OnClickRestartButton();
  screen->OnClickRestartButton();
  EXPECT_EQ(mode->restarts, 1);
  EXPECT_NE(DailyDashEndRaceMenu::instance(), nullptr);
  mode->equipment.Resolve();
  engine::Engine::StepFrame();
  EXPECT_EQ(DailyDashEndRaceMenu::instance(), nullptr);
}

}  // namespace
