// The skill school's race: its win rule (the teacher decides when it rides, the challenges
// when the player is alone), the start billboard's clearance, the wheelie record's growth, the
// HUD sign over the markings, and the mode in a race: the finish saved by its rule, restarts
// counted and reset, the wheelie practice's record toast.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Engine.h"
#include "progression/challenges/TrackChallengeBlueprint.h"
#include "race/RaceServices.h"
#include "race/core/hud/HUD.h"
#include "race/core/hud/HUDCallLog.h"
#include "race/modes/skillschool/DrillyardMode.h"
#include "race/modes/skillschool/DrillyardScreens.h"
#include "race/modes/skillschool/DrillyardSign.h"
#include "race/participant/Player.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "shared/RaceFixture.h"
#include "shared/ServicesScope.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/DrillyardInfo.h"
#include "userdata/sections/Stats.h"

namespace {

using MarkingType = LevelTrackMarking::MarkingType;
using Placement = DrillyardSkill::SignPlacement;

// Checks the skill school race from its bare rules up to a running mode. The rule tests pass plain
// numbers to static functions, and the HUD sign tests tick a single component by hand. The mode
// tests build a race, add challenges or a teacher ghost, then finish it or step frames and read
// back the result, the saved track and the popups. There RaceServices hands out fakes owned by the
// fixture, and the user data is renewed before and after each test because completed tracks are
// read from it.
TEST(DrillyardRules, TheTeacherDecidesWhenItRidesTheChallengesWhenAlone) {
  struct Case {
    const char* name;
    std::vector<float> teacher;  // the teacher's finish time, none alone
    float raceTime;
    int completed, challenges;
    bool won;
  } cases[] = {
      {"beats the teacher with a challenge failed", {30}, 25, 0, 1, true},
      {"a tie with the teacher", {25}, 25, 0, 1, true},
      {"slower than the teacher with every challenge", {20}, 25, 1, 1, false},
      {"alone, every challenge", {}, 25, 2, 2, true},
      {"alone, one challenge open", {}, 25, 1, 2, false},
      {"alone, no challenge at all", {}, 25, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int placement = DrillyardRules::Placement(c.teacher, c.raceTime);
    // The player counts as a rider, so {30} gives 2 and an empty list gives 1. That number tells
    // DidWin whether the teacher or the challenges decide.
    const int riders = 1 + static_cast<int>(c.teacher.size());
    EXPECT_EQ(DrillyardRules::DidWin(riders, placement, c.completed, c.challenges), c.won);
  }
}

TEST(DrillyardRules, OnlySignsCloserThanFiveMetresMoveTheStartBillboard) {
  EXPECT_TRUE(DrillyardRules::NeedsBillboardMove({{DrillyardSignType::LeanBack, 4.9f}}));
  // The limit itself is far enough: 4.9 moves the billboard, 5.0 does not.
  EXPECT_FALSE(DrillyardRules::NeedsBillboardMove({{DrillyardSignType::LeanBack, 5.0f}}));
  // One near sign is enough, wherever it stands in the list.
  EXPECT_TRUE(DrillyardRules::NeedsBillboardMove({{DrillyardSignType::Brake, 60}, {DrillyardSignType::Whip, 0}}));
  EXPECT_FALSE(DrillyardRules::NeedsBillboardMove({}));
  // Repeated on every lap after the start line.
  EXPECT_FLOAT_EQ(DrillyardRules::SignX(10, 30, 200, 0), 40);
  // Two laps of 200 on top of 10 + 30 make 440.
  EXPECT_FLOAT_EQ(DrillyardRules::SignX(10, 30, 200, 2), 440);
}

TEST(DrillyardRules, TheRecordGrowsOnlyAfterTheFirstFrame) {
  struct Case {
    double previous, stored;
    bool grew;
  } cases[] = {{-1, 3.5, false}, {3.5, 3.5, false}, {3.5, 4.0, true}, {0, 2, false}};
  // A previous value of -1 or 0 is no record to beat, so 3.5 or 2 stored after it is not growth.
  // From 3.5 on, 4.0 is growth and another 3.5 is not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previous);
    EXPECT_EQ(DrillyardRules::RecordGrew(c.previous, c.stored), c.grew);
  }
}

// ---------------------------------------------------------------- the HUD sign

class DrillyardHUDMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    auto data = std::make_shared<DryxSignData>();
    // Brake is listed here but missing from textToEnums, and Scrub is in neither list. The test of
    // the default picture needs both gaps.
    data->spriteToEnums = {{"sign/back", DrillyardSignType::LeanBack},
                           {"sign/forward", DrillyardSignType::LeanForward},
                           {"", DrillyardSignType::Brake}};
    data->textToEnums = {{"Back", DrillyardSignType::LeanBack}, {"Forward", DrillyardSignType::LeanForward}};
    data->defaultSprite = "sign/default";
    auto go = engine::GameObject::Create("marker");
    marker = go->AddComponent<DrillyardHUDMarker>();
    marker->signData = data;
  }
  void TearDown() override { engine::Engine::Reset(); }
  // Any name other than "LeanForward" reads the backward light, so the spelling matters.
  bool Lit(std::string_view name) const {
    return name == "LeanForward" ? marker->leanForwardLit : marker->leanBackwardLit;
  }

  // Belongs to the engine's object and is gone after Engine::Reset.
  DrillyardHUDMarker* marker = nullptr;
};

