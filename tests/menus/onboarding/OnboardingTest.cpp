// The first-run rules, the tutorial overlay and the in-race registry, outside a race: which
// variant pulses the race button, what skipping marks, the overlay's revival and typing clock,
// its one-shot taps and answers, and the registry's order, counter and type checks.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "foundation/time/DateTime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/onboarding/CareerOnboarding.h"
#include "menus/onboarding/MainMenuOnboarding.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "menus/onboarding/VersionOnboarding.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/ZoneProgress.h"
#include "userdata/UserDataServices.h"
#include "shared/ServicesScope.h"
#include "shared/FreshUserData.h"

namespace {

using mainmenutest::MainMenuTest;
using namespace Onboarding;

// Runs the onboarding code on the main menu fixture, with zone ownership answered by owned_
// instead of by real purchases.
class OnboardingTest : public MainMenuTest {
 protected:
  // Shutdown also hides the overlay, which then fades for 0.25 s. The 30 frames, 0.5 s, let it
  // finish and go before the base fixture takes the menu down.
  void TearDown() override {
    CareerOnboarding::Shutdown();
    Frames(30);
    MainMenuTest::TearDown();
  }
  // Returns a reference into the live player data, so a test's writes are what the onboarding code
  // reads. It is looked up at each call, so it still reaches the current record after
  // FreshUserData.
  static OnboardingRecord& Record() { return PlayerData().onboarding.data; }
  // Zones 1..n owned, zone 1 with three tracks.
  void Own(int zones) {
    // Only this number decides ownership. The loop below numbers both zones whatever the argument,
    // so with Own(1) zone 2 has a progress entry but is not owned.
    owned_ = zones;
    for (int zone = 1; zone <= 2; ++zone)
      PlayerData().careerZoneProgress[static_cast<size_t>(zone - 1)].data.zoneNumber = zone;
    PlayerData().careerZoneProgress[0].data.InitZoneProgress({"a", "b", "c"});
  }
  // Declared before userData_, whose callback reads it: members are built in order and destroyed
  // in reverse, so the scope goes first. The callback reads the value when asked, so after Own(2)
  // zones 1 and 2 are owned and zone 3 is not, with nothing to register again.
  int owned_ = 1;
  ServicesScope<UserDataServices> userData_{
      [this](UserDataServices& s) { s.ownsZone = [this](int32_t zone) { return zone <= owned_; }; }};
};

// Two conditions must meet: the variant and the zone. Variants 2, 3 and 5 pulse while only zone 1
// is owned, 0 and 1 do not, and with zone 2 owned neither 2 nor 4 does.
TEST_F(OnboardingTest, TheRaceButtonPulsesForATutorialVariantWhileZoneOneIsTheLastUnlocked) {
  struct Case {
    int variant;
    bool zoneTwo;
    bool pulses;
  };
  const Case cases[] = {{0, false, false}, {1, false, false}, {2, false, true}, {3, false, true},
                        {5, false, true},  {2, true, false},  {4, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant << (c.zoneTwo ? " zone 2" : " zone 1"));
    // Each row ends with hasStartedDirectlyInRace set, so without fresh data the EXPECT_TRUE on
    // the direct start would fail from the second row on. Own must follow, as it writes into the
    // data just made.
    glimra::testkit::FreshUserData();
    Own(c.zoneTwo ? 2 : 1);
    Record().onboardingVersion = c.variant;
    EXPECT_EQ(MainMenuOnboarding::WantToAnimateRaceButton(), c.pulses);
    // The direct start looks only at its own flag, whatever the variant.
    EXPECT_TRUE(MainMenuOnboarding::WantToStartDirectlyInRace());
    Record().mainOnboarding.hasStartedDirectlyInRace = true;
    EXPECT_FALSE(MainMenuOnboarding::WantToStartDirectlyInRace());
  }
}

TEST_F(OnboardingTest, SkippingMarksEveryTutorialDoneButLeavesTheTimesTheVariantAndTheDailyDash) {
  Record().onboardingVersion = 2;
  // An arbitrary value that must come through the skip unchanged. Like the variant above, it would
  // show a skip that replaced the whole record instead of setting flags.
  Record().mainOnboarding.lastNitroGiftTimestamp = 1234;
  // Shown first, so that IsDestroyed at the end proves the skip took an overlay down and not that
  // there never was one.
  OverlayOnboarding::Show();
  OverlayOnboarding::SkipOnboarding();
  const auto& r = Record();
  EXPECT_TRUE(r.mainOnboarding.hasStartedDirectlyInRace);
  EXPECT_TRUE(r.mainOnboarding.hasSeenJumpingOnboarding && r.mainOnboarding.hasSeenOtherModes);
  EXPECT_TRUE(r.garage.hasSeenSled2Onboarding && r.careerTracksMenu.hasSeenNitroGiftOnboarding);
  EXPECT_TRUE(r.modsOnboarding.hasDoneGarage && r.modsOnboarding.haveRecievedOnboardingChest);
  EXPECT_EQ(r.mainOnboarding.isNewPlayer, "");
  EXPECT_EQ(r.mainOnboarding.lastNitroGiftTimestamp, 1234);
  EXPECT_FALSE(r.dailyDash.hasSeenIntroduction);
  EXPECT_EQ(r.onboardingVersion, 2);
  // Another flag that the skip leaves unset, besides the daily dash introduction.
  EXPECT_FALSE(r.hasSeenDrylTutorial);
  EXPECT_TRUE(OverlayOnboarding::IsDestroyed());
  // Follows from hasStartedDirectlyInRace being marked: a player who skips is not sent straight
  // into a race afterwards.
  EXPECT_FALSE(MainMenuOnboarding::WantToStartDirectlyInRace());
}

TEST_F(OnboardingTest, WhetherThePlayerIsNewIsFixedByTheFirstQuestion) {
  Own(1);
  // A won track makes the first answer "not new", and that answer is written to the record.
  PlayerData().careerZoneProgress[0].data.GetTrackProgress(0)->won = true;
  EXPECT_FALSE(VersionOnboarding::IsNewPlayer());
  // With the win taken back, progress alone would no longer speak against a new player. The answer
  // stays false because it now comes from the record.
  PlayerData().careerZoneProgress[0].data.GetTrackProgress(0)->won = false;
  EXPECT_FALSE(VersionOnboarding::IsNewPlayer());
  // The answer is stored as text, not as a bool.
  EXPECT_EQ(Record().mainOnboarding.isNewPlayer, "false");
}

TEST_F(OnboardingTest, AFirstRaceWithoutATrackIsRejectedAndNotMarkedTaken) {
  std::string reason;
  bool settled = false;
  // The failure arrives through a callback that writes to these locals by reference, so it has to
  // run before the test returns.
  MainMenuOnboarding::PlayFirstTrack({}).Fail([&](const Tessolt::Value& r) {
    reason = Tessolt::ValueText(r);
    settled = true;
  });
  Frames(2);
  // Asserted first, so a callback that never came is reported as such and not as a wrong reason.
  ASSERT_TRUE(settled);
  EXPECT_EQ(reason, "No cached track id for zone 1 track 1.");
  // The direct start looks only at this flag, so leaving it unset lets the start be tried again
  // once a track is there.
  EXPECT_FALSE(Record().mainOnboarding.hasStartedDirectlyInRace);
}

// ---------------------------------------------------------------- the overlay

TEST_F(OnboardingTest, ShowKeepsAnOverlayAndRevivesOneThatIsFadingOutButNotOneGone) {
  // Show returns the overlay there is or makes one. The test takes it through its three cases: on
  // screen, fading out, and gone.
  OverlayOnboarding* first = OverlayOnboarding::Show();
  ASSERT_NE(first, nullptr);
  Frames(30);
  // Puts the overlay in a state a new one does not have, so the next Show can be seen to leave it
  // alone.
  first->BlockScreenWithBackground(false, 0);
  EXPECT_EQ(OverlayOnboarding::Show(), first);
  EXPECT_EQ(first->dimming(), OverlayOnboarding::Dimming::Dim) << "a second Show clears nothing";

  // IsDestroyed turns true at once, while the object lives on through its fade. That is why first
  // can still be read on the next lines.
  OverlayOnboarding::Hide(true);
  EXPECT_TRUE(OverlayOnboarding::IsDestroyed());
  ASSERT_NE(first->canvasGroup, nullptr);
  EXPECT_FALSE(first->canvasGroup->blocksRaycasts) << "a layer fading out to go blocks no press";
  Frames(6);  // 0.1 s of the 0.25 s fade
  // The handle gives null once the object is gone, so the later checks can ask about it without
  // touching a raw pointer that may dangle.
  OverlayHandle fading(first);
  EXPECT_EQ(OverlayOnboarding::Show(), first) << "revived within the fade";
  EXPECT_FALSE(OverlayOnboarding::IsDestroyed());
  EXPECT_TRUE(first->canvasGroup->blocksRaycasts);
  EXPECT_EQ(first->dimming(), OverlayOnboarding::Dimming::None) << "revived as new: everything off";
  // 0.5 s is twice the whole fade, so a destruction still pending from the Hide would have
  // happened by now.
  Frames(30);
  ASSERT_TRUE(fading.Get()) << "the revival cancelled the destruction";
  EXPECT_FLOAT_EQ(first->alpha(), 1);

  OverlayOnboarding::Hide(true);
  // The same wait as after the revival, this time with no Show in between, so the destruction goes
  // through.
  Frames(30);
  EXPECT_FALSE(fading.Get()) << "gone once the fade ended";
  OverlayOnboarding* fresh = OverlayOnboarding::Show();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(OverlayHandle(fresh).Get(), fading.Get());
}

// Frames here are sixtieths of a second, so a frame count is also a character count once typing
// has begun.
TEST_F(OnboardingTest, TheGuideTypesOneCharacterASixtiethOfASecondAfterTheCanvasFade) {
  OverlayOnboarding* o = OverlayOnboarding::Show();
  ASSERT_NE(o, nullptr);
  Frames(30);
  // The guide waits for this fade before typing: 0.5 s is 30 frames.
  o->FadeInCanvas(0.5f);
  bool done = false;
  // A text without a translation is typed as it is.
  o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomRight, OverlayOnboarding::AgentPose::ArmPoint,
               OverlayOnboarding::AgentType::OpenMouth, "an untranslated text", [&] { done = true; });
  OverlayOnboarding::AgentPlacement place{};
  const OverlayUiAgent* agent = o->shownAgent(&place);
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(place, OverlayOnboarding::AgentPlacement::BottomRight);
  EXPECT_EQ(agent->fullText(), "an untranslated text");
  const int n = agent->characterCount();
  // The later frame counts rest on this length, so a different text needs them worked out again.
  ASSERT_EQ(n, 20);
  Frames(29);  // the fade's 0.5 s delay, less a frame
  EXPECT_EQ(agent->typed(), 0);
  // Two frames carry the clock past the delay and ten more type, so about ten of the 20 characters
  // are out. The checks ask only for a partly typed text, which leaves room for a frame either
  // way.
  Frames(2 + 10);
  EXPECT_GT(agent->typed(), 0);
  EXPECT_LT(agent->typed(), n);
  // As many frames again as there are characters, more than enough for those still left.
  Frames(n);
  EXPECT_EQ(agent->typed(), n);
  // The callback does not come with the last character but a tick later, hence the extra frames.
  Frames(2);
  EXPECT_TRUE(done) << "one tick after the last character";
}

