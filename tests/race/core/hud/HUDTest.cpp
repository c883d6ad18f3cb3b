// The racing HUD: its text formats, its widgets' arithmetic, its layout at 1280x720, its buttons
// pressed through the event system, and the race core's calls reaching its labels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBuild.h"
#include "engine/ui/EventSystem.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/core/GameMode.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUD.h"
#include "race/core/hud/HUDCallLog.h"
#include "race/core/hud/HUDRewind.h"
#include "core/Time.h"
#include "foundation/time/RaceTimeUtil.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "race/core/GameCore.h"
#include "ui/widgets/ProfilePicture.h"
#include "race/core/PausePopup.h"
#include "ui/framework/Popup.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/teams/TeamLogo.h"
#include "ui/teams/TeamLogosList.h"
#include "net/endpoints/TeamRecords.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Teams.h"
#include "shared/ServicesScope.h"
#include "shared/FreshNet.h"
#include "race/RaceServices.h"

namespace {

using engine::Vector2;

TEST(HUDTextTest, TimeCountdownLapPlaceAndDistanceFormats) {
  struct TimeCase {
    float seconds;
    const char* label;
  };
  // Minutes are padded to two digits and milliseconds are cut: 83.4567 s gives 01:23 and 456. The
  // label cannot show more than 99:59.999, so 1e9 and infinity stop there, while negative times
  // and NaN give zero. The spectator label differs: it shows infinity as zero.
  for (const TimeCase& c :
       {TimeCase{0, "00:00.<size=80%>000</size>"}, TimeCase{-3, "00:00.<size=80%>000</size>"},
        TimeCase{NAN, "00:00.<size=80%>000</size>"}, TimeCase{83.4567f, "01:23.<size=80%>456</size>"},
        TimeCase{5999.9995f, "99:59.<size=80%>999</size>"}, TimeCase{1e9f, "99:59.<size=80%>999</size>"},
        TimeCase{INFINITY, "99:59.<size=80%>999</size>"}}) {
    hudtext::TimeBuffer t{};
    hudtext::LabelBuffer out{};
    EXPECT_EQ(hudtext::TimeLabel(c.seconds, t, out), c.label) << c.seconds;
  }
  struct CountCase {
    float seconds;
    const char* text;
  };
  // A countdown rounds up to whole seconds, so it reads 00:00 only when no time is left: 0.2 s
  // shows 00:01, and 59.5 s becomes 60 and carries over to 01:00. Very long times stop at 99:59.
  for (const CountCase& c :
       {CountCase{0, "00:00"}, CountCase{0.2f, "00:01"}, CountCase{59.5f, "01:00"}, CountCase{1e7f, "99:59"}}) {
    hudtext::CountdownBuffer b{};
    EXPECT_EQ(hudtext::WriteCountdown(c.seconds, b), c.text) << c.seconds;
  }
  hudtext::LabelBuffer out{};
  EXPECT_EQ(hudtext::LapLabel(2, 3, out), "2<size=60%>/3</size>");
  // The colour wraps just the lap total and leaves the current lap plain. The duel bar uses this
  // form and the career bar the one above it.
  EXPECT_EQ(hudtext::LapLabel(2, 3, out, "5AB4FF"), "2<color=#5AB4FF><size=60%>/3</size></color>");
  EXPECT_EQ(hudtext::PositionLabel(1, 1, "FFD23C", out), "-") << "a race alone shows the dash only";
  // The given colour marks first place alone. Fourth place, in the next line, ignores it although
  // it is passed in the same way.
  EXPECT_EQ(hudtext::PositionLabel(1, 7, "FFD23C", out), "<color=#FFD23C>1</color><size=60%>/7</size>");
  EXPECT_EQ(hudtext::PositionLabel(4, 7, "FFD23C", out), "4<size=60%>/7</size>");
  // The sign is dropped: a rival 123 m behind and one 123 m ahead get the same text, and the
  // arrow's side tells them apart.
  EXPECT_EQ(hudtext::DistanceLabel(-123, out), "123m");
}

TEST(HUDWidgetsTest, GravityIndicatorPositions) {
  struct Case {
    float g, at;
  };
  // Two straight parts meet at 1 g. From 0 to 1 the needle covers the first half, so 0.5 g sits at
  // 0.25; from 1 to 3 it covers the second half, so 2 g sits at 0.75. Values outside 0 to 3 stop
  // at the ends, and NaN goes to 0.
  for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{NAN, 0}, Case{0.5f, 0.25f}, Case{1, 0.5f}, Case{2, 0.75f},
                        Case{3, 1}, Case{5, 1}})
    EXPECT_FLOAT_EQ(GravityDisplay::IndicatorPosition(c.g), c.at) << c.g;
}