TEST_F(DrillyardHUDMarkerTest, ALeanForwardMarkingStraightIntoALeanBackOneSwapsOnce) {
  marker->OnStayInZone(MarkingType::LeanForward);
  marker->OnStayInZone(MarkingType::LeanForward);
  EXPECT_EQ(marker->changes, 1) << "staying in the same marking changes nothing";
  EXPECT_EQ(marker->spriteKey, "sign/forward");
  EXPECT_TRUE(Lit("LeanForward"));
  EXPECT_FALSE(Lit("LeanBackward"));
  // 0.3 s is less than the half second after which the sign leaves, so the next marking finds it
  // still up. The sign then swaps without an exit, and exits stays 0.
  marker->Tick(0.3f);
  marker->OnStayInZone(MarkingType::LeanBack);
  EXPECT_EQ(marker->changes, 2);
  EXPECT_EQ(marker->spriteKey, "sign/back");
  EXPECT_TRUE(Lit("LeanBackward"));
  EXPECT_FALSE(Lit("LeanForward"));
  EXPECT_EQ(marker->exits, 0);
}

TEST_F(DrillyardHUDMarkerTest, AGreenMarkingChangesButKeepsIconAndHighlights) {
  marker->OnStayInZone(MarkingType::LeanBack);
  // Green counts as a change of type, yet the picture and the light of the marking before it stay.
  marker->OnStayInZone(MarkingType::green);
  EXPECT_EQ(marker->changes, 2);
  EXPECT_EQ(marker->spriteKey, "sign/back");
  EXPECT_TRUE(Lit("LeanBackward"));
}

TEST_F(DrillyardHUDMarkerTest, TheSignLeavesHalfASecondAfterTheLastStayAndComesBackOnReentry) {
  marker->OnStayInZone(MarkingType::LeanBack);
  marker->Tick(0.4f);
  EXPECT_EQ(marker->exits, 0);
  // 0.4 + 0.2 makes 0.6 s without a stay, which is past the half second.
  marker->Tick(0.2f);
  EXPECT_EQ(marker->exits, 1);
  EXPECT_FALSE(Lit("LeanBackward"));
  // The exit sets the type back to green. Without that, the next LeanBack would look like the same
  // marking and the sign would not come up again.
  EXPECT_EQ(marker->lastType, MarkingType::green);
  marker->Tick(1.0f);
  EXPECT_EQ(marker->exits, 1) << "one exit until the next stay";
  marker->OnStayInZone(MarkingType::LeanBack);
  EXPECT_EQ(marker->changes, 2) << "the type shown last comes up again after the exit";
}

TEST_F(DrillyardHUDMarkerTest, AKindWithoutItsPictureOrTextShowsTheDefaultAndNoLabel) {
  marker->OnStayInZone(MarkingType::Brake);
  EXPECT_EQ(marker->spriteKey, "sign/default");
  EXPECT_EQ(marker->label, "");
  marker->OnStayInZone(MarkingType::Scrub);  // no entry at all
  EXPECT_EQ(marker->spriteKey, "sign/default");
  EXPECT_EQ(marker->label, "");
}