// The overlay holds one tap action at a time, unlike the answer buttons in the next test, which
// keep every caller.
TEST_F(OnboardingTest, ATapRunsItsActionOnceAndASecondCallReplacesTheFirst) {
  OverlayOnboarding* o = OverlayOnboarding::Show();
  ASSERT_NE(o, nullptr);
  std::vector<std::string> ran;
  o->ShowTapAnywhereToContinue([&] { ran.push_back("first"); });
  o->ShowTapAnywhereToContinue([&] { ran.push_back("second"); });
  ASSERT_TRUE(o->entireScreenInvisibleButton->gameObject().activeSelf());
  // The event is invoked directly, not by a pointer press, so the second call gets through even
  // though the first has used up the action. It must find nothing to run.
  o->entireScreenInvisibleButton->onClick.Invoke();
  o->entireScreenInvisibleButton->onClick.Invoke();
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  EXPECT_FALSE(o->entireScreenInvisibleButton->gameObject().activeSelf());
}

// A second call with the same answers joins the buttons already shown and adds its callback to
// them.
TEST_F(OnboardingTest, AnswersComeInOrderAndOnePressAnswersEveryCallerOnce) {
  OverlayOnboarding* o = OverlayOnboarding::Show();
  ASSERT_NE(o, nullptr);
  std::vector<int> answers;
  o->ShowGenericButton([&](int i) { answers.push_back(i); }, {"General/Yes", "Onboarding/Career/NotNow"});
  // The 10 tells the two callers apart: pressing answer 1 gives 1 from the first and 11 from the
  // second, in the order they asked.
  o->ShowGenericButton([&](int i) { answers.push_back(10 + i); }, {"General/Yes", "Onboarding/Career/NotNow"});
  // A reference to the overlay's own list, which the press empties, so made[1] must not be used
  // after it.
  auto& made = o->genericButton->buttonList;
  // Two buttons, not four, although two calls asked for two answers each.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->name, "OverlayAnswer0");
  EXPECT_EQ(made[1]->name, "OverlayAnswer1");
  made[1]->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(answers, (std::vector<int>{1, 11}));
  EXPECT_TRUE(o->genericButton->buttonList.empty());
}