class HUDEngineTest : public ::testing::Test {
 protected:
  // The screen size is set after the reset, so each test measures its layout on the same 1280x720
  // screen whatever ran before it.
  void SetUp() override {
    engine::Engine::Reset();
    engine::Canvas::SetScreenSize(1280, 720);
  }
  void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(HUDEngineTest, RivalArrowsAreClampedJumpWhenShownAndGlideAfter) {
  auto safe = engine::CreateUIObject("safe");
  // A safe area of 1920x1080 units around its own centre puts the top edge at 540. All the arrow
  // heights below are measured from that centre.
  engine::AsRect(*safe)->SetSizeDelta({1920, 1080});
  auto* arrows = safe->AddComponent<HUDGameOpponentArrows>();
  arrows->safeArea = engine::AsRect(*safe);
  auto* right = engine::AsRect(*engine::CreateUIObject("right", &safe->transform()));
  auto* label = engine::CreateUIObject("label", &right->transform())->AddComponent<engine::Text>();
  arrows->distanceLeadRightArrow = right;
  arrows->distanceLeadRightArrowLabel = label;
  using Side = HUDGameOpponentArrows::Side;

  arrows->SetLeadArrows(Side::Right, 123, {50, 0});
  EXPECT_FLOAT_EQ(arrows->arrowY, 0);
  EXPECT_FLOAT_EQ(arrows->arrowAngle, 0) << "a rival level with the centre: flat arrow";
  EXPECT_EQ(label->text(), "123m");

  // The direction points almost straight up, so the height it leads to lies far outside and is cut
  // to 540 - 40 = 500. The arrow was already shown by the call before, so smoothArrowY stays at 0
  // and only its target changes.
  arrows->SetLeadArrows(Side::Right, -7, {10, 10000});
  EXPECT_FLOAT_EQ(arrows->arrowY, 540 - 40) << "held 40 units inside the top edge";
  EXPECT_FLOAT_EQ(arrows->smoothArrowY, 0) << "an arrow already shown glides";
  // One tick of 0.1 s covers half the way from 0 to 500, and the arrow's rectangle is moved to
  // that same 250.
  arrows->Tick(0.1f);
  EXPECT_FLOAT_EQ(arrows->smoothArrowY, 250);
  EXPECT_FLOAT_EQ(right->anchoredPosition().y, 250);
  EXPECT_TRUE(right->gameObject().activeSelf());

  // With an x of 0 the slope cannot be computed by dividing. The arrow must still land on the
  // bottom limit, and its angle must be a finite number that the transform can use.
  arrows->SetLeadArrows(Side::Right, 5, {0, -1});
  EXPECT_FLOAT_EQ(arrows->arrowY, -(540 - 40)) << "straight below: the bottom edge, no division by zero";
  EXPECT_TRUE(std::isfinite(arrows->arrowAngle));

  // Side::None followed by a tick puts the arrow away. The next call then counts as a new showing,
  // so the smoothed height starts at -500 at once instead of gliding there from its old place.
  arrows->SetLeadArrows(Side::None);
  arrows->Tick(0.1f);
  EXPECT_FALSE(right->gameObject().activeSelf());
  arrows->SetLeadArrows(Side::Right, 5, {-100, -100});
  EXPECT_FLOAT_EQ(arrows->smoothArrowY, -500) << "a newly shown arrow jumps to its height";
}

TEST_F(HUDEngineTest, CommentsNeverRepeatTheLastAndNoKeysSayNothing) {
  LocalizationManager::SetTerm("T/a", "Alpha");
  LocalizationManager::SetTerm("T/b", "Beta");
  auto go = engine::CreateUIObject("commentator");
  auto* c = go->AddComponent<HUDGameCommentatorText>();
  c->label = engine::CreateUIObject("label", &go->transform())->AddComponent<engine::Text>();

  // The key list is still empty here, so the call has to return before it picks an index from a
  // list of length 0.
  c->PlaySpeedBoostText({0, 0, 0}, nullptr);
  EXPECT_EQ(c->label->text(), "") << "no comment keys: no comment (and no modulo by zero)";

  c->speedBoostCommentLocalizationKeys = {"T/a"};
  // With a single key the no-repeat rule cannot hold, and the same comment is said each time
  // rather than none at all.
  for (int i = 0; i < 3; ++i) {
    c->PlaySpeedBoostText({0, 0, 0}, nullptr);
    EXPECT_EQ(c->label->text(), "Alpha");
  }
  c->speedBoostCommentLocalizationKeys = {"T/a", "T/b"};
  std::string last = c->label->text();
  // A new seed before each call gives 19 different draws. Without the rule some of them would hit
  // the key just used. The first comparison is with "Alpha" from the single-key loop, so the last
  // comment has to survive both the new key list and the reseeding.
  for (uint32_t seed = 1; seed < 20; ++seed) {
    c->Seed(seed);
    c->PlaySpeedBoostText({0, 0, 0}, nullptr);
    EXPECT_NE(c->label->text(), last) << "two keys alternate";
    last = c->label->text();
  }
  EXPECT_EQ(hudlayout::SpeedBoostCommentKeys().size(), 8u);
}

TEST_F(HUDEngineTest, NitroRefillFrom30To80PercentTakesAboutHalfASecond) {
  auto go = engine::CreateUIObject("nitro");
  auto* bar = go->AddComponent<NitroBar>();
  bar->fill = engine::CreateUIObject("fill", &go->transform())->AddComponent<engine::Image>();
  bar->nitroText = engine::CreateUIObject("text", &go->transform())->AddComponent<engine::Text>();
  bar->fill->fillAmount = 0.3f;
  // Both the fill and the remembered percentage start at 0.3. UpdateNitroBar compares with the
  // remembered one, so 0.8 counts as a rise of 0.5, which is a refill and not a burn.
  bar->previousPercentage = 0.3f;
  bar->UpdateNitroBar(0.8f);
  float t = 0;
  int lastShown = 30;
  // The limit of 2 s ends the loop if the bar never gets there; the check on t below then fails
  // instead of the test hanging.
  while (bar->shownFill() < 0.8f && t < 2) {
    bar->Tick(1.0f / 60);
    t += 1.0f / 60;
    const int shown = std::stoi(bar->nitroText->text());
    EXPECT_GE(shown, lastShown) << "the percentage counts up with the fill";
    lastShown = shown;
  }
  // A rise of 0.5 at 0.9 a second takes about 0.556 s. One frame of tolerance is needed because
  // the loop can stop only on whole frames.
  EXPECT_NEAR(t, 0.5f / 0.9f, 1.0f / 60 + 1e-4f);
  EXPECT_EQ(bar->nitroText->text(), "80");
  EXPECT_FLOAT_EQ(bar->burnTimer, 0) << "a refill burns nothing";

  auto burn = engine::CreateUIObject("burn", &go->transform());
  // The effect starts switched off, so seeing it on after the next update proves that the drop
  // from 0.8 to 0.7 turned it on.
  burn->SetActive(false);
  bar->burnEffect = burn.Get();
  bar->UpdateNitroBar(0.7f);
  EXPECT_TRUE(bar->isBurnShown()) << "spending nitro shows the burn";
  // 0.6 s is longer than the burn lasts, so this one tick has to switch the effect off again.
  bar->Tick(0.6f);
  EXPECT_FALSE(bar->isBurnShown());
}

class TestMode : public TypedGameMode<TestMode> {
 public:
  void OnBackButton() override {}
  // A plain pause by default, so a test that does not care sees the pause button with its pause
  // icon. The icon test sets the other two actions and shows the HUD again each time.
  PauseExitAction action = PauseExitAction::Pause;
  PauseExitAction pauseExitAction() const override { return action; }
  // Stands in for the mode of that type: the event and league-qualification modes ask for the
  // duel's bar themselves, and only the event mode races team events.
  GameModeType type = GameModeType::Unknown;
  GameModeType gameModeType() const override { return type; }
  // Derived from type, so that changing one field moves a test between the two top bars. The HUD
  // asks for this when it is shown; a test therefore calls Shown() again after changing type.
  bool usesDuelTopBar() const override {
    return type == GameModeType::Versus || type == GameModeType::Event || type == GameModeType::League;
  }
  bool teamEvent = false;
  // teamEvent counts only together with the Event type: with Versus and teamEvent set this is
  // still false, and the header test further down uses that pair.
  bool isTeamEvent() const override { return teamEvent && type == GameModeType::Event; }
};

class HUDRaceTest : public HUDEngineTest {
 protected:
  void SetUp() override {
    HUDEngineTest::SetUp();
    // Created after the base class has reset the engine; made earlier, it would not belong to the
    // state the test runs in.
    mode = engine::GameObject::Create("mode")->AddComponent<TestMode>();
  }
  HUDGame& Shown() {
    // Brings up the racing HUD for the mode and lays it out, so rectangles can be measured
    // straight away. It can be called again: the same HUD is then bound anew and picks up changes
    // in the mode. After RemoveGame it builds a new one, and references from an earlier call must
    // no longer be used.
    HUD::instance()->game()->ApplySettings();
    HUD::instance()->ShowGame(mode);
    engine::Canvas::ForceUpdateCanvases();
    return *HUD::instance()->game();
  }
  // Corner 0 is the lower left and corner 2 the upper right, so the y of the rectangle is its
  // bottom and grows upwards. It does not lay anything out: after a change, force the canvases
  // first or the old place is measured. It expects a rectangle that is not turned.
  static engine::Rect ScreenRect(const engine::RectTransform& rt) {
    engine::Vector3 c[4];
    rt.GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  static Vector2 Centre(const engine::RectTransform& rt) {
    const engine::Rect r = ScreenRect(rt);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  TestMode* mode = nullptr;
};

TEST_F(HUDRaceTest, ShowBindsTheModeAndLaysOutInsideTheSafeArea) {
  HUDGame& game = Shown();
  EXPECT_TRUE(HUD::instance()->isShowingGame());
  EXPECT_EQ(game.mode, mode);
  EXPECT_EQ(mode->raceButtons, game.raceButtonHandler) << "the mode reads the HUD's touch panel";
  EXPECT_EQ(game.raceButtonHandler->gameInput, &mode->gameInput);
  EXPECT_TRUE(game.pauseButtonPauseIcon->activeSelf());
  EXPECT_FALSE(game.pauseButtonExitIcon->activeSelf());

  const engine::Rect safe = engine::Canvas::SafeArea();
  // Half a unit of tolerance on each side takes up the rounding of the scaled layout, while a
  // widget that really sticks out still fails.
  auto inside = [&](const engine::RectTransform& rt, const char* what) {
    const engine::Rect r = ScreenRect(rt);
    EXPECT_GE(r.x, safe.x - 0.5f) << what;
    EXPECT_GE(r.y, safe.y - 0.5f) << what;
    EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f) << what;
    EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f) << what;
  };
  inside(*game.timeLabel->rectTransform(), "time");
  inside(*game.lapLabel->rectTransform(), "lap");
  inside(*game.positionLabel->rectTransform(), "place");
  inside(*engine::AsRect(game.pauseButton->transform()), "pause");
  inside(*game.nitroBar->fill->rectTransform(), "nitro");
  RaceButtonHandler& panel = *game.raceButtonHandler;
  for (RaceButton* b : {panel.throttle, panel.brake}) {
    inside(*b->rectTransform(), "pedal");
    EXPECT_GE(ScreenRect(*b->rectTransform()).width, 140.0f) << "pedals a thumb can find";
  }
  const engine::Rect time = ScreenRect(*game.timeLabel->rectTransform());
  EXPECT_NEAR(time.x + time.width / 2, 640, 1) << "time top centre";
  // Heights grow upwards on the 720 high screen, so above 600 means the top sixth. The pause
  // button is held to the same height and to the left 200.
  EXPECT_GT(time.y, 600);
  EXPECT_LT(Centre(*engine::AsRect(game.pauseButton->transform())).x, 200) << "pause top left";
  EXPECT_GT(Centre(*engine::AsRect(game.pauseButton->transform())).y, 600);

