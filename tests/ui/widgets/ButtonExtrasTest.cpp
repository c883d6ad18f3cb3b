// The long press that reveals a list item's options, the notification mark, and the idle
// attention animation's triggers.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Animator.h"
#include "foundation/util/SharedRandom.h"
#include "ui/widgets/ButtonExtras.h"
#include "ui/widgets/WidgetTest.h"

// Drives three small button helpers through real input and frame steps and reads back which
// objects are active. The option clicker and the notification button act on a child object handed
// to them after they are added, so each test wires that child before the first frame runs the
// component. The announcement animation instead picks triggers by itself, and its test watches the
// animator's state from outside, frame by frame.
TEST_F(WidgetTest, ALongPressRevealsTheOptionsAfterOneSecond) {
  auto* rt = Child("item", {400, 100});
  rt->gameObject().AddComponent<engine::Image>();
  auto* options = &Child("options", {100, 100}, {0, 0}, rt)->gameObject();
  auto* clicker = rt->gameObject().AddComponent<ListItemOptionClicker>();
  clicker->optionsNode = options;
  engine::Engine::StepFrame();
  EXPECT_FALSE(options->activeSelf()) << "hidden when created";
  struct Case {
    float held;
    bool shown;
  } cases[] = {{0.9f, false}, {1.0f, true}, {2.5f, true}, {0.2f, false}};
  // The order matters: 2.5 s leaves the options shown, so the 0.2 s press after it proves that
  // pressing alone hides them again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    Down(0, center);
    EXPECT_FALSE(options->activeSelf()) << "a press hides what the last one revealed";
    Seconds(c.held);
    EXPECT_EQ(options->activeSelf(), c.shown) << "while the finger is still down";
    Up(0, center);
    // The wait is longer than the one second threshold, so a count still running after the release
    // would show up. Held for 0.9 s and then left for 1.5 s, it would have reached 2.4 s and
    // revealed the options.
    Seconds(1.5f);
    EXPECT_EQ(options->activeSelf(), c.shown) << "after the release";
  }
}

TEST_F(WidgetTest, TheNotificationMarkIsHiddenUntilSet) {
  auto* rt = Child("bell", {100, 100});
  auto* mark = &Child("mark", {20, 20}, {0, 0}, rt)->gameObject();
  auto* bell = rt->gameObject().AddComponent<NotificationCenterButton>();
  bell->notificationMarkNode = mark;
  engine::Engine::StepFrame();
  EXPECT_FALSE(mark->activeSelf());
  bell->SetNotificationMark(true);
  engine::Engine::StepFrame();
  EXPECT_TRUE(mark->activeSelf());
  bell->SetNotificationMark(false);
  EXPECT_FALSE(mark->activeSelf());
}

TEST_F(WidgetTest, AMarkSetBeforeTheButtonWakesStaysShown) {
  auto* rt = Child("bell", {100, 100});
  auto* mark = &Child("mark", {20, 20}, {0, 0}, rt)->gameObject();
  // The object is switched off before the button is added, so the button wakes only at
  // SetActive(true), after the mark has been set. Waking must not overwrite that earlier choice
  // with the hidden default.
  rt->gameObject().SetActive(false);
  auto* bell = rt->gameObject().AddComponent<NotificationCenterButton>();
  bell->notificationMarkNode = mark;
  bell->SetNotificationMark(true);
  rt->gameObject().SetActive(true);
  engine::Engine::StepFrame();
  EXPECT_TRUE(mark->activeSelf());
}

TEST_F(WidgetTest, TheAnnouncementAnimationSwitchesTriggersUntilDeactivated) {
  ZarnothUtils::SharedRandomScope seeded(7);
  auto* rt = Child("announcement", {100, 100});
  auto* animator = rt->gameObject().AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->states.push_back({"Idle", nullptr, 1});
  controller->states.push_back({"Wiggle", nullptr, 1});
  controller->states.push_back({"Pulse", nullptr, 1});
  controller->parameters.push_back({"wiggle", engine::AnimatorParameterType::Trigger, 0});
  controller->parameters.push_back({"pulse", engine::AnimatorParameterType::Trigger, 0});
  // No transition leads back to Idle, so once the first trigger has fired the animator moves only
  // between Wiggle and Pulse.
  controller->transitions.push_back({"", "Wiggle", {{"wiggle"}}, false, 1, 0, true});
  controller->transitions.push_back({"", "Pulse", {{"pulse"}}, false, 1, 0, true});
  animator->SetController(controller);
  auto* anim = rt->gameObject().AddComponent<AnnouncementButtonAnimations>();
  EXPECT_EQ(anim->animator, animator);
  // The states the animator entered, one a frame.
  std::vector<std::string> played;
  std::string last = "Idle";
  anim->Activate();
  EXPECT_TRUE(anim->isRunning());
  EXPECT_TRUE(anim->previousTrigger() == "wiggle" || anim->previousTrigger() == "pulse");
  for (int frame = 0; frame < 60 * 40; ++frame) {
    engine::Engine::StepFrame();
    const std::string now = animator->GetCurrentAnimatorStateInfo().name;
    // Only a change of name is recorded. The same trigger twice in a row adds nothing, which is
    // why the lower bound below is far under the number of triggers.
    if (now != last) played.push_back(now);
    last = now;
  }
  // One trigger every 1.5 to 3 seconds: 40 s gives 14 to 27, two in three of them switching
  // kinds; both kinds come up.
  EXPECT_GE(played.size(), 3u);
  EXPECT_LE(played.size(), 27u);
  EXPECT_NE(std::find(played.begin(), played.end(), "Wiggle"), played.end());
  EXPECT_NE(std::find(played.begin(), played.end(), "Pulse"), played.end());
  anim->Deactivate();
  // Slightly more than the longest wait of 3 s, so whatever wait was pending at Deactivate has
  // surely ended.
  Seconds(3.1f);
  EXPECT_FALSE(anim->isRunning()) << "ends at its next wake-up";
  anim->Activate();
  EXPECT_TRUE(anim->isRunning()) << "and starts again";
}