// The onboarding chest's picture pops up to full size in 0.8 s, then flies to a point, shrinking
// to nothing and hidden when it lands in 0.6 s; the flight's routine ends after 0.7 s.
TEST_F(OnboardingTest, TheChestPicturePopsUpAndFliesToItsDestination) {
  OverlayOnboarding* o = OverlayOnboarding::Show();
  ASSERT_NE(o, nullptr);
  ASSERT_NE(o->modBoxImg, nullptr);
  engine::GameObject& picture = o->modBoxImg->gameObject();
  EXPECT_FALSE(picture.activeSelf()) << "hidden until a tutorial shows it";
  o->ModBoxAnimateIn();
  EXPECT_TRUE(picture.activeSelf());
  // No frame has run yet, so ModBoxAnimateIn itself must set the scale to zero; otherwise the
  // picture could show at full size before the pop begins.
  EXPECT_EQ(picture.transform().localScale().x, 0);
  Frames(60);  // past the 0.8 s pop
  EXPECT_NEAR(picture.transform().localScale().x, 1, 1e-3);
  const engine::Transform& parent = *picture.transform().parent();
  // The flight takes a world point. It is made from (-200, 150) in the parent's space so that the
  // anchored position can be compared with the same numbers after landing.
  const engine::Vector3 destination = parent.TransformPoint({-200, 150, 0});
  // The overlay runs the routine; the handle lets the test tell the landing at 0.6 s from the
  // routine's end at 0.7 s.
  engine::RoutineHandle flight = o->StartRoutine(o->ModBoxAnimateOut(destination));
  Frames(30);  // 0.5 s: still flying
  EXPECT_TRUE(flight.IsRunning());
  EXPECT_TRUE(picture.activeSelf());
  // 30 and 9 frames make 39, or 0.65 s, which falls between the landing and the end.
  Frames(9);  // 0.65 s: landed and hidden, the routine still waiting
  EXPECT_FALSE(picture.activeSelf());
  EXPECT_TRUE(flight.IsRunning());
  const engine::Vector2 at = engine::AsRect(picture)->anchoredPosition();
  EXPECT_NEAR(at.x, -200, 1);
  EXPECT_NEAR(at.y, 150, 1);
  EXPECT_NEAR(picture.transform().localScale().x, 0, 1e-3);
  // 45 frames in all, 0.75 s, past the routine's end.
  Frames(6);
  EXPECT_FALSE(flight.IsRunning());
}