  // Hiding takes the HUD away; a mode that is leaving cannot bring it back.
  HUD::instance()->Hide();
  EXPECT_FALSE(HUD::instance()->isShowingGame());
  // Show is called on the game HUD directly, as a late call from a mode being left might do. The
  // isExiting flag alone has to stop it, since the HUD was hidden just before.
  mode->isExiting = true;
  HUD::instance()->game()->Show(mode);
  EXPECT_FALSE(HUD::instance()->isShowingGame());
}

TEST_F(HUDRaceTest, TheResultPanelNamesThePlaceInsideTheSafeAreaAndGoesWithTheHUD) {
  HUDGame& game = Shown();
  EXPECT_FALSE(game.isShowingTemporaryResult());
  struct Case {
    int place;
    bool completed;
    const char* name;
  };
  // Places count from 0: 0 is "First" and 2 is "Third". From 3 on the panel says "Last", with 3
  // and 7 giving the same name. The result text is shown as it was passed in, whatever the place.
  for (const Case& c :
       {Case{0, true, "First"}, Case{2, true, "Third"}, Case{3, false, "Last"}, Case{7, false, "Last"}}) {
    game.ShowTemporaryResult(c.place, "1:01.500 (-2.75s)", c.completed, false);
    ASSERT_TRUE(game.isShowingTemporaryResult()) << c.place;
    EXPECT_EQ(game.temporaryResult.placeLabel->text(), c.name);
    EXPECT_EQ(game.temporaryResult.resultLabel->text(), "1:01.500 (-2.75s)");
    EXPECT_EQ(game.temporaryResult.completed->activeSelf(), c.completed);
    EXPECT_FALSE(game.temporaryResult.firstTime->activeSelf());
  }
  engine::Canvas::ForceUpdateCanvases();
  const engine::Rect safe = engine::Canvas::SafeArea();
  const engine::Rect panel = ScreenRect(*engine::AsRect(game.temporaryResult.root->transform()));
  EXPECT_GE(panel.x, safe.x - 0.5f);
  EXPECT_LE(panel.x + panel.width, safe.x + safe.width + 0.5f);
  // Hidden with the HUD, and not back when the HUD shows for the next race.
  HUD::instance()->Hide();
  EXPECT_FALSE(game.isShowingTemporaryResult());
  // Only the racing HUD is shown again, without a new ShowTemporaryResult. The old result must not
  // reappear with it in the next race.
  EXPECT_FALSE(Shown().isShowingTemporaryResult());
}

TEST_F(HUDRaceTest, PauseIconFollowsTheModesPauseAction) {
  struct Case {
    GameMode::PauseExitAction action;
    bool button, pause, exit;
  };
  using A = GameMode::PauseExitAction;
  for (const Case& c :
       {Case{A::None, false, false, false}, Case{A::Pause, true, true, false}, Case{A::Exit, true, false, true}}) {
    mode->action = c.action;
    // Shown again for each case because the icons are chosen when the HUD is shown, from the
    // action the mode gives at that moment. With None the entire button goes, not just its icons.
    HUDGame& game = Shown();
    EXPECT_EQ(game.pauseButton->gameObject().activeSelf(), c.button);
    EXPECT_EQ(game.pauseButtonPauseIcon->activeSelf(), c.pause);
    EXPECT_EQ(game.pauseButtonExitIcon->activeSelf(), c.exit);
  }
}

TEST_F(HUDRaceTest, ButtonsPressedThroughTheEventSystemAndThePanel) {
  HUDGame& game = Shown();
  // Player input has to be allowed before the presses below, or the mode's input would not take
  // them.
  mode->gameCore->allowPlayerInput = true;
  auto* es = engine::EventSystem::current();
  ASSERT_NE(es, nullptr);
  const Vector2 pause = Centre(*engine::AsRect(game.pauseButton->transform()));
  es->Process({0, engine::PointerSample::Phase::Began, pause});
  es->Process({0, engine::PointerSample::Phase::Ended, pause});
  EXPECT_TRUE(mode->gameInput.pause());

  // With the transparency setting on nothing is drawn, but the buttons still work.
  mode->gameInput.SetPause(false);
  {
    // The setting is answered by this scope only while UpdateTransparency runs. The HUD keeps the
    // result, so it stays transparent after the block has closed.
    ServicesScope<RaceServices> services([](RaceServices& s) { s.transparentHud = [] { return true; }; });
    HUD::instance()->UpdateTransparency();
  }
  EXPECT_TRUE(game.isTransparent());
  engine::Canvas::ForceUpdateCanvases();
  // Looks at the colours actually built for the canvas: with an alpha of 0 on each of them nothing
  // is visible. The pause button is pressed next at the same spot, because invisible must not mean
  // untouchable.
  for (const engine::Color& c : game.hudCanvas->build().colors) ASSERT_EQ(c.a, 0) << "nothing of the HUD shows";
  es->Process({1, engine::PointerSample::Phase::Began, pause});
  es->Process({1, engine::PointerSample::Phase::Ended, pause});
  EXPECT_TRUE(mode->gameInput.pause());

  // The panel takes fingers by itself: one on the throttle, one on the brake.
  RaceButtonHandler& panel = *game.raceButtonHandler;
  // Init applies the control settings, which can move the pedals. The canvases are therefore laid
  // out again before their centres are measured.
  panel.Init(CurrentRaceControlSettings());
  engine::Canvas::ForceUpdateCanvases();
  // Two different finger numbers let both pedals be held at once; pressing the brake must not
  // release the throttle.
  panel.FireButtonEvent(Centre(*panel.throttle->rectTransform()), true, 2);
  panel.FireButtonEvent(Centre(*panel.brake->rectTransform()), true, 3);
  EXPECT_TRUE(mode->gameInput.throttle());
  EXPECT_TRUE(mode->gameInput.brake());
}

TEST_F(HUDRaceTest, ValuesReachTheLabelsOnlyWhenTheyChange) {
  HUDGame& game = Shown();
  game.SetTime(0);
  EXPECT_EQ(game.timeLabel->text(), "00:00.<size=80%>000</size>");
  game.SetTime(61.5f);
  EXPECT_EQ(game.timeLabel->text(), "01:01.<size=80%>500</size>");
  game.SetLap(2, 3);
  EXPECT_EQ(game.lapLabel->text(), "2<size=60%>/3</size>");
  game.SetPosition(1, 1);
  EXPECT_EQ(game.positionLabel->text(), "-");
  game.SetPosition(3, 7);
  EXPECT_EQ(game.positionLabel->text(), "3<size=60%>/7</size>");

  // Unchanged values are dropped: the label keeps its text even when written under it.
  game.lapLabel->SetText("x");
  game.SetLap(2, 3);
  EXPECT_EQ(game.lapLabel->text(), "x");

  game.ShowMidScreenText("No Oxygen!", 0.5f, 2);
  EXPECT_EQ(game.midScreenText->text(), "No Oxygen!");
  EXPECT_FLOAT_EQ(game.animatorShowMidScreenText->speed, 2);
  EXPECT_FLOAT_EQ(game.midScreenText->transform().localScale().x, 2);

  // Removing the racing HUD makes a fresh one next time.
  HUD::instance()->RemoveGame();
  EXPECT_EQ(HUD::instance()->existingGame(), nullptr);
  EXPECT_FALSE(HUD::instance()->isShowingGame());
  EXPECT_EQ(HUD::instance()->game()->cachedTime, 0) << "the new one starts from its template";
}

TEST_F(HUDRaceTest, GravityTopBarAndRestartAnimations) {
  HUDGame& game = Shown();
  EXPECT_FALSE(game.gravityDisplay->gameObject().activeSelf()) << "hidden until a gravity is set";
  game.SetGravity(2, 0, 10);
  EXPECT_TRUE(game.gravityDisplay->gameObject().activeSelf());
  // The needle eases towards its target, so 60 ticks are given for it to settle. 2 g belongs at
  // 0.75, as in the position table above, and the animator's normalised time is what places the
  // needle.
  for (int i = 0; i < 60; ++i) game.gravityDisplay->Tick();
  EXPECT_NEAR(game.gravityDisplay->lerpedAnimatorValue, 0.75f, 1e-4f);
  EXPECT_NEAR(game.gravityDisplay->gravityAnimator->GetCurrentAnimatorStateInfo().normalizedTime, 0.75f, 1e-3f);

  // The rewind view's counter takes the indicator's corner: put away while it is open, back after.
  game.rewindView().isActive = true;
  // The indicator follows the rewind view once a frame, not at the moment the flag changes, so one
  // frame is stepped after each change.
  engine::Engine::StepFrames(1);
  EXPECT_FALSE(game.gravityDisplay->gameObject().activeSelf()) << "it shows through the rewinds counter";
  game.rewindView().isActive = false;
  engine::Engine::StepFrames(1);
  EXPECT_TRUE(game.gravityDisplay->gameObject().activeSelf());

  game.SetTopBarWarningState(true);
  EXPECT_TRUE(game.topBarAnimator->GetBool("ShowWarning"));
  EXPECT_EQ(game.topBarAnimator->GetCurrentAnimatorStateInfo().name, "ShowWarning");
  // 2.5 s is past the 2 s limit, so an ordinary time update ends the warning and no call to
  // SetTopBarWarningState(false) is needed.
  game.SetTime(2.5f);
  EXPECT_FALSE(game.topBarAnimator->GetBool("ShowWarning")) << "a time past 2 s clears the warning";

  game.AnimateRestartButton(true);
  EXPECT_TRUE(game.animatorRestart->GetBool("angry"));
}

// The duel's countdowns, driven as the duel mode would: its challenge time every frame, then
// the race-end countdown, overtime when time runs out with the race still open.
TEST_F(HUDRaceTest, DuelCountdownsShowOnlyInTheDuelAndTurnRedAtTheEnd) {
  EXPECT_FALSE(Shown().versus.root->activeSelf()) << "not in other modes";
  // The type is changed after the HUD has been shown once, and the same HUD is shown again. The
  // duel's countdowns therefore have to come on for a HUD that started without them.
  mode->type = GameModeType::Versus;
  HUDGame& game = Shown();
  HUDGame::Versus& v = game.versus;
  ASSERT_TRUE(v.root->activeInHierarchy());
  EXPECT_TRUE(v.challengeTimeRoot->activeSelf());
  EXPECT_FALSE(v.raceEndTimeRoot->activeSelf());
  EXPECT_TRUE(v.raceEndsInHeaderChallenge->activeSelf()) << "a duel is a challenge, not a team race";
  EXPECT_FALSE(v.raceEndsInHeaderTeams->activeSelf());
  engine::Canvas::ForceUpdateCanvases();
  const engine::Rect safe = engine::Canvas::SafeArea();
  const engine::Rect bar = ScreenRect(*engine::AsRect(v.root->transform()));
  const engine::Rect time = ScreenRect(*game.timeLabel->rectTransform());
  EXPECT_GE(bar.x, safe.x);
  EXPECT_LE(bar.x + bar.width, safe.x + safe.width);
  // With heights growing upwards, the top of the countdown bar may reach the bottom of the time
  // label but not pass it, apart from half a unit.
  EXPECT_LE(bar.y + bar.height, time.y + 0.5f) << "under the race time";

  enum class Call { Challenge, RaceEnd, Overtime };
  struct Step {
    const char* what;
    Call call;
    float seconds;
    const char* text;  // the challenge label for Challenge, else the race-end label
    bool endsIn, overtime, red;
  };
  // The steps run on one HUD, and each starts from the state the last one left. Seconds round up:
  // 65.2 shows 01:06, and 10.4 shows 00:11 and is not yet red. Red starts at 10 and then stays,
  // even when the time goes back up to 40 or after overtime.
  const Step steps[] = {
      {"challenge time up to the next second", Call::Challenge, 65.2f, "01:06", false, false, false},
      {"challenge over", Call::Challenge, 0, "00:00", false, false, false},
      {"race ends in 30 s", Call::RaceEnd, 30, "00:30", true, false, false},
      {"10.4 s is not yet the last ten", Call::RaceEnd, 10.4f, "00:11", true, false, false},
      {"the last ten seconds turn red", Call::RaceEnd, 10, "00:10", true, false, true},
      {"time added again: stays red", Call::RaceEnd, 40, "00:40", true, false, true},
      {"overtime: its header and no time", Call::Overtime, 0, "", false, true, true},
      {"a countdown again after overtime", Call::RaceEnd, 5, "00:05", true, false, true},
  };
  for (const Step& s : steps) {
    switch (s.call) {
      case Call::Challenge:
        game.SetChallengeTime(s.seconds);
        break;
      case Call::RaceEnd:
        game.SetRaceEndTime(s.seconds);
        break;
      case Call::Overtime:
        game.ShowRaceEndOvertime();
        break;
    }
    const bool challenge = s.call == Call::Challenge;
    EXPECT_EQ(v.challengeTimeRoot->activeSelf(), challenge) << s.what;
    EXPECT_EQ(v.raceEndTimeRoot->activeSelf(), !challenge) << s.what;
    EXPECT_EQ((challenge ? v.challengeTime : v.raceendTime)->text(), s.text) << s.what;
    // A challenge step shows no race-end block, so its headers and colour have nothing to say
    // about this step.
    if (challenge) continue;
    EXPECT_EQ(v.raceEndsInHeader->activeSelf(), s.endsIn) << s.what;
    EXPECT_EQ(v.raceEndOvertimeHeader->activeSelf(), s.overtime) << s.what;
    EXPECT_EQ(v.raceendTime->color == v.redColor, s.red) << s.what;
  }
}

TEST_F(HUDRaceTest, DuelBestTimesColourTheBetterAndGlideItsRowToTheTop) {
  using ZarnothUtils::RaceTimeUtil;
  mode->type = GameModeType::Versus;
  // The expected texts are built with the same formatter the HUD uses. The test pins down which
  // time goes where and in which colour, and does not break when the time format changes.
  const std::string none = RaceTimeUtil::FormatTime(std::optional<double>{});
  const std::string t60 = RaceTimeUtil::FormatTime(60.0f), t62 = RaceTimeUtil::FormatTime(62.5f);
  struct Case {
    const char* what;
    std::optional<double> yours, theirs;
    std::string yourText, theirText;
    int yourSlot;  // 0 first, 1 second, -1 rows not moved
  };
  // The better side shows its time and the other its gap. With 60.0 and 62.5, yours is green at 60
  // s and theirs shows the 2.5 s difference; the other way round yours is the red gap. A tie gives
  // the opponent the first row. A side without a time shows the empty text and gets no gap.
  const Case cases[] = {
      {"neither", {}, {}, none, none, -1},
      {"yours better", 60.0, 62.5, "<color=#4DFF66>" + t60 + "</color>", RaceTimeUtil::FormatTimeDiff(62.5f, 60.0f), 0},
      {"theirs better", 62.5, 60.0, "<color=#FF0000>" + RaceTimeUtil::FormatTimeDiff(62.5f, 60.0f) + "</color>", t60,
       1},
      {"a tie goes to the opponent", 60.0, 60.0,
       "<color=#FF0000>" + RaceTimeUtil::FormatTimeDiff(60.0f, 60.0f) + "</color>", t60, 1},
      {"only theirs", {}, 62.5, none, t62, 1},
      {"only yours", 62.5, {}, "<color=#4DFF66>" + t62 + "</color>", none, 0},
  };
  for (const Case& c : cases) {
    // A new HUD for each case. Otherwise a better time of yours would be kept from the case
    // before, and the rows would start where the last glide ended instead of in their template
    // slots.
    HUD::instance()->RemoveGame();
    HUDGame& game = Shown();
    HUDGame::Versus& v = game.versus;
    ASSERT_TRUE(v.yourBestTimelabel && v.opponentBestTimeLabel && v.firstPlaceParent && v.secondPlaceParent);
    // The rows start in their template slots, yours first.
    const float yourStart = v.yourBestTimeObject->anchoredPosition().y;
    game.SetOpponentBestVersusTime(c.theirs);
    game.SetYourBestVersusTime(c.yours);
    EXPECT_EQ(v.yourBestTimelabel->text(), c.yourText) << c.what;
    EXPECT_EQ(v.opponentBestTimeLabel->text(), c.theirText) << c.what;
    // The glide lasts one second, or 60 frames; one more makes sure that its last step has been
    // taken, so the positions can be compared exactly.
    engine::Engine::StepFrames(61);
    const float first = v.firstPlaceParent->anchoredPosition().y, second = v.secondPlaceParent->anchoredPosition().y;
    const float yourY = v.yourBestTimeObject->anchoredPosition().y,
                theirY = v.opponentBestTimeObject->anchoredPosition().y;
    // Without any time there is nothing to rank, so your row must still be where it started. The
    // slots are not compared in that case.
    if (c.yourSlot < 0) {
      EXPECT_FLOAT_EQ(yourY, yourStart) << c.what;
      continue;
    }
    EXPECT_FLOAT_EQ(yourY, c.yourSlot == 0 ? first : second) << c.what;
    EXPECT_FLOAT_EQ(theirY, c.yourSlot == 0 ? second : first) << c.what;
  }
}

TEST_F(HUDRaceTest, DuelBestTimeKeepsYourBetterOneAndMovesInOutOverASecond) {
  mode->type = GameModeType::Versus;
  HUDGame& game = Shown();
  HUDGame::Versus& v = game.versus;
  game.SetOpponentBestVersusTime(60.0);
  engine::Engine::StepFrames(61);
  const float first = v.firstPlaceParent->anchoredPosition().y, second = v.secondPlaceParent->anchoredPosition().y;
  ASSERT_FLOAT_EQ(v.opponentBestTimeObject->anchoredPosition().y, first);

  game.SetYourBestVersusTime(58.0);
  // 6 frames are 0.1 s. A curve that starts exponentially has covered about 0.2 percent of the way
  // by then, under the 1 percent allowed, while a linear glide would be at 10.
  engine::Engine::StepFrames(6);
  const float early = v.yourBestTimeObject->anchoredPosition().y;
  EXPECT_LT(std::abs(early - second), 0.01f * std::abs(first - second)) << "an exponential start barely moves";
  // 24 more frames make 30, the middle of the second. The curve is symmetric, so the row is
  // halfway there; the 31 frames after that take it past the end.
  engine::Engine::StepFrames(24);
  const float half = v.yourBestTimeObject->anchoredPosition().y;
  EXPECT_NEAR(half, (first + second) / 2, 0.05f * std::abs(first - second)) << "halfway at half a second";
  engine::Engine::StepFrames(31);
  EXPECT_FLOAT_EQ(v.yourBestTimeObject->anchoredPosition().y, first);

  // The two sides follow different rules. 59.0 is slower than your 58.0 and is ignored, and only
  // an empty value clears yours. The opponent's time takes over whatever comes, so 62.0 replaces
  // 61.0.
  game.SetYourBestVersusTime(59.0);
  EXPECT_EQ(v.yourBestTime, 58.0) << "a slower time does not replace yours";
  game.SetYourBestVersusTime(std::nullopt);
  EXPECT_FALSE(v.yourBestTime.has_value()) << "an empty time clears it";
  game.SetOpponentBestVersusTime(61.0);
  game.SetOpponentBestVersusTime(62.0);
  EXPECT_EQ(v.opponentBestTime, 62.0) << "the opponent's is always replaced";
}

// Exactly one top bar shows: the duel's in the duel, event and league-qualification races, the
// career one everywhere else, and a bar shown once is swapped when the HUD is shown again for
// another mode.
TEST_F(HUDRaceTest, TheDuelHasItsOwnTopBarAndOtherModesTheCareerOne) {
  struct Case {
    GameModeType type;
    bool duel;
  };
  // All cases run on one HUD with duel and career types mixed, so the bars have to be swapped in
  // both directions several times. Versus comes up twice to show that the duel's bar returns after
  // a career race.
  const Case cases[] = {{GameModeType::Versus, true},       {GameModeType::Career, false},
                        {GameModeType::Unknown, false},     {GameModeType::Event, true},
                        {GameModeType::Versus, true},       {GameModeType::Drillyard, false},
                        {GameModeType::DailyDash, false},   {GameModeType::League, true},
                        {GameModeType::Leaderboard, false}, {GameModeType::Career, false}};
  for (const Case& c : cases) {
    mode->type = c.type;
    HUDGame& game = Shown();
    const int type = static_cast<int>(c.type);
    ASSERT_TRUE(game.topBarCareer && game.topBarVersus);
    // Checked in the hierarchy, because a label can be active itself while the bar that holds it
    // is off. What counts is whether it can be seen.
    EXPECT_EQ(game.topBarVersus->activeInHierarchy(), c.duel) << type;
    EXPECT_EQ(game.topBarCareer->activeInHierarchy(), !c.duel) << type;
    EXPECT_EQ(game.versus.currentTimeLabel->gameObject().activeInHierarchy(), c.duel) << type;
    EXPECT_EQ(game.timeLabel->gameObject().activeInHierarchy(), !c.duel) << type;
    EXPECT_EQ(game.versus.challengeTimeRoot->activeInHierarchy(), c.duel) << type;
  }
  // The duel bar's labels sit where the career ones do, its names under lap and place, all
  // inside the safe area and clear of the countdowns below.
  mode->type = GameModeType::Versus;
  HUDGame& game = Shown();
  HUDGame::Versus& v = game.versus;
  const engine::Rect safe = engine::Canvas::SafeArea();
  const engine::Rect time = ScreenRect(*v.currentTimeLabel->rectTransform());
  const engine::Rect careerTime = ScreenRect(*game.timeLabel->rectTransform());
  EXPECT_NEAR(time.x, careerTime.x, 0.5f);
  EXPECT_NEAR(time.y, careerTime.y, 0.5f);
  const engine::Rect lap = ScreenRect(*v.lapLabel->rectTransform()),
                     place = ScreenRect(*v.positionLabel->rectTransform());
  const engine::Rect you = ScreenRect(*v.yourNameLabel->rectTransform());
  const engine::Rect them = ScreenRect(*v.opponentNameLabel->rectTransform());
  const engine::Rect countdowns = ScreenRect(*engine::AsRect(v.root->transform()));
  EXPECT_LT(lap.x + lap.width, time.x + time.width / 2) << "lap left of the time";
  EXPECT_GT(place.x, time.x + time.width / 2) << "place right of it";
  EXPECT_LE(you.y + you.height, lap.y + 0.5f) << "your name under the lap";
  EXPECT_LE(them.y + them.height, place.y + 0.5f) << "the opponent's under the place";
  EXPECT_LT(you.x + you.width, them.x) << "yours on the left";
  for (const engine::Rect& r : {you, them}) {
    // The lower edge of each name has to stay at or above the upper edge of the countdown block,
    // since both share the space under the time.
    EXPECT_GE(r.y, countdowns.y + countdowns.height - 0.5f) << "above the countdowns";
    EXPECT_GE(r.x, safe.x - 0.5f);
    EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f);
  }
}

