// The skill school's race screens: the end menu's layouts and win rule (a tie wins, beating the
// teacher with a challenge failed still shows the lost layout, the must-win hint, "0/1" shown
// full on a won challenge-only run), its menu button leaving once, and the teacher popup that
// ignores taps and the back key until its minimum time, with its corner variant.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "level/manager/LevelManager.h"
#include "menus/pause/PausePopup.h"
#include "race/core/hud/HUDTrackChallengeToast.h"
#include "menus/skillschool/DrillyardEndRaceMenu.h"
#include "menus/skillschool/DrillyardTeacherPopup.h"
#include "race/RaceServices.h"
#include "race/modes/skillschool/DrillyardMode.h"
#include "progression/challenges/TrackChallengeBlueprint.h"
#include "shared/MenuStack.h"
#include "shared/RaceFixture.h"
#include "shared/ServicesScope.h"
#include "ui/framework/StandardPopups.h"

namespace {

using Result = DrillyardEndRaceResult;
using Layout = Result::Layout;

// Builds one challenge result. The text and progress default to full even for a failed challenge,
// which does no harm to the layout cases because they look at completion alone. The progress test
// passes its own values.
Result::Challenge Done(bool completed, const char* text = "1/1", float progress = 1) {
  return {completed, progress, text, "Lean back"};
}

TEST(DrillyardEndRaceResult, LayoutsAndTheirWinRule) {
  // A race is won when there is something to beat, every challenge is done and the time is no
  // slower than the teacher's. With neither teacher nor challenge it counts as lost. The must-win
  // hint belongs to one case: all challenges done, but the teacher faster. An empty teacher means
  // there is none, and line is the ending expected on the text key.
  struct Case {
    const char* name;
    float raceTime;
    std::optional<float> teacher;
    std::vector<Result::Challenge> challenges;
    Layout layout;
    bool won, mustWin;
    const char* line;
  } cases[] = {
      {"a tie with the teacher", 25, 25, {Done(true)}, Layout::ChallengeAndTeacher, true, false, "win"},
      {"the teacher beaten, the challenge failed",
       20,
       25,
       {Done(false)},
       Layout::ChallengeAndTeacher,
       false,
       false,
       "lose"},
      {"every challenge but the teacher faster",
       25,
       20,
       {Done(true)},
       Layout::ChallengeAndTeacher,
       false,
       true,
       "lose"},
      {"the teacher alone beaten", 20, 25, {}, Layout::TeacherOnly, true, false, "win"},
      {"the teacher alone faster", 25, 20, {}, Layout::TeacherOnly, false, false, "lose"},
      {"no teacher, every challenge", 25, std::nullopt, {Done(true)}, Layout::ChallengeOnly, true, false, "win"},
      {"no teacher, a challenge open",
       25,
       std::nullopt,
       {Done(true), Done(false)},
       Layout::ChallengeOnly,
       false,
       false,
       "lose"},
      {"neither teacher nor challenge", 25, std::nullopt, {}, Layout::ChallengeOnly, false, false, "lose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Result::Make("Drillyard_Skill_Leaning", "1", c.raceTime, c.teacher, c.challenges);
    EXPECT_EQ(r.layout, c.layout);
    EXPECT_EQ(r.won, c.won);
    EXPECT_EQ(r.mustWinRace, c.mustWin);
    // The optional is tested for being set, not for its value. Without a teacher there are no two
    // panels to order, so even a won run leaves this false.
    EXPECT_EQ(r.playerPanelOnTop, c.teacher && c.won);
    // The key joins skill, track and outcome, as in
    // DrillyardChallenges/Drillyard_Skill_Leaning_1_teacher_win.
    EXPECT_EQ(r.teacherLineKey, std::string("DrillyardChallenges/Drillyard_Skill_Leaning_1_teacher_") + c.line);
  }
}

TEST(DrillyardEndRaceResult, TimesAndTheWonChallengeOnlyProgress) {
  // Quarter seconds are exact in binary floats, so the printed digits carry no rounding: 25.25
  // less 20 is +5.2500. The difference has four decimals and a sign, the times have three.
  Result r = Result::Make("s", "1", 25.25f, 20.0f, {Done(true)});
  EXPECT_EQ(r.yourTime, "<color=#F2EF1E> 0:25.250 </color>");
  EXPECT_EQ(r.teacherTime, "0:20.000");
  EXPECT_EQ(r.timeDiff, "+5.2500");
  r = Result::Make("s", "1", 20.0f, 25.25f, {Done(true)});
  // The same two times the other way round: the colour changes with the result and the difference
  // turns negative.
  EXPECT_EQ(r.yourTime, "<color=#1df261> 0:20.000 </color>");
  EXPECT_EQ(r.timeDiff, "-5.2500");
  // A run that completed everything shows it full, whatever the challenge reported.
  r = Result::Make("s", "1", 62.5f, std::nullopt, {Done(true, "0/1", 0)});
  EXPECT_EQ(r.resultText, "1/1");
  EXPECT_FLOAT_EQ(r.progress, 1);
  // Past a minute the seconds are padded to two digits, so 62.5 becomes 1:02.500. With no teacher
  // to compare against, the time carries no colour tag.
  EXPECT_EQ(r.yourTime, "1:02.500");
  // The run is not complete here, so the text and progress the challenge reported are kept.
  r = Result::Make("s", "1", 30, std::nullopt, {Done(false, "0/1", 0)});
  EXPECT_EQ(r.resultText, "0/1");
  EXPECT_FLOAT_EQ(r.progress, 0);
}

// Runs the teacher popup, the end menu and the pause popup on a fresh engine, with the call made
// on leaving a level replaced by a counter. Popups and menus act on frame steps, so the tests tap,
// step and then look.
class DrillyardScreensTest : public ::testing::Test {
 protected:
  int levelCompletedCalls = 0;
  // The replacement checks the mode, counts the call and returns a promise that resolves, so code
  // waiting on it can go on. The counter is declared first, so it exists before these lambdas
  // refer to it.
  ServicesScope<RaceServices> raceServices{[this](RaceServices& s) {
    s.adsLevelCompleted = [this](const std::string& mode) {
      EXPECT_EQ(mode, "drillyard");
      ++levelCompletedCalls;
      return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
    };
  }};
  void SetUp() override {
    engine::Engine::Reset();
    menutest::RegisterInterface();
    engine::Canvas::SetScreenSize(1280, 720);
    RegisterStandardPopupResources();
    DrillyardTeacherPopup::RegisterTemplate();
    DrillyardEndRaceMenu::RegisterTemplate();
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    engine::Engine::Reset();
    LocalizationManager::Reset();
  }
  // Turns seconds into whole frames at 60 a second, rounded to the nearest.
  static void StepSeconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine::Engine::StepFrame();
  }
};

TEST_F(DrillyardScreensTest, TheTeacherIgnoresTapsAndBackUntilItsMinimumTime) {
  LocalizationManager::SetTerm("DrillyardChallenges/Lean_1", "Lean back on the bumps");
  int quits = 0;
  // The id is looked up under DrillyardChallenges/, which is why the term above carries that
  // prefix. The 3 is the minimum time in seconds and false asks for the full-screen form.
  DrillyardTeacherPopup* popup = DrillyardTeacherPopup::Show("Lean_1", 3, false, [&] { ++quits; });
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->teacherSaysLabel->text(), "Lean back on the bumps");
  EXPECT_FALSE(popup->cornerButton->gameObject().activeSelf());
  StepSeconds(1);
  // Invoking the event calls the handler directly, so what refuses the tap here is the popup's own
  // time check.
  popup->wholeScreenButton->onClick.Invoke();
  popup->OnClickBackButton();
  engine::Engine::StepFrame();
  EXPECT_TRUE(Popup<>::IsOpen<DrillyardTeacherPopup>());
  EXPECT_EQ(quits, 0);
  // Brings the total to 187 frames, just over the 180 that make up 3 seconds.
  StepSeconds(2.1);
  popup->wholeScreenButton->onClick.Invoke();
  EXPECT_FALSE(Popup<>::IsOpen<DrillyardTeacherPopup>());
  // The popup is already gone, but the quit callback is looked for one frame later.
  engine::Engine::StepFrame();
  EXPECT_EQ(quits, 1);
}