// The copy has no action of its own: its press runs the source's listeners and then the callback
// given to CloneOnTop, and both depend on the source being alive.
TEST_F(OnboardingTest, ACopyPassesItsPressOnUntilItsSourceIsGone) {
  OverlayOnboarding* o = OverlayOnboarding::Show();
  ASSERT_NE(o, nullptr);
  auto source = engine::GameObject::Create("RestartButton");
  auto* button = source->AddComponent<engine::Button>();
  int presses = 0, after = 0;
  button->onClick.AddListener([&] { ++presses; });
  OverlayOnboarding::Clone& clone =
      o->CloneOnTop(*source, OverlayOnboarding::HighlightType::Circle, std::nullopt, {}, [&] { ++after; });
  engine::GameObject* copy = clone.copy.Get();
  ASSERT_NE(copy, nullptr);
  // Watches the copy through its removal; after ClearClones the raw pointer must not be used,
  // while the handle simply gives null.
  engine::Handle<engine::GameObject> kept(copy);
  EXPECT_EQ(copy->name, "RestartButton");
  engine::Button* copied = copy->GetComponent<engine::Button>();
  ASSERT_NE(copied, nullptr);
  copied->onClick.Invoke();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(after, 1);
  // Only the source goes here. The two frames let the overlay notice before the copy is pressed
  // again.
  engine::Destroy(source);
  Frames(2);
  copied->onClick.Invoke();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(after, 1) << "nothing runs once the source is gone";
  EXPECT_NE(kept.Get(), nullptr) << "the copy stays in place";
  EXPECT_EQ(o->copies(), 0) << "a copy whose source is gone is no longer followed";
  // copies() is already 0, yet the copy must go too, so clearing has to reach copies that are no
  // longer followed.
  o->ClearClones();
  Frames(1);
  EXPECT_EQ(kept.Get(), nullptr) << "and it goes with the other copies";
}