// Place, lap and time are written into both bars, whichever shows; the lap counter that pops
// is the visible bar's; the names: yours in the duel's yellow, the opponent's as given.
TEST_F(HUDRaceTest, BothTopBarsFollowPlaceLapAndTimeAndTheDuelBarNamesBothRiders) {
  // The network state is global. The name for your side is read from this credential when the HUD
  // is shown, and it is cleared again near the end of the test, so later tests start with nobody
  // signed in.
  ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>("id", "Maja", "pw", ZarnNet::Authentication::User);
  for (GameModeType type : {GameModeType::Career, GameModeType::Versus}) {
    HUD::instance()->RemoveGame();
    mode->type = type;
    HUDGame& game = Shown();
    HUDGame::Versus& v = game.versus;
    const bool duel = type == GameModeType::Versus;
    struct Step {
      const char* what;
      float time;
      int lap, laps, place, total;
      const char *timeText, *careerLap, *duelLap, *placeText;
    };
    // One rider alone gives a dash for the place, and the leader of two gets the coloured 1. The
    // lap texts differ between the bars by the colour around the total, while time and place are
    // the same on both.
    const Step steps[] = {
        {"the start", 0, 1, 2, 1, 1, "00:00.<size=80%>000</size>", "1<size=60%>/2</size>",
         "1<color=#5AB4FF><size=60%>/2</size></color>", "-"},
        {"racing, last", 12.345f, 1, 2, 2, 2, "00:12.<size=80%>345</size>", "1<size=60%>/2</size>",
         "1<color=#5AB4FF><size=60%>/2</size></color>", "2<size=60%>/2</size>"},
        {"second lap, leading", 75.5f, 2, 2, 1, 2, "01:15.<size=80%>500</size>", "2<size=60%>/2</size>",
         "2<color=#5AB4FF><size=60%>/2</size></color>", "<color=#FFD23C>1</color><size=60%>/2</size>"},
    };
    for (const Step& s : steps) {
      game.SetTime(s.time);
      game.SetLap(s.lap, s.laps);
      game.SetPosition(s.place, s.total);
      EXPECT_EQ(game.timeLabel->text(), s.timeText) << s.what;
      EXPECT_EQ(v.currentTimeLabel->text(), s.timeText) << s.what;
      EXPECT_EQ(game.lapLabel->text(), s.careerLap) << s.what;
      EXPECT_EQ(v.lapLabel->text(), s.duelLap) << s.what;
      EXPECT_EQ(game.positionLabel->text(), s.placeText) << s.what;
      EXPECT_EQ(v.positionLabel->text(), s.placeText) << s.what;
    }
    // A new lap pops the visible bar's counter only.
    engine::Engine::StepFrames(30);
    game.SetLap(3, 3);
    engine::Engine::StepFrames(1);
    const bool careerPopped = game.lapCounterAnimatorCareer->GetCurrentAnimatorStateInfo().IsName("Trigger");
    const bool duelPopped = game.lapCounterAnimatorVersus->GetCurrentAnimatorStateInfo().IsName("Trigger");
    EXPECT_EQ(duelPopped, duel) << static_cast<int>(type);
    EXPECT_EQ(careerPopped, !duel) << static_cast<int>(type);

    EXPECT_EQ(v.yourNameLabel->text(), "<color=#FFD23C>Maja</color>");
    game.SetOpponent("Rival", nullptr, nullptr);
    EXPECT_EQ(v.opponentNameLabel->text(), "Rival");
  }
  ZarnNet::Net().credential.reset();
  HUD::instance()->RemoveGame();
  // A fresh HUD without a credential falls back to "You" in the same yellow.
  mode->type = GameModeType::Versus;
  EXPECT_EQ(Shown().versus.yourNameLabel->text(), "<color=#FFD23C>You</color>") << "nobody signed in";
}