TEST_F(DrillyardScreensTest, TheCornerVariantClosesOnlyByItsCornerButton) {
  int quits = 0;
  // A minimum time of 0 lets the corner button work straight away, so no waiting is needed before
  // the tap.
  DrillyardTeacherPopup* popup = DrillyardTeacherPopup::Show("Special_Wheelie_Come_Back", 0, true, [&] { ++quits; });
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->cornerButton->gameObject().activeSelf());
  // The flag is checked instead of invoking the button, because Invoke runs the listeners directly
  // and would say nothing about real taps.
  EXPECT_FALSE(popup->wholeScreenButton->interactable());
  popup->SetAnimationSpeed(2);
  EXPECT_FLOAT_EQ(popup->GetComponent<engine::Animator>()->speed, 2);
  popup->cornerButton->onClick.Invoke();
  engine::Engine::StepFrame();
  EXPECT_FALSE(Popup<>::IsOpen<DrillyardTeacherPopup>());
  EXPECT_EQ(quits, 1);
}

TEST_F(DrillyardScreensTest, TheMenuButtonLeavesOnceWhateverIsTappedAfter) {
  DrillyardEndRaceScreen* screen = DrillyardEndRaceMenu::CreateEndRaceMenu();
  auto* menu = dynamic_cast<DrillyardEndRaceMenu*>(screen);
  ASSERT_NE(menu, nullptr);
  menutest::Settle();
  // Three taps with no frame between them. The first decides, and neither the restart nor the
  // second menu tap may replace or repeat it.
  menu->OnClickMenuButton();
  menu->OnClickRestartButton();
  menu->OnClickMenuButton();
  EXPECT_EQ(levelCompletedCalls, 0) << "not inside the tap";
  // Leaving is put off to later frames, so it takes these steps before the level-completed call
  // can be counted.
  engine::Engine::StepFrame();
  engine::Engine::StepFrame();
  EXPECT_EQ(levelCompletedCalls, 1);
  EXPECT_TRUE(menu->isExitingToMenu);
}