// A copy sits over its source, here an off-centre toggle of another canvas, after the canvases
// have laid out (where the press lands); its press switches the toggle on as the toggle's own.
TEST_F(OnboardingTest, ACopySitsOverItsSourceAndPassesAToggleItsPress) {
  OverlayOnboarding* o = OverlayOnboarding::Show();
  ASSERT_NE(o, nullptr);
  engine::Handle<engine::GameObject> screen = engine::CreateUIObject("OtherCanvas");
  // Scaled as every screen of the game is.
  screen->AddComponent<engine::Canvas>();
  screen->AddComponent<engine::CanvasScaler>();
  engine::Handle<engine::GameObject> source = engine::CreateUIObject("PartToggle_Engine", &screen->transform());
  engine::RectTransform* rt = engine::AsRect(source->transform());
  // Size and offset both differ from a default rect, so a copy left in the middle or at another
  // size misses the half-unit tolerance below.
  rt->SetSizeDelta({150, 110});
  rt->SetAnchoredPosition({-300, 200});
  auto* toggle = source->AddComponent<engine::Toggle>();
  // Lets the other canvas lay out before the copy is taken from it.
  Frames(1);
  engine::GameObject* copy = o->CloneOnTop(*source, OverlayOnboarding::HighlightType::Square).copy.Get();
  ASSERT_NE(copy, nullptr);
  Frames(2);
  engine::Canvas::ForceUpdateCanvases();
  engine::Vector3 from[4], to[4];
  // The two rects belong to different canvases, so their anchored positions cannot be compared;
  // world corners can, and four of them check size as well as place.
  rt->GetWorldCorners(from);
  engine::AsRect(copy->transform())->GetWorldCorners(to);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(to[i].x, from[i].x, 0.5f) << i;
    EXPECT_NEAR(to[i].y, from[i].y, 0.5f) << i;
  }
  // The copy carries a Button although its source is a Toggle, so the press has to be turned into
  // switching the toggle on.
  ASSERT_NE(copy->GetComponent<engine::Button>(), nullptr);
  copy->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(toggle->isOn());
  // The screen is the test's own object, outside the overlay, so the test removes it; the toggle
  // goes with it as its child.
  engine::Destroy(screen.Get());
}

// ---------------------------------------------------------------- the registry