// The opponent row of the career bar and the duel bar's name: every call names the opponent on
// both; the picture shows only when one is given, so a rival without one does not keep the last
// rival's; the team logo shows only for a team, with its sprites (unknown names: the first ones)
// and colours.
TEST_F(HUDRaceTest, SetOpponentFillsTheRowOnBothBarsPictureAndTeamOnlyWhenGiven) {
  mode->type = GameModeType::Career;
  HUDGame& game = Shown();
  ASSERT_TRUE(game.opponentPicture && game.opponentPicture->avatarImage && game.opponentTeamLogo);
  auto atlas = std::make_shared<engine::SpriteAtlas>(std::make_shared<engine::Texture2D>(64, 64));
  // The logo finds its sprites by these names. Each sprite covers its own quarter of the texture,
  // so a wrong pick shows up as a different reference.
  const engine::SpriteRef wolf = atlas->Add("wolf", {0, 0, 32, 32}), fallback = atlas->Add("first", {32, 0, 32, 32});
  const engine::SpriteRef stripes = atlas->Add("stripes", {0, 32, 32, 32});
  TeamLogo& logo = *game.opponentTeamLogo;
  auto logos = std::make_shared<TeamLogosList>();
  // The first entry serves for unknown names. It is not the wolf, so a failed lookup can be told
  // from a successful one; the single background is both match and fallback.
  logos->logoIcons = {fallback, wolf};
  logos->logoBackgrounds = {stripes};
  logo.teamLogoList = logos;
  UIServices::Edit([](UIServices& s) { s.areTeamsEnabled = [] { return true; }; });

  ZarnNet::API::Keltrin::Team wolves("t-1", "Wolves", "wolf");
  wolves.teamLogoBackground = "stripes";
  // The text is red, green, blue, alpha. The background is drawn opaque although 80 is given,
  // while the icon's 80 is kept and becomes 0x80 / 255, about 0.5.
  wolves.teamBackgroundColor = "33669980";  // its alpha is dropped
  wolves.teamIconColor = "FFCC0080";        // its alpha is kept
  ZarnNet::API::Keltrin::Team strangers("t-2", "Strangers", "no such icon");
  strangers.teamLogoBackground = "no such background";
  // A text that is no colour gives opaque black for the background. No icon colour is set for this
  // team, and that gives white.
  strangers.teamBackgroundColor = "not a colour";
  // A team with an id and an icon but no name. It is treated as no team for display, so its logo
  // stays hidden, though the logo still takes over the id.
  ZarnNet::API::Keltrin::Team nameless("t-3", "", "wolf");
  const engine::TextureRef face = std::make_shared<engine::Texture2D>(8, 8);

  struct Case {
    const char* name;
    bool picture;
    const ZarnNet::API::Keltrin::Team* team;
    bool logoShown;
    engine::SpriteRef icon, background;
    engine::Color backgroundColor, iconColor;
  };
  const engine::Color none{};
  // The order is part of the test, as all cases share one HUD. Rival B has no picture right after
  // one who had, so a picture left behind would show. The same goes for the logo in the rows
  // without a team, which follow rows that have one.
  const Case cases[] = {
      {"Rival A",
       true,
       &wolves,
       true,
       wolf,
       stripes,
       {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1},
       {1, 0xCC / 255.0f, 0, 0x80 / 255.0f}},
      {"Rival B", false, &strangers, true, fallback, stripes, {0, 0, 0, 1}, {1, 1, 1, 1}},
      {"", true, nullptr, false, nullptr, nullptr, none, none},
      {"Rival D",
       false,
       &wolves,
       true,
       wolf,
       stripes,
       {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1},
       {1, 0xCC / 255.0f, 0, 0x80 / 255.0f}},
      {"Rival E", false, &nameless, false, nullptr, nullptr, none, none},
      {"Rival F", true, nullptr, false, nullptr, nullptr, none, none},
  };
  auto near = [](engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
           std::abs(a.a - b.a) < 1e-3f;
  };
  for (const Case& c : cases) {
    game.SetOpponent(c.name, c.picture ? face : nullptr, c.team);
    EXPECT_EQ(game.opponentNameLabel->text(), c.name);
    EXPECT_EQ(game.versus.opponentNameLabel->text(), c.name);
    const engine::RawImage& image = *game.opponentPicture->avatarImage;
    EXPECT_EQ(image.enabled(), c.picture) << c.name;
    EXPECT_EQ(image.texture, c.picture ? face : nullptr) << c.name;
    // Without a picture the user id has to be empty too, or the widget would still stand for the
    // rival before.
    if (!c.picture) {
      EXPECT_EQ(game.opponentPicture->userId(), "") << c.name;
    }
    EXPECT_EQ(logo.gameObject().activeSelf(), c.logoShown) << c.name;
    // Compared even when the logo is hidden, which is the nameless team's case; rows without a
    // team have no id to compare.
    if (c.team) {
      EXPECT_EQ(logo.teamId, c.team->teamId) << c.name;
    }
    if (!c.logoShown) continue;
    EXPECT_EQ(logo.iconImage->sprite, c.icon) << c.name;
    EXPECT_EQ(logo.bgImage->sprite, c.background) << c.name;
    EXPECT_TRUE(near(logo.bgImage->color, c.backgroundColor)) << c.name;
    EXPECT_TRUE(near(logo.iconImage->color, c.iconColor)) << c.name;
  }

  // The row sits under the place label, inside the safe area and clear of the time.
  game.ShowOpponent(true);
  engine::Canvas::ForceUpdateCanvases();
  const engine::Rect safe = engine::Canvas::SafeArea();
  const engine::Rect place = ScreenRect(*game.positionLabel->rectTransform());
  const engine::Rect time = ScreenRect(*game.timeLabel->rectTransform());
  const engine::Rect row = ScreenRect(*engine::AsRect(game.opponentRoot->transform()));
  EXPECT_LE(row.y + row.height, place.y + 0.5f);
  EXPECT_NEAR(row.x, place.x, 0.5f) << "aligned with the place";
  EXPECT_GE(row.x, time.x + time.width / 2);
  EXPECT_LE(row.x + row.width, safe.x + safe.width + 0.5f);
  const engine::Rect name = ScreenRect(*game.opponentNameLabel->rectTransform());
  const engine::Rect picture = ScreenRect(*engine::AsRect(game.opponentPicture->transform()));
  EXPECT_GE(name.x, picture.x + picture.width) << "the name right of the picture";
}