// ---------------------------------------------------------------- the mode in a race

class FakeEndScreen : public DrillyardEndRaceScreen {
 public:
  // Notes what the mode hands over instead of showing it. Of the challenges only their number is
  // kept.
  void Initialize(DrillyardMode&, const std::vector<std::shared_ptr<TrackChallenge>>& c, Player* p,
                  Player* t) override {
    opened = true;
    challenges = c.size();
    player = p;
    teacher = t;
  }
  bool opened = false;
  size_t challenges = 0;
  Player* player = nullptr;
  // Null when the player rides alone, but also before Initialize has run; `opened` tells the two
  // apart.
  Player* teacher = nullptr;
};

class FakeTeacherPopup : public DrillyardTeacherPopupView {
 public:
  // The speed starts at 1, so a reading of 2 shows that the mode called this.
  void SetAnimationSpeed(float s) override { speed = s; }
  std::string key;
  float minimum = -1, speed = 1;
  bool cornerOnly = false;
  std::function<void()> onQuit;
};

class DrillyardModeTest : public ::testing::Test {
 protected:
  FakeEndScreen screen;
  // Popups are never taken out, so the size counts every opening. Each sits behind its own
  // pointer, so the raw pointers handed to the mode stay valid when the vector grows.
  std::vector<std::unique_ptr<FakeTeacherPopup>> popups;
  // Declared after the screen and the popups, so it is destroyed before them, while the things its
  // lambdas point to still exist.
  ServicesScope<RaceServices> raceServices{[this](RaceServices& s) {
    s.openDrillyardEndRaceMenu = [this]() -> DrillyardEndRaceScreen* { return &screen; };
    s.openDrillyardTeacherPopup = [this](const std::string& key, float minimum, bool cornerOnly,
                                         std::function<void()> onQuit) -> DrillyardTeacherPopupView* {
      auto popup = std::make_unique<FakeTeacherPopup>();
      popup->key = key;
      popup->minimum = minimum;
      popup->cornerOnly = cornerOnly;
      popup->onQuit = std::move(onQuit);
      popups.push_back(std::move(popup));
      return popups.back().get();
    };
  }};

  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    engine::Engine::Reset();
    HUDCallLog::Start();
    menutest::RegisterInterface();
    glimra::testkit::FreshUserData();
    const auto race = racetest::MakeRace<DrillyardMode>();
    mode = race.mode;
    player = race.player;
    // Completed() asks for exactly this skill and track "2", so these ids and that method must
    // change together.
    mode->skill.skillID = "Drillyard_Skill_Leaning";
    mode->trackInfo.trackInfoID = "2";
    mode->index = 2;
    HUD::instance()->ShowGame(mode);
  }
  void TearDown() override {
    engine::Engine::Reset();
    HUDCallLog::Stop();
    glimra::testkit::FreshUserData();
  }
  // Replaces the blueprints and has the mode build its challenges from them. Call it before
  // indexing trackChallenges, and set any challenge to completed only afterwards, since that state
  // belongs to the built challenges.
  void Challenges(int count) {
    mode->trackInfo.challengeBlueprints.clear();
    for (int i = 0; i < count; ++i)
      mode->trackInfo.challengeBlueprints.push_back(ParseBlueprint(nlohmann::json{{"kind", "AvoidCrash"}}, "c"));
    mode->UpdateTrackChallenges(&mode->trackInfo);
  }
  // Adds a ghost whose replay holds a finish time and no snapshots, then makes it the mode's
  // teacher by hand. Call it before Finish, which is when the times are compared.
  Player* Teacher(float finishTime) {
    auto run = std::make_shared<Replay>();
    run->header.finishTime = finishTime;
    run->header.didFinish = true;
    Player* ghost = racetest::AddGhost(*mode, run);
    mode->teacher = ghost;
    return ghost;
  }
  // Takes the player over the line without riding there: the time and the lap flag are written
  // first, because the mode is handed the player as it stands. Then frames run, 600 at most, until
  // the finish has settled.
  void Finish(float raceTime) {
    mode->isLoaded = false;  // the race loop stays out of the prepared snapshot
    player->laps.raceTime = raceTime;
    player->laps.hasCrossedFinishLine = true;
    player->snapshot.snowmobile.frame.velocity = {0, 0};
    mode->OnCrossedFinishLine(*player);
    // `finish` is empty until the mode has made one, so it is tested before `settled` is read.
    engine::Engine::StepUntil([this] { return mode->finish && mode->finish->settled; }, 60 * 10);
    ASSERT_TRUE(mode->finish && mode->finish->settled);
  }
  bool Completed() const {
    return PlayerData().drillyardInfo.data.HasCompletedSkillTrack("Drillyard_Skill_Leaning", "2");
  }

  DrillyardMode* mode = nullptr;
  Player* player = nullptr;
};