TEST_F(OnboardingTest, TheRestartCounterCheckHoldsAwayFromZeroAndTheLimit) {
  CareerOnboarding::Initialize(nullptr);
  // With a limit of 3 the check fails at 0 and at 3 and holds again from 4. Since 12 holds too,
  // the limit is compared for equality and is not a repeating interval.
  const struct {
    int count;
    bool holds;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}, {12, true}};
  for (const auto& c : cases) {
    // restartCounter() returns a reference to the registry's own counter, which lets the test set
    // it without restarting a race.
    CareerOnboarding::restartCounter() = c.count;
    EXPECT_EQ(CareerOnboarding::RestartCounterCheck(3), c.holds) << c.count;
  }
  // The loop left the counter at 12, so one restart makes it 13.
  CareerOnboarding::OnGameRestart();
  EXPECT_EQ(CareerOnboarding::restartCounter(), 13);
  // The counter is static, so without this reset the next race would begin with the old count.
  CareerOnboarding::Shutdown();
  EXPECT_EQ(CareerOnboarding::restartCounter(), 0);
}

TEST_F(OnboardingTest, TheLessonsAreAskedInTheirOrderAndAWrongTypeIsReportedNotCrashed) {
  CareerOnboarding::Initialize(nullptr);
  std::vector<OnboardingEventType> order;
  // The position in this list decides which lesson is asked first, so a change of order changes
  // which one wins when several could start.
  for (const OnboardingEvent* e : CareerOnboarding::events()) order.push_back(e->type());
  using T = OnboardingEventType;
  // The reminder comes before the suggestion, and water last.
  EXPECT_EQ(order,
            (std::vector<T>{T::HUD, T::JUMPING, T::NITRO, T::REWIND, T::NitroReminder, T::OtherModes, T::WATER}));
  EXPECT_NE(CareerOnboarding::GetOnboardingEventAs<OnboardingJumping>(OnboardingEventType::JUMPING), nullptr);
  // The event for HUD exists but is of another class, so the cast gives null instead of a pointer
  // of the wrong type. Callers therefore have to check the result.
  EXPECT_EQ(CareerOnboarding::GetOnboardingEventAs<OnboardingJumping>(OnboardingEventType::HUD), nullptr);
  EXPECT_EQ(CareerOnboarding::GetOnboardingEventAs<OnboardingJumping>(OnboardingEventType::WATER), nullptr);
  // Without a race nothing hides or runs.
  EXPECT_FALSE(CareerOnboarding::WantToHideRestartButton());
  EXPECT_FALSE(CareerOnboarding::WantToHideRewindButton());
  EXPECT_FALSE(CareerOnboarding::IsCorrectTrack(OnboardingEventType::HUD));
  EXPECT_FALSE(CareerOnboarding::IsAnyOnboardingEventActive());
}

// The fixture's TearDown relies on this: it calls only Shutdown and then waits for the overlay to
// go.
TEST_F(OnboardingTest, ShuttingTheRegistryDownTakesTheOverlayWithIt) {
  CareerOnboarding::Initialize(nullptr);
  ASSERT_NE(OverlayOnboarding::Show(), nullptr);
  CareerOnboarding::Shutdown();
  EXPECT_TRUE(OverlayOnboarding::IsDestroyed());
  EXPECT_TRUE(CareerOnboarding::events().empty());
}

// A zone remembers when its value last came inside, so Check changes state and the order of the
// calls matters.
TEST(TutorialTriggerZone, BothBoundsAreInsideAndReenteringRestartsTheClock) {
  engine::Engine::Reset();
  engine::Engine::StepFrames(2);  // the real clock past its start
  TutorialTriggerZone zone(28, 49);
  const struct {
    int value;
    bool inside;
  } cases[] = {{27, false}, {28, true}, {49, true}, {50, false}};
  // All rows use the same zone. The last value, 50, leaves it outside, which is why activeTime is
  // 0 right after.
  for (const auto& c : cases) EXPECT_EQ(zone.Check(c.value), c.inside) << c.value;
  EXPECT_EQ(zone.activeTime(), 0);
  zone.Check(30);
  engine::Engine::StepFrames(60);
  EXPECT_NEAR(zone.activeTime(), 1.0f, 0.05f);
  // A different value that is still inside: only crossing a bound restarts the clock, not a change
  // within them.
  zone.Check(31);
  EXPECT_NEAR(zone.activeTime(), 1.0f, 0.05f) << "staying inside keeps the entry time";
  // Steps out and straight back in with no frame between, so the second already counted must be
  // gone.
  zone.Check(60);
  zone.Check(31);
  EXPECT_NEAR(zone.activeTime(), 0.0f, 0.02f);
}