TEST_F(HUDRaceTest, OpponentRowShowsOnceNamedAnEmptyNameTooAndFadesByShow) {
  struct Case {
    const char* what;
    const char* name;  // none: never named
    bool show, rootActive;
    float alpha;
  };
  // The row needs two things: an opponent named by SetOpponent, which switches its root on, and
  // ShowOpponent, which fades it. Never named means no row even when shown; named and hidden keeps
  // the root on at alpha 0. An empty name is still a name.
  const Case cases[] = {
      {"never named", nullptr, true, false, 0},
      {"named", "Rival", true, true, 1},
      {"an empty name counts as named", "", true, true, 1},
      {"named, hidden", "Rival", false, true, 0},
  };
  mode->type = GameModeType::Career;
  for (const Case& c : cases) {
    HUD::instance()->RemoveGame();
    HUDGame& game = Shown();
    EXPECT_FALSE(game.opponentRoot->activeSelf()) << "a new HUD hides the row: " << c.what;
    if (c.name) game.SetOpponent(c.name, nullptr, nullptr);
    game.ShowOpponent(true);
    // The fade in gets half a second to finish before the row is hidden again. The hidden case
    // thus goes from fully visible to 0 and does not just stay at a starting 0.
    engine::Engine::StepFrames(30);
    if (!c.show) game.ShowOpponent(false);
    engine::Engine::StepFrames(30);
    EXPECT_EQ(game.opponentRoot->activeSelf(), c.rootActive) << c.what;
    // The wish to show is kept even for a row that was never named; it is the inactive root that
    // keeps it out of sight then.
    EXPECT_EQ(game.animatorOpponent->GetBool("Show"), c.show) << c.what;
    if (c.rootActive) {
      EXPECT_NEAR(game.opponentRoot->GetComponent<engine::CanvasGroup>()->alpha, c.alpha, 1e-3f) << c.what;
    }
  }
}

