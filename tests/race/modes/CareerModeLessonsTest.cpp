// What a career race does for the tutorials: on the nitro lesson's track the tank starts empty
// (its nitro back in the wallet), a restart refills it for free and leaving empties it; the end
// screen hides the rewind button before the rewind lesson.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "race/RaceServices.h"
#include "race/core/EndRaceScreen.h"
#include "race/core/hud/HUD.h"
#include "race/modes/CareerMode.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "shared/RaceFixture.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Nitro.h"

namespace {

Tessolt::Promise<> Done() {
  Tessolt::Deferred<> done;
  done.Resolve();
  return done.Promise();
}

// The career end screen as the mode fills it.
class CareerScreen : public EndRaceScreen {
 public:
  std::optional<CareerEndRace> race;
  EndRaceScreen* OpenCopy() override { return this; }
  Tessolt::Promise<> InitGeneralPlayMode(GameMode*, const UserTrackResult&) override { return Done(); }
  Tessolt::Promise<> InitCareer(const CareerEndRace& r) override {
    race = r;
    return Done();
  }
  bool didPlayerWin() const override { return false; }
  void SetInteractable(bool) override {}
  bool interactable() const override { return true; }
  void SetActive(bool) override {}
  void Stash() override {}
  void Unstash() override {}
  void Close() override {}
};

class CareerModeLessonsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    menutest::RegisterInterface();
  }
  void TearDown() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
    engine::Application::SetPersistentDataPath(saved_);
  }
  CareerMode* Race() {
    const auto race = racetest::MakeRace<CareerMode>(std::make_unique<racetest::FlatTrack>());
    player = race.player;
    HUD::instance()->ShowGame(race.mode);
    return race.mode;
  }
  void OnNitroTrack(bool yes) {
    services_->onboardingIsCorrectTrack = [yes](const std::string& kind) { return yes && kind == "NITRO"; };
  }
  static ZarnNet::Glimra::UserData::Nitro& Tank() { return PlayerData().nitro.data; }

  testkit::TempDir dir_{"career-lessons"};
  std::string saved_;
  ServicesScope<RaceServices> services_;
  Player* player = nullptr;
};

}  // namespace

TEST_F(CareerModeLessonsTest, OnTheNitroTrackTheTankStartsEmptyRefillsFreeAndEmptiesOnLeaving) {
  Wallet& wallet = PlayerData().wallet();
  wallet.EarnNitro(500, std::string("test"));
  CareerMode* mode = Race();  // its start tops the tank up from the wallet
  const float full = Tank().GetFullTankSize();
  ASSERT_GT(full, 10);
  const int64_t start = wallet.nitroAmount();
  ASSERT_GT(start, 10);

  // Elsewhere a restart tops the tank up from the wallet.
  OnNitroTrack(false);
  Tank().nitroLeftInTank = full - 10;
  mode->OnRestart(0);
  EXPECT_FLOAT_EQ(Tank().nitroLeftInTank, full);
  EXPECT_EQ(wallet.nitroAmount(), start - 10);

  // The lesson's track: what the tank holds goes back, rounded to the nearest.
  OnNitroTrack(true);
  Tank().nitroLeftInTank = 12.6f;
  mode->ReturnTankForNitroLesson();
  EXPECT_EQ(Tank().nitroLeftInTank, 0);
  const int64_t returned = start - 10 + 13;
  EXPECT_EQ(wallet.nitroAmount(), returned);
  // Restarts there fill it for free.
  mode->OnRestart(0);
  EXPECT_FLOAT_EQ(Tank().nitroLeftInTank, full);
  EXPECT_EQ(wallet.nitroAmount(), returned);
  // Leaving keeps none of the free nitro.
  mode->ExitToMenu();
  EXPECT_EQ(Tank().nitroLeftInTank, 0);
  EXPECT_EQ(wallet.nitroAmount(), returned);
  EXPECT_TRUE(mode->isExiting);

  // Off the lesson's track neither the start nor leaving empty the tank.
  engine::Engine::Reset();
  menutest::RegisterInterface();
  CareerMode* other = Race();
  OnNitroTrack(false);
  Tank().nitroLeftInTank = 7;
  const int64_t before = wallet.nitroAmount();
  other->ReturnTankForNitroLesson();
  other->ExitToMenu();
  EXPECT_EQ(Tank().nitroLeftInTank, 7);
  EXPECT_EQ(wallet.nitroAmount(), before);
}

TEST_F(CareerModeLessonsTest, TheEndScreenHidesRewindingUntilItsLesson) {
  struct Case {
    const char* name;
    std::optional<bool> lessonHides;  // none: no tutorials wired
    bool hidden;
  } cases[] = {{"no tutorials", std::nullopt, false}, {"lesson seen", false, false}, {"lesson ahead", true, true}};
  for (const Case& c : cases) {
    engine::Engine::Reset();
    menutest::RegisterInterface();
    services_->wantToHideRewindButton = nullptr;
    if (c.lessonHides) services_->wantToHideRewindButton = [hide = *c.lessonHides] { return hide; };
    CareerMode* mode = Race();
    CareerScreen screen;
    mode->endRaceMenuTemplate = &screen;
    player->laps.raceTime = 30;
    player->snapshot.snowmobile.frame.velocity = {0, 0};
    mode->isLoaded = false;  // the race loop would move the sled again
    mode->finishRaceRoutine = mode->StartRoutine(mode->DelayedFinishRace());
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return screen.race.has_value(); }, 60 * 20)) << c.name;
    ASSERT_TRUE(screen.race) << c.name;
    EXPECT_EQ(screen.race->hideRewindButton, c.hidden) << c.name;
  }
}