TEST(OnboardingNitro, TheZonesStopPlayersByPlaceInOrderAndOnlyWithBothRunnersDown) {
  engine::Engine::Reset();
  engine::Engine::StepFrames(2);
  // The same distance answers differently by place. Third place is stopped at 250 and 435, second
  // at 579 and 760 but not at 300, and the leader at 630 and 2000 but not at 600 or 2001. The last
  // two rows fail on grounded alone or with it.
  const struct {
    int32_t d, place;
    bool grounded, stops;
  } cases[] = {
      {249, 5, true, false},  {250, 3, true, true},    {435, 3, true, true},   {300, 2, true, false},
      {300, 1, true, false},  {579, 2, true, true},    {760, 2, true, true},   {600, 1, true, false},
      {630, 1, true, true},   {2000, 1, true, true},   {2001, 1, true, false}, {500, 6, true, false},
      {300, 4, false, false}, {1000, 1, false, false},
  };
  for (const auto& c : cases) {
    // Zones keep their last result and entry time, so each row needs its own set.
    std::vector<TutorialTriggerZone> zones = OnboardingNitro::Zones();
    EXPECT_EQ(OnboardingNitro::Trigger(zones, c.d, c.place, c.grounded), c.stops)
        << "d " << c.d << " place " << c.place << " grounded " << c.grounded;
  }
  // A zone whose turn does not come keeps its entry time: the first zone holding stops the
  // check before the forced one is looked at.
  std::vector<TutorialTriggerZone> zones = OnboardingNitro::Zones();
  // 700 also lies between 630 and 2000, where the leader is stopped, so only the early return
  // explains why the third zone's lastResult is still false.
  ASSERT_TRUE(OnboardingNitro::Trigger(zones, 700, 2, true));
  EXPECT_TRUE(zones[1].lastResult);
  EXPECT_FALSE(zones[2].lastResult) << "the forced zone was checked after the second held";
}

TEST(OnboardingRewind, OnlyARewindableCrashAwayFromTheStartRushAndTheFinishStartsTheLesson) {
  // A crash that does start the lesson; finished and viewOpen keep their defaults. Each row
  // changes a copy of it, so a refusal can be traced to what the row changed.
  OnboardingRewind::Crash base;
  base.crashing = true;
  base.rewindAllowed = true;
  base.rewinds = 1;
  base.raceTime = 20;
  base.distance = 200;
  // At 590 exactly 10 units remain and the lesson is refused; at 589.5 there are 10.5 and it
  // starts.
  base.finishDistance = 600;
  const struct {
    const char* what;
    // A plain function pointer is enough, since none of the lambdas captures anything.
    void (*change)(OnboardingRewind::Crash&);
    bool starts;
  } cases[] = {
      {"a crash mid-race", [](OnboardingRewind::Crash&) {}, true},
      {"not crashing", [](OnboardingRewind::Crash& c) { c.crashing = false; }, false},
      {"finished", [](OnboardingRewind::Crash& c) { c.finished = true; }, false},
      {"the view open", [](OnboardingRewind::Crash& c) { c.viewOpen = true; }, false},
      {"no rewinding in the mode", [](OnboardingRewind::Crash& c) { c.rewindAllowed = false; }, false},
      {"no rewinds", [](OnboardingRewind::Crash& c) { c.rewinds = 0; }, false},
      {"within 7 s past 10 units",
       [](OnboardingRewind::Crash& c) {
         // Time and distance only refuse together: 6.9 s at 10.5 units is refused, while 3 s at 9
         // units and 7 s at 40 units both start.
         c.raceTime = 6.9f;
         c.distance = 10.5f;
       },
       false},
      {"within 7 s before 10 units",
       [](OnboardingRewind::Crash& c) {
         c.raceTime = 3;
         c.distance = 9;
       },
       true},
      {"at 7 s past 10 units",
       [](OnboardingRewind::Crash& c) {
         c.raceTime = 7;
         c.distance = 40;
       },
       true},
      {"10 units from the finish", [](OnboardingRewind::Crash& c) { c.distance = 590; }, false},
      {"just over 10 units from it", [](OnboardingRewind::Crash& c) { c.distance = 589.5f; }, true},
  };
  for (const auto& c : cases) {
    OnboardingRewind::Crash crash = base;
    c.change(crash);
    EXPECT_EQ(OnboardingRewind::Rewindable(crash), c.starts) << c.what;
  }
}