TEST_F(HUDRaceTest, YourTeamLogoOnTheDuelBarOnlyInATeamFromTheTeamSection) {
  UIServices::Edit([](UIServices& s) { s.areTeamsEnabled = [] { return true; }; });
  // A reference into the global player data, not a copy: each case edits the saved team in place,
  // and the next Shown() reads it.
  auto& saved = PlayerData().teams.data;
  struct Case {
    const char* what;
    const char* teamId;
    bool shown;
  };
  // Joined, left, joined another, all on one HUD: the logo has to disappear when the id becomes
  // empty, although the team's name and logo are still saved, and has to return with the new id.
  const Case cases[] = {{"in a team", "team-7", true}, {"left it", "", false}, {"joined another", "team-8", true}};
  mode->type = GameModeType::Versus;
  for (const Case& c : cases) {
    saved.teamId = std::string(c.teamId);
    saved.teamName = "Drifters";
    saved.teamLogo = "wolf";
    saved.teamLogoBackground = "stripes";
    saved.teamLogoColor = "FF0000";
    saved.teamLogoBackgroundColor = "0000FF";
    HUDGame& game = Shown();
    ASSERT_TRUE(game.versus.yourTeamLogo);
    const TeamLogo& logo = *game.versus.yourTeamLogo;
    EXPECT_EQ(logo.gameObject().activeInHierarchy(), c.shown) << c.what;
    if (!c.shown) continue;
    EXPECT_EQ(logo.teamId, c.teamId) << c.what;
    EXPECT_FLOAT_EQ(logo.iconImage->color.r, 1) << c.what;
    EXPECT_FLOAT_EQ(logo.iconImage->color.b, 0) << c.what;
    EXPECT_FLOAT_EQ(logo.bgImage->color.b, 1) << c.what;
    EXPECT_FLOAT_EQ(logo.bgImage->color.r, 0) << c.what;
  }
  // Beside your name, inside the safe area.
  HUDGame& game = Shown();
  // Clears the global team data so later tests start without a team. It can be done before
  // measuring, because Shown() has already filled and laid out the bar.
  saved.teamId = saved.teamName = saved.teamLogo = saved.teamLogoBackground = std::nullopt;
  saved.teamLogoColor = saved.teamLogoBackgroundColor = std::nullopt;
  const engine::Rect logo = ScreenRect(*engine::AsRect(game.versus.yourTeamLogo->transform()));
  const engine::Rect you = ScreenRect(*game.versus.yourNameLabel->rectTransform());
  EXPECT_LE(logo.x + logo.width, you.x + 0.5f);
  EXPECT_GE(logo.x, engine::Canvas::SafeArea().x - 0.5f);
  EXPECT_NEAR(logo.y + logo.height, you.y + you.height, 0.5f);
}

// The race-end countdown's header: the challenge's, except in an event mode racing a team event.
TEST_F(HUDRaceTest, RaceEndsInHeaderIsTheTeamsOneOnlyInATeamEvent) {
  struct Case {
    GameModeType type;
    bool teamEvent, teamsHeader;
  };
  // Only Event with teamEvent set brings the teams header. Versus and League keep the challenge
  // header even with the flag set, and the change from one to the other and back is made on the
  // same HUD.
  const Case cases[] = {{GameModeType::Event, true, true},   {GameModeType::Event, false, false},
                        {GameModeType::Versus, true, false}, {GameModeType::League, true, false},
                        {GameModeType::Event, true, true},   {GameModeType::Versus, false, false}};
  for (const Case& c : cases) {
    mode->type = c.type;
    mode->teamEvent = c.teamEvent;
    HUDGame& game = Shown();
    game.SetRaceEndTime(30);
    const HUDGame::Versus& v = game.versus;
    const int type = static_cast<int>(c.type);
    EXPECT_EQ(v.raceEndsInHeaderTeams->activeInHierarchy(), c.teamsHeader) << type << c.teamEvent;
    EXPECT_EQ(v.raceEndsInHeaderChallenge->activeInHierarchy(), !c.teamsHeader) << type << c.teamEvent;
  }
}

TEST_F(HUDRaceTest, DuelChatButtonOpensTheChatOnlyWithAllThreeOpponentValues) {
  mode->type = GameModeType::Versus;
  HUDGame& game = Shown();
  EXPECT_FALSE(game.isChatButtonShown()) << "no chat until a duel names the opponent";
  std::vector<std::string> opened;
  // Opened after the HUD is shown and kept to the end of the test. The three values are joined
  // with bars, so a swapped order would show in the text.
  ServicesScope<RaceServices> services([&](RaceServices& s) {
    s.openDuelChat = [&](const std::string& social, const std::string& user, const std::string& name) {
      opened.push_back(social + "|" + user + "|" + name);
    };
  });
  // A full press and release on the button's current centre. The finger number is kept inside the
  // lambda and goes up after each press, so no two presses share one.
  auto press = [&, finger = 0]() mutable {
    engine::Canvas::ForceUpdateCanvases();
    const Vector2 at = Centre(*engine::AsRect(game.chatButton->transform()));
    engine::EventSystem::current()->Process({finger, engine::PointerSample::Phase::Began, at});
    engine::EventSystem::current()->Process({finger++, engine::PointerSample::Phase::Ended, at});
  };
  struct Case {
    const char *social, *user, *name;
    bool opens;
  };
  // The button appears after each InitChat, even with empty values, but a press opens the chat
  // only if social id, user id and name are all there. Each case after the first leaves out at
  // least one.
  for (const Case& c :
       {Case{"soc-bea", "u-bea", "bea", true}, Case{"", "u-bea", "bea", false}, Case{"soc-bea", "", "bea", false},
        Case{"soc-bea", "u-bea", "", false}, Case{"", "", "", false}}) {
    opened.clear();
    game.InitChat(c.social, c.user, c.name);
    EXPECT_TRUE(game.isChatButtonShown()) << c.social << "/" << c.user << "/" << c.name;
    press();
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{"soc-bea|u-bea|bea"} : std::vector<std::string>{})
        << c.social << "/" << c.user << "/" << c.name;
  }
  // The next level's loading takes the chat away: a ranked duel after a friend's offers none.
  game.InitChat("soc-bea", "u-bea", "bea");
  game.OnLoadLevel(1, mode);
  EXPECT_FALSE(game.isChatButtonShown());
  opened.clear();
  // The button is hidden and cannot be pressed, so its handler is called directly. It must find no
  // opponent, which shows that the values were dropped and not just the button.
  game.OnClickOpenChat();
  EXPECT_TRUE(opened.empty()) << "the friend forgotten too";
}

// What the login popup is to the race: a popup the menus open through UIServices.
class RaceLoginPopup : public Popup<RaceLoginPopup> {
 public:
  void OnClickBackButton() override { Close(); }
};

class HUDLoginTest : public HUDRaceTest {
 protected:
  void SetUp() override {
    HUDRaceTest::SetUp();
    // The popups and a clean network state come before the login hooks. The last part of this
    // set-up builds on services that are already installed.
    RegisterRacePopups();
    glimra::testkit::FreshNet();
    mode->type = GameModeType::Career;
    // A new core built on this mode, so that its pause state and hasRaceStarted belong to this
    // test alone.
    mode->gameCore = std::make_unique<GameCore>(mode);
    // After the race's own set-up, which installs its services.
    const UIServices installed = UIServices::Get();
    login.emplace([this, installed](UIServices& ui) {
      ui = installed;
      // Stores the callback instead of signing anyone in, so a test decides when and how the login
      // ends. The popup it opens is a real one, because the race waits for its close.
      ui.openLoginPopup = [this](bool, std::function<void(bool, const std::string&)> done) -> Popup<>* {
        onLoggedIn = std::move(done);
        return opened = Popup<RaceLoginPopup>::Open([] {
                 return PopupLayout::Unanimated<RaceLoginPopup>("RaceLoginPopup", {400, 300}).root;
               });
      };
      ui.reloadMainMenu = [this] { ++reloads; };
    });
  }
  void TearDown() override {
    // The scope goes first, since its hooks point into this fixture. The time scale is put back as
    // well, because a test that stops early can leave the game's clock at 0.
    login.reset();
    glimra::testkit::FreshNet();
    engine::Time::SetTimeScale(1);
    HUDRaceTest::TearDown();
  }
  // The menus' side of the login: the popup opened, its callback kept, reloads counted.
  std::function<void(bool, const std::string&)> onLoggedIn;
  int reloads = 0;
  Popup<>* opened = nullptr;
  std::optional<ServicesScope<UIServices>> login;
};