TEST_F(DrillyardModeTest, BeatingTheTeacherSavesTheTrackAlthoughAChallengeFailed) {
  // This challenge is left open, so the win can come only from 25 s against the teacher's 30 s.
  Challenges(1);
  Player* teacher = Teacher(30);
  Finish(25);
  EXPECT_TRUE(mode->finish->won);
  // Places count from 0: 25 s against 30 s is 0, and 25 s against 20 s in the next test is 1.
  EXPECT_EQ(mode->finish->placement, 0);
  EXPECT_TRUE(Completed());
  EXPECT_TRUE(screen.opened);
  EXPECT_EQ(screen.teacher, teacher);
  EXPECT_EQ(screen.challenges, 1u);
}

TEST_F(DrillyardModeTest, LosingToTheTeacherNeverSavesTheTrack) {
  Challenges(1);
  // With every challenge done, only the slower time is left to explain the loss.
  mode->trackChallenges[0]->setIsCompleted(true);
  Teacher(20);
  Finish(25);
  EXPECT_FALSE(mode->finish->won);
  EXPECT_EQ(mode->finish->placement, 1);
  EXPECT_FALSE(Completed());
}

TEST_F(DrillyardModeTest, AloneTheChallengesDecideAndNoneIsNeverAWin) {
  // Neither Challenges nor Teacher was called, so this is one rider with no challenge, the last
  // row of the win rule's table.
  Finish(25);
  EXPECT_FALSE(mode->finish->won);
  EXPECT_FALSE(Completed());
  EXPECT_EQ(screen.teacher, nullptr);
}

TEST_F(DrillyardModeTest, TheTeacherButtonHoldsInputUntilItsFastPopupCloses) {
  mode->trackInfo.teacherTextKey = "Leaning_2_Teacher";
  HUDGame* racing = HUD::instance()->existingGame();
  ASSERT_NE(racing, nullptr);
  // Wired by hand, so that the click below runs from the HUD's button to the mode.
  racing->onClickDrillyardTeacher = [this] { mode->OnClickTeacherButton(); };
  racing->OnClickDrillyardTeacher();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->key, "Leaning_2_Teacher");
  EXPECT_FLOAT_EQ(popups[0]->minimum, 0.5f);
  EXPECT_FLOAT_EQ(popups[0]->speed, 2);
  EXPECT_FALSE(popups[0]->cornerOnly);
  EXPECT_FALSE(mode->gameCore->allowPlayerInput);
  // The fake never closes by itself; calling onQuit plays the closing, and that is what gives the
  // input back.
  popups[0]->onQuit();
  EXPECT_TRUE(mode->gameCore->allowPlayerInput);
}

TEST_F(DrillyardModeTest, WithoutATeacherPopupTheButtonGivesInputBack) {
  // Without a popup there is no onQuit to call, so the mode itself has to give the input back or
  // the player would stay locked.
  RaceServices::Edit([](RaceServices& s) { s.openDrillyardTeacherPopup = nullptr; });
  mode->OnClickTeacherButton();
  EXPECT_TRUE(mode->gameCore->allowPlayerInput);
}

TEST_F(DrillyardModeTest, TheHUDSignHearsTheMarkingsOnlyOnATrackWithHUDSigns) {
  HUDGame* racing = HUD::instance()->existingGame();
  ASSERT_TRUE(racing && racing->drillyardMarker);
  // The same stay is sent twice, and only the flag differs. With it off, the marker must not hear
  // the call at all.
  racing->showDrillyardSigns = false;
  racing->OnStayInDryxMarker(MarkingType::LeanBack);
  EXPECT_EQ(racing->drillyardMarker->changes, 0);
  racing->showDrillyardSigns = true;
  racing->OnStayInDryxMarker(MarkingType::LeanBack);
  EXPECT_EQ(racing->drillyardMarker->changes, 1);
}

