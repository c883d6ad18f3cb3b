// The pause popup over a running race: what the mode opens and fills (title, leave label,
// attempts, rewinds, the leave button's rule), and its buttons and the back key as the race
// hears them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "menus/pause/PausePopup.h"
#include "race/RaceServices.h"
#include "race/core/GameMode.h"
#include "race/core/Rewind.h"
#include "race/core/hud/HUD.h"
#include "progression/missions/MissionManager.h"
#include "shared/FlatRaceTrack.h"
#include "shared/MenuStack.h"
#include "shared/RaceFixture.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"
#include "ui/UIServices.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Popup.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/WalletCurrencies.h"

namespace {

// One fixed step of the race: 60 of them make a second.
constexpr float kStep = 1.0f / 60.0f;

// A race mode whose answers are plain public fields, so a test can change what the popup asks
// about, even in the middle of a race.
class PauseMode : public PlayMode<PauseMode> {
 public:
  GameModeType type = GameModeType::Unknown;
  bool restartable = true;
  bool rewindable = false;
  bool developer = false, editorTest = false, endsSession = false, friendly = false;
  // Empty means there is no record, which the popup must show differently from 0 attempts left.
  std::optional<int32_t> attemptsLeft;

  void OnBackButton() override { BackToPause(); }
  GameModeType gameModeType() const override { return type; }
  bool canRestart() const override { return restartable; }
  bool isRewindEnabled() const override { return rewindable; }
  bool isDeveloperTestMode() const override { return developer; }
  bool isEditorTestMode() const override { return editorTest; }
  bool pauseLeavesEventSession() const override { return endsSession; }
  bool isFriendlyChallenge() const override { return friendly; }
  std::optional<int32_t> dailyDashAttemptsLeft() const override { return attemptsLeft; }
};

// Expected labels go through the same localization manager, so they follow the loaded language and
// not a fixed wording.
std::string Term(const char* term) { return LocalizationManager::GetTranslation(term); }

// Builds a real race on a flat track with the real popup attached, so a pause passes through the
// mode, the popup and the HUD as it does in play.
class PausePopupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    // The data path is global, so it is kept here for TearDown and moved to a temporary folder
    // before the race is built.
    savedData_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    engine::Engine::Reset();
    engine::Time::SetTimeScale(1);
    menutest::RegisterInterface();
    PausePopup::Register();
    // The title reads the level's name from the level manager's cache.
    engine::Resources::Register("LevelManager", [] {
      auto go = engine::GameObject::Create("LevelManager");
      go->AddComponent<LevelManager>();
      return go;
    });
    // The race opens its pause popup through this hook, which ties it to the real PausePopup.
    race_->openPausePopup = [](GameMode* mode, RacePause& pause) -> PausePopupView* {
      return PausePopup::OpenFor(mode, pause);
    };
    const auto race = racetest::MakeRace<PauseMode>(std::make_unique<racetest::FlatTrack>());
    mode = race.mode;
    // Puts up the racing HUD, which the tests later check for hiding and coming back.
    HUD::instance()->ShowGame(mode);
  }
  void TearDown() override {
    engine::Engine::Reset();
    // A test may end while paused, with the time scale at 0; that is global and would leave the
    // next test's clock standing.
    engine::Time::SetTimeScale(1);
    engine::Application::SetPersistentDataPath(savedData_);
  }
  // Steps the mode alone. Engine frames are run separately, by Settle and StepFrame.
  void Step() { mode->FixedStep(kStep); }
  // One step of throttle starts the race. The input is then cleared, so later steps do not go on
  // holding it.
  void StartRace() {
    mode->harnessInput = [](GameInput& input) { input.SetThrottle(true); };
    Step();
    mode->harnessInput = nullptr;
    ASSERT_TRUE(mode->gameCore->hasRaceStarted);
  }
  // Runs frames until no popup is opening or closing, and gives up after 120.
  static bool Settle() {
    return engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 120);
  }
  // The pause is only a request on the input until the mode's next step reads it. The result is
  // null if whatever opened is not a PausePopup.
  PausePopup* Pause() {
    mode->gameInput.SetPause(true);
    Step();
    EXPECT_TRUE(Settle()) << "opens while time stands still";
    return dynamic_cast<PausePopup*>(Popup<>::current());
  }
  // Presses by position through the event system and does not call the button's handler, so the
  // input path is tested as well.
  static void Click(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    ASSERT_NE(go, nullptr) << name;
    // Layout must be current before the corners are read, or the press would aim at an old
    // position.
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 c[4];
    engine::AsRect(go->transform())->GetWorldCorners(c);
    // Corners 0 and 2 are opposite, so their average is the centre: (100, 50) and (300, 90) give
    // (200, 70).
    const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    engine::EventSystem* events = engine::EventSystem::current();
    ASSERT_NE(events, nullptr);
    events->Process({0, engine::PointerSample::Phase::Began, at});
    events->Process({0, engine::PointerSample::Phase::Ended, at});
  }
  void RunExit() {
    // Asks for a loading screen that exists and no longer shows; testing only for "not showing"
    // would end the wait before it had appeared.
    engine::Engine::StepUntil(
        [] { return LoadingScreen::weakInstance() && !LoadingScreen::weakInstance()->isShowing(); }, 240);
    menutest::Settle();
  }

  testkit::TempDir dir_{"pause-popup"};
  std::string savedData_;
  ServicesScope<RaceServices> race_;
  ServicesScope<UIServices> ui_;
  // Not owned by the fixture. After RunExit the tests ask GameMode::current() and leave this
  // pointer alone.
  PauseMode* mode = nullptr;
};