TEST_F(HUDLoginTest, ButtonShowsInACareerRaceWithNobodySignedInUntilTheStart) {
  struct Case {
    const char* what;
    GameModeType type;
    bool signedIn, started, shown;
  };
  const Case cases[] = {
      {"career, nobody signed in, before the start", GameModeType::Career, false, false, true},
      {"career, nobody signed in, started", GameModeType::Career, false, true, false},
      {"career, signed in", GameModeType::Career, true, false, false},
      {"duel, nobody signed in", GameModeType::Versus, false, false, false},
  };
  for (const Case& c : cases) {
    mode->type = c.type;
    // The HUD is shown before the start in each case, and the flag is changed afterwards. The one
    // frame stepped then shows that the button reacts to a start while the HUD is already up.
    mode->gameCore->hasRaceStarted = false;
    if (c.signedIn)
      ZarnNet::Net().credential =
          std::make_shared<ZarnNet::Credential>("id", "me", "pw", ZarnNet::Authentication::User);
    else
      ZarnNet::Net().credential.reset();
    HUDGame& game = Shown();
    mode->gameCore->hasRaceStarted = c.started;
    engine::Engine::StepFrame();
    EXPECT_EQ(game.isLoginButtonEnabled(), c.shown) << c.what;
  }
}

TEST_F(HUDLoginTest, LoginFromTheRacePausesItAndResumesByTheOutcome) {
  enum class Outcome { NewAccount, ExistingAccount, Closed };
  struct Case {
    const char* what;
    Outcome outcome;
    bool buttonAfter, reloadsMenu, resumed;
  };
  // A new account hides the button, and the race goes on after the close. An existing account
  // reloads the menu and leaves the race paused, as it will not be continued. Closing without
  // signing in changes nothing but resumes the race.
  const Case cases[] = {
      {"new account: button goes, race waits for the close", Outcome::NewAccount, false, false, true},
      {"existing account: back to the menu, race stays paused", Outcome::ExistingAccount, true, true, false},
      {"closed without signing in", Outcome::Closed, true, false, true},
  };
  for (const Case& c : cases) {
    reloads = 0;
    // Cleared for each case, so the check after the click cannot be met by the callback of the
    // case before.
    onLoggedIn = nullptr;
    ZarnNet::Net().isSyncingAllowed = true;
    HUDGame& game = Shown();
    ASSERT_TRUE(game.isLoginButtonEnabled()) << c.what;
    ASSERT_TRUE(UIServices::Get().openLoginPopup) << c.what;
    game.loginButton->onClick.Invoke();
    ASSERT_TRUE(onLoggedIn) << c.what << ": asked for the popup";
    Popup<>* popup = opened;
    ASSERT_NE(popup, nullptr) << c.what;
    EXPECT_TRUE(popup->useOpaqueBackground()) << c.what;
    EXPECT_TRUE(mode->gameCore->isPaused()) << c.what;
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << c.what;
    // Something in the sign-in turns syncing off; the close restores it.
    ZarnNet::Net().isSyncingAllowed = false;
    // The login result arrives while the popup is still open. It sets the time scale back to 1,
    // but the race core stays paused until the close. A plain close skips this step.
    if (c.outcome != Outcome::Closed) {
      onLoggedIn(c.outcome == Outcome::NewAccount, "email");
      EXPECT_EQ(engine::Time::timeScale(), 1.0f) << c.what;
      EXPECT_TRUE(mode->gameCore->isPaused()) << c.what << ": still paused until the popup closes";
    }
    EXPECT_EQ(game.isLoginButtonEnabled(), c.buttonAfter) << c.what;
    EXPECT_EQ(reloads, c.reloadsMenu ? 1 : 0) << c.what;
    popup->Close();
    // The close action runs once the closing has ended.
    ASSERT_TRUE(engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 120)) << c.what;
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << c.what;
    EXPECT_EQ(mode->gameCore->isPaused(), !c.resumed) << c.what;
    // Syncing was turned off by hand above. It comes back together with the race and stays off for
    // an existing account, where the race is not resumed.
    EXPECT_EQ(ZarnNet::Net().isSyncingAllowed, c.resumed) << c.what;
    // The existing account leaves the core paused; the next case has to start from a running race.
    mode->gameCore->isPaused(false);
  }
}

// The log of what the HUD received, read by the race core's tests and harnesses.
class HUDCallLogTest : public HUDRaceTest {
 protected:
  void SetUp() override {
    HUDRaceTest::SetUp();
    // The log is global and switched on by hand. It is stopped in TearDown before the rest goes,
    // so other suites neither fill it nor find these calls.
    HUDCallLog::Start();
  }
  void TearDown() override {
    HUDCallLog::Stop();
    HUDRaceTest::TearDown();
  }
};

TEST_F(HUDCallLogTest, KeepsEveryCallWithItsArgumentsAndNothingWhenOff) {
  // Building the HUD already makes calls of its own. It is built and the log emptied first, so the
  // expected list starts with what Shown() does.
  HUD::instance()->game();  // its template's first texts
  HUDCallLog::Clear();
  HUDGame& game = Shown();
  game.ShowMidScreenText("GO!", 1.0f, 1.5f);
  game.SetTime(12.25f);
  game.SetTime(12.25f);  // dropped by the label, still received
  game.SetLap(1, 3);
  game.SetPosition(2, 7);
  game.commentatorText->ResetAnimationTrigger();
  game.commentatorText->PlaySpeedBoostText({4, 5, -10}, nullptr);
  game.opponentArrows->SetLeadArrows(HUDGameOpponentArrows::Side::Right, 12, {3, -1});
  HUD::instance()->Hide();

  std::vector<std::string> texts;
  for (const auto& call : HUDCallLog::Calls()) texts.push_back(call.ToString());
  // Calls made inside other calls are listed too: ShowGame is followed by SetHidden 0, and Hide by
  // SetHidden 1. Both equal SetTime calls appear, since the log records what came in and not what
  // changed on the label. Enum values and flags are written as numbers, so Right reads 2.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "HUDGame.ApplySettings",
                       "HUD.ShowGame",
                       "HUDGame.SetHidden 0",
                       "HUDGame.ShowMidScreenText \"GO!\" 1 1.5",
                       "HUDGame.SetTime 12.25",
                       "HUDGame.SetTime 12.25",
                       "HUDGame.SetLap 1 3",
                       "HUDGame.SetPosition 2 7",
                       "HUDGameCommentatorText.ResetAnimationTrigger",
                       "HUDGameCommentatorText.PlaySpeedBoostText 4 5 -10",
                       "HUDGameOpponentArrows.SetLeadArrows 2 12 3 -1",
                       "HUD.Hide",
                       "HUDGame.SetHidden 1",
                   }));

  HUDCallLog::Stop();
  // The log is off now: this call must not be kept, and stopping must also have dropped the calls
  // compared above.
  game.SetTime(3);
  EXPECT_TRUE(HUDCallLog::Calls().empty()) << "off: nothing kept";
  EXPECT_EQ(HUDCallLog::Count("HUDGame.SetTime"), 0);
}

TEST_F(HUDCallLogTest, KeepsTheLastCallsAndCountsThemAll) {
  HUDGame& game = Shown();
  HUDCallLog::Clear();
  // Ten calls more than the log holds, numbered from 0. The oldest ten fall out, so the first one
  // kept is n - maxKept = 10 and the last is n - 1. The count covers all n, including those no
  // longer kept.
  const int n = static_cast<int>(HUDCallLog::maxKept) + 10;
  for (int i = 0; i < n; ++i) game.SetTime(static_cast<float>(i));
  const auto calls = HUDCallLog::Calls();
  ASSERT_EQ(calls.size(), HUDCallLog::maxKept);
  EXPECT_EQ(calls.front().numbers[0], static_cast<float>(n - static_cast<int>(HUDCallLog::maxKept)));
  EXPECT_EQ(calls.back().numbers[0], static_cast<float>(n - 1));
  EXPECT_EQ(HUDCallLog::Count("HUDGame.SetTime"), n);
  // ShowGame was received in Shown(), before Clear(), so clearing has to empty the counts along
  // with the kept calls.
  EXPECT_EQ(HUDCallLog::Count("HUD.ShowGame"), 0) << "cleared before";
}

}  // namespace