TEST_F(DrillyardModeTest, RestartsAreCountedOutsideReplaysAndResetTheChallenges) {
  Challenges(2);
  mode->trackChallenges[1]->setIsCompleted(true);
  HUDGame* racing = HUD::instance()->existingGame();
  ASSERT_NE(racing, nullptr);
  // Switched off first, so that finding it on afterwards shows the restart's work.
  racing->isDrillyardTeacherButtonEnabled(false);
  mode->Restart();
  EXPECT_EQ(mode->sessionRestarts, 1);
  EXPECT_FALSE(mode->trackChallenges[1]->isCompleted());
  EXPECT_TRUE(racing->isDrillyardTeacherButtonEnabled());
  mode->Restart();
  EXPECT_EQ(mode->sessionRestarts, 2);
  mode->isWatchingReplay = true;
  // Calls the restart hook directly while a replay is being watched; the count must stay at 2.
  mode->OnRestart(0);
  EXPECT_EQ(mode->sessionRestarts, 2);
}

TEST_F(DrillyardModeTest, TheWheeliePracticeShowsTheRecordAndCelebratesItsGrowth) {
  mode->skill.skillID = "Drillyard_Skill_Wheelies";
  mode->trackInfo.trackInfoID = "1";
  ASSERT_TRUE(mode->IsSpecialWheelieTrack());
  Challenges(1);
  PlayerData().drillyardInfo.data.SetHasCompletedTrack("Drillyard_Skill_Wheelies", "1");
  PlayerData().stats.data.longestWheelie = 4.5;
  mode->isLoaded = true;
  // Marks a later run on this track; the next test leaves the flag unset to get a first run.
  mode->hasCompletedTrackOnce = true;
  // The first frame has no earlier value to compare with 4.5, and the second sees 4.5 again. Only
  // the rise to 5.25 before the third makes a new record.
  engine::Engine::StepFrame();
  EXPECT_EQ(mode->newRecords, 0) << "not on the first frame";
  HUDGame* racing = HUD::instance()->existingGame();
  ASSERT_FALSE(racing->trackChallengeToasts.empty());
  const engine::Text* big = racing->trackChallengeToasts.front()->biggerProgressTextLabel;
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->text(), "0.0 / 4.50");
  engine::Engine::StepFrame();
  EXPECT_EQ(mode->newRecords, 0);
  PlayerData().stats.data.longestWheelie = 5.25;
  engine::Engine::StepFrame();
  EXPECT_EQ(mode->newRecords, 1);
  EXPECT_FALSE(mode->hasCalledEndWheelieTrackChallenge) << "later runs never end early";
}

TEST_F(DrillyardModeTest, TheFirstWheelieRunEndsOnceItsChallengesAreDone) {
  mode->skill.skillID = "Drillyard_Skill_Wheelies";
  mode->trackInfo.trackInfoID = "1";
  Challenges(1);
  mode->isLoaded = true;
  // One frame with the challenge still open shows that the run does not end without a reason.
  engine::Engine::StepFrame();
  EXPECT_FALSE(mode->hasCalledEndWheelieTrackChallenge);
  mode->trackChallenges[0]->setIsCompleted(true);
  engine::Engine::StepFrame();
  EXPECT_TRUE(mode->hasCalledEndWheelieTrackChallenge);
  // Nobody calls OnCrossedFinishLine here: the mode ends the run itself, and the finish has to
  // appear within 60 frames.
  engine::Engine::StepUntil([this] { return mode->finish.has_value(); }, 60);
  // Asked directly, because Completed() looks up the leaning track.
  EXPECT_TRUE(PlayerData().drillyardInfo.data.HasCompletedSkillTrack("Drillyard_Skill_Wheelies", "1"));
  // Once the sled stands, the teacher sends the player back, by the corner button only.
  player->snapshot.snowmobile.frame.velocity = {0, 0};
  engine::Engine::StepUntil([this] { return !popups.empty(); }, 120);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->key, "Special_Wheelie_Come_Back");
  EXPECT_TRUE(popups[0]->cornerOnly);
  EXPECT_FLOAT_EQ(popups[0]->minimum, 0);
}

}  // namespace