TEST_F(PausePopupTest, ItsButtonsResumeRestartAndLeaveTheRace) {
  StartRace();

  ASSERT_NE(Pause(), nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(HUD::instance()->existingGame()->isHidden()) << "the racing HUD hides";
  EXPECT_FALSE(engine::GameObject::Find("RewindButton")) << "no rewind in this race";
  Click("ResumeButton");
  // The race and the popup stack let go of the popup at the click, while its object stays until
  // the closing animation ends; hence the Settle before the object is looked for.
  EXPECT_FALSE(mode->pausePopup.isOpen());
  EXPECT_EQ(Popup<>::current(), nullptr);
  EXPECT_TRUE(mode->gameInput.isWaitingForInputToResume()) << "resumed, waiting for a control";
  EXPECT_FALSE(HUD::instance()->existingGame()->isHidden()) << "the HUD is back";
  ASSERT_TRUE(Settle()) << "closes while time stands still";
  EXPECT_EQ(engine::GameObject::Find("PausePopup"), nullptr) << "and goes once it has closed";
  // Ends the wait for a control by hand, so that the race is running again for the next pause.
  mode->gameInput.Unpause();

  ASSERT_NE(Pause(), nullptr);
  Click("RestartButton");
  // Time runs again from the click, but the race is back at its start only after the mode's next
  // step. StartRace then sets it going for the next pause.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  Step();
  EXPECT_FALSE(mode->gameCore->hasRaceStarted) << "restarted";
  ASSERT_TRUE(Settle());
  StartRace();

  ASSERT_NE(Pause(), nullptr);
  Popup<>::current()->OnClickBackButton();
  EXPECT_FALSE(mode->pausePopup.isOpen()) << "back resumes";
  ASSERT_TRUE(Settle());
  mode->gameInput.Unpause();

  ASSERT_NE(Pause(), nullptr);
  // The click only marks the mode as exiting; the mode itself goes while RunExit waits for the
  // loading screen.
  Click("ExitButton");
  EXPECT_TRUE(mode->isExiting);
  RunExit();
  EXPECT_EQ(GameMode::current(), nullptr);
  EXPECT_EQ(Popup<>::current(), nullptr);
}

TEST_F(PausePopupTest, ARestartTheModeRefusesLeavesThePopupOpen) {
  StartRace();
  mode->restartable = false;
  PausePopup* popup = Pause();
  ASSERT_NE(popup, nullptr);
  // Gives the popup a frame to bring the button into line with canRestart.
  engine::Engine::StepFrame();
  EXPECT_FALSE(popup->restartButton->interactable()) << "the button says so";
  // Called directly, since a disabled button would swallow a click. The refusal must hold in the
  // handler's path too, not only in the button's look.
  popup->OnClickedRestart();
  EXPECT_TRUE(mode->pausePopup.isOpen());
  EXPECT_EQ(Popup<>::current(), popup);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(PausePopupTest, RewindClosesThePopupIntoTheRewindViewWithoutResuming) {
  mode->rewindable = true;
  PlayerData().walletCurrencies.data.rewind.earned = 4;
  StartRace();
  // Two seconds of racing, so that there is some race to rewind through.
  for (int i = 0; i < 120; ++i) Step();
  PausePopup* popup = Pause();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->rewindButton->gameObject().activeSelf());
  EXPECT_EQ(popup->rewindNumberText->text(), "4");
  Click("RewindButton");
  // Closing for a rewind differs from a resume: time stays at 0 and no wait for a control begins,
  // because the rewind view takes over the pause.
  EXPECT_FALSE(mode->pausePopup.isOpen());
  EXPECT_TRUE(mode->rewind->isShowing) << "the rewind view takes the paused race";
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_FALSE(mode->gameInput.isWaitingForInputToResume()) << "not resumed";
}

TEST_F(PausePopupTest, TitleAndLeaveLabelFollowTheMode) {
  auto meta = std::make_shared<LevelMeta>();
  meta->id = "pause_track";
  meta->name = "First Tracks";
  // Init receives only the track's id, so the title can be found only if the level is in the cache
  // under that id.
  LevelManager::Cache(meta);
  const std::string menu = Term("Menus/EventEndRaceMenu/Menu");
  // Type alone does not settle the leave label. An event changes it only when its session ends, a
  // duel only when it is a friendly challenge, and the editor's test overrides the plain developer
  // race. Both developer rows show "Paused", although they are given the same track id.
  const struct {
    const char* name;
    GameModeType type;
    bool developer, editorTest, endsSession, friendly;
    std::string title, leave;
  } cases[] = {
      {"a career race", GameModeType::Career, false, false, false, false, "First Tracks", menu},
      {"the developer race", GameModeType::Unknown, true, false, false, false, "Paused", menu},
      {"an event that keeps its session", GameModeType::Event, false, false, false, false, "First Tracks", menu},
      {"an event whose session ends", GameModeType::Event, false, false, true, false, "First Tracks",
       Term("Popup/PausePopup/EndSession")},
      {"a duel", GameModeType::Versus, false, false, false, false, "First Tracks", menu},
      {"a friendly challenge", GameModeType::Versus, false, false, false, true, "First Tracks",
       Term("Popup/AlertPopup/GiveUp")},
      {"the editor's test", GameModeType::Unknown, true, true, false, false, "Paused", "Level Editor"},
      {"a leaderboard replay", GameModeType::Leaderboard, false, false, false, false, "First Tracks", menu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every field is set in every row, as one mode serves them all and would otherwise carry over
    // the row before.
    mode->type = c.type;
    mode->developer = c.developer;
    mode->editorTest = c.editorTest;
    mode->endsSession = c.endsSession;
    mode->friendly = c.friendly;
    // Opened without pausing the race, so there is no transition to wait for; the test calls Init
    // itself.
    PausePopup* popup = Popup<PausePopup>::OpenImmediate();
    ASSERT_NE(popup, nullptr);
    popup->Init(mode, "pause_track", 2);
    EXPECT_EQ(popup->title->text(), c.title);
    EXPECT_EQ(popup->menuLabel->text(), c.leave);
    EXPECT_EQ(popup->menuLabel->gameObject().name, "MenuLabel");
    EXPECT_FALSE(popup->challengeList->activeSelf()) << "no challenges to show";
    popup->CloseImmediate();
    // A frame for the closed popup to go before the next row opens its own.
    engine::Engine::StepFrame();
  }
}

TEST_F(PausePopupTest, DailyDashShowsTheAttemptsLeftOrNothingWithoutARecord) {
  mode->type = GameModeType::DailyDash;
  const struct {
    std::optional<int32_t> left;
    std::string shown;
  } cases[] = {{3, "3"}, {0, "0"}, {std::nullopt, ""}};
  for (const auto& c : cases) {
    mode->attemptsLeft = c.left;
    PausePopup* popup = Popup<PausePopup>::OpenImmediate();
    ASSERT_NE(popup, nullptr);
    // Planted so that the row without a record passes only if Init really clears the text.
    popup->restartNumberText->SetText("stale");
    popup->Init(mode, "pause_track", 1);
    EXPECT_EQ(popup->restartNumberText->text(), c.shown);
    popup->CloseImmediate();
    engine::Engine::StepFrame();
  }
}

TEST_F(PausePopupTest, OnTheFirstStartUpACareerRaceHidesTheLeaveButton) {
  mode->type = GameModeType::Career;
  for (bool first : {true, false}) {
    // Captures first by value, since the service keeps the callback beyond this statement.
    ui_->isFirstStartup = [first] { return first; };
    PausePopup* popup = Popup<PausePopup>::OpenImmediate();
    ASSERT_NE(popup, nullptr);
    popup->Init(mode, "pause_track", 1);
    EXPECT_EQ(popup->mainMenuButton->activeSelf(), !first) << first;
    popup->CloseImmediate();
    engine::Engine::StepFrame();
  }
}

TEST_F(PausePopupTest, ATutorialTakingOverClosesItAsAResume) {
  StartRace();
  ASSERT_NE(Pause(), nullptr);
  bool tutorial = false;
  // Reads the local by reference, so the test can let a tutorial begin while the popup is open.
  race_->isAnyOnboardingEventActive = [&tutorial] { return tutorial; };
  // A frame without a tutorial comes first, to show that it is the tutorial and not the mere
  // passing of a frame that closes the popup.
  engine::Engine::StepFrame();
  EXPECT_TRUE(mode->pausePopup.isOpen());
  tutorial = true;
  // An engine frame, not a step of the mode: the popup must notice the tutorial while the race
  // stands still.
  engine::Engine::StepFrame();
  EXPECT_FALSE(mode->pausePopup.isOpen());
  EXPECT_TRUE(mode->gameInput.isWaitingForInputToResume());
}

}  // namespace