TEST_F(DrillyardScreensTest, ThePausePopupListsTheRacesChallenges) {
  racetest::UseSourceSled();
  PausePopup::Register();
  // Registered before the race is made, so that a LevelManager can be created by name when it is
  // asked for.
  engine::Resources::Register("LevelManager", [] {
    auto go = engine::GameObject::Create("LevelManager");
    go->AddComponent<LevelManager>();
    return go;
  });
  auto* mode = racetest::MakeRace<DrillyardMode>().mode;
  for (const char* kind : {"AvoidCrash", "AvoidGround"})
    mode->trackInfo.challengeBlueprints.push_back(ParseBlueprint(nlohmann::json{{"kind", kind}}, "c"));
  // Makes the mode's trackChallenges from the two blueprints. The popup's rows are compared with
  // those objects below.
  mode->UpdateTrackChallenges(&mode->trackInfo);
  PausePopup* popup = PausePopup::OpenFor(mode, mode->pausePopup);
  ASSERT_NE(popup, nullptr);
  // At least three rows for two challenges, so that the loop also meets a spare row, which must be
  // hidden.
  ASSERT_GE(popup->trackChallengeToasts.size(), 3u);
  for (size_t i = 0; i < popup->trackChallengeToasts.size(); ++i) {
    SCOPED_TRACE(i);
    HUDTrackChallengeToast* row = popup->trackChallengeToasts[i];
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->gameObject().activeSelf(), i < 2);
    if (i < 2) {
      // Compares pointers: the row shows the mode's own challenge object and not a copy, so its
      // state stays current.
      EXPECT_EQ(row->trackChallenge, mode->trackChallenges[i].get());
    }
  }
}

}  // namespace