TEST(OnboardingNitroReminder, TheAdvertWaitsADayOfServerTimeSinceTheLastGift) {
  // now lies 700 days from zero, so a last gift of 0 is long past and counts as valid.
  constexpr int64_t day = ZarnothUtils::TimeSpan::TicksPerDay, now = 700 * day;
  // The wait must be more than a day: exactly one day is refused, and one tick more is accepted. A
  // last gift in the future gives a negative wait and is refused, as is any time while the server
  // time is unknown.
  const struct {
    bool known;
    int64_t last;
    bool valid;
  } cases[] = {{true, 0, true},          {false, 0, false},         {true, now - day - 1, true},
               {true, now - day, false}, {true, now - 1000, false}, {true, now + day, false}};
  for (const auto& c : cases)
    EXPECT_EQ(OnboardingNitroReminder::HaveValidTime(c.known, now, c.last), c.valid) << c.known << " " << c.last;
}

TEST(OnboardingWater, TheRiderDrownsOnlyWithWaterMoreThanTheDepthAboveTheShoulder) {
  // The water must stand above the shoulder by more than the depth: 5.0 over 4.6 leaves 0.4 and
  // drowns, 5.0 over 4.75 leaves 0.25 and does not. The 0.25 rows use values a float holds
  // exactly, so rounding cannot tip them.
  const struct {
    bool water;
    std::optional<float> surface;
    float shoulder;
    bool drowning;
  } cases[] = {{true, 5.0f, 4.6f, true},   {true, 1.5f, 1.25f, false},        {true, 5.0f, 4.75f, false},
               {false, 5.0f, 3.0f, false}, {true, std::nullopt, 3.0f, false}, {true, 5.0f, 6.0f, false}};
  for (const auto& c : cases)
    EXPECT_EQ(OnboardingWater::Drowning(c.water, c.surface, c.shoulder), c.drowning)
        << c.water << " " << c.surface.value_or(-1) << " " << c.shoulder;
}

// The current track counts from 1: in twoWon, track 2 is the dry one and track 4 a water track not
// yet won.
TEST(OnboardingWater, TheLessonRunsOnAWaterTrackUntilThreeWaterTracksAreWon) {
  using Tracks = std::vector<std::pair<bool, bool>>;  // (has water, won)
  const Tracks dry{{false, false}, {false, true}, {false, false}};
  // Three tracks are won here but only two have water, so a count that took in dry wins would end
  // the lesson too early.
  const Tracks twoWon{{true, true}, {false, true}, {true, true}, {true, false}, {true, false}};
  const Tracks threeWon{{true, true}, {true, true}, {true, true}, {true, false}};
  const struct {
    // The row holds a reference, so the track lists must be named locals that outlive the table.
    const char* what;
    const Tracks& tracks;
    int32_t current;
    bool runs;
  } cases[] = {
      {"no water anywhere", dry, 2, false},
      {"a water track, two won", twoWon, 4, true},
      {"a won water track, two won", twoWon, 1, true},
      {"a dry track among water ones", twoWon, 2, false},
      {"three water tracks won", threeWon, 4, false},
      {"a track beyond the zone", twoWon, 9, false},
  };
  for (const auto& c : cases) EXPECT_EQ(OnboardingWater::IsLessonTrack(c.tracks, c.current), c.runs) << c.what;
}

}  // namespace
