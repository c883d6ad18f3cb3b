// The animator: clips posing a UI tree, scrubbing with speed 0, the four parameter kinds and exit
// times driving transitions, crossfades, events calling named methods, and end callbacks.
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine_ui/UITest.h"

using namespace engine;

namespace {

using P = AnimatedProperty;

// The name comes last here so that most bindings can leave it out, although the struct holds it
// before the curve. It matters for P::Float, where it is the key later given to GetAnimatedFloat.
// An empty path means the animator's own object.
CurveBinding Bind(std::string path, P p, AnimationCurve c, std::string name = {}) {
  return {std::move(path), p, std::move(name), std::move(c)};
}

// Curve keys are in seconds while event times are fractions of the length: in a clip of 0.5 s, a
// key at 0.5 is the end but an event at 0.5 fires after 0.25 s.
AnimationClipRef Clip(std::string name, float length, bool loop, std::vector<CurveBinding> curves = {},
                      std::vector<AnimationEvent> events = {}) {
  auto c = std::make_shared<AnimationClip>();
  c->name = std::move(name);
  c->length = length;
  c->loop = loop;
  c->curves = std::move(curves);
  c->events = std::move(events);
  return c;
}

// Accepts events named "go" and answers false to others, so the events test can tell what reached
// the component from what reached a registered method.
class Receiver : public Component, public IAnimationEventReceiver {
 public:
  std::vector<std::string> calls;
  bool OnAnimationEvent(std::string_view name, const AnimationEvent& e) override {
    if (name != "go") return false;
    calls.push_back(std::string(name) + ":" + e.stringParameter);
    return true;
  }
};

}  // namespace

TEST_F(UITest, AClipPosesTheTreeAndSpeedZeroScrubs) {
  Canvas* canvas = MakeCanvas();
  auto* root = Child(*canvas, "panel", {100, 100});
  root->gameObject().AddComponent<CanvasGroup>();
  auto* bar = Child(*root, "bar", {100, 10});
  auto* img = bar->gameObject().AddComponent<Image>();
  // The object's name is what the "camera" binding path looks up among the animator's children, so
  // the two strings must match.
  auto camGo = CreateUIObject("camera", root);
  auto* cam = camGo->AddComponent<Camera>();
  auto ctrl = std::make_shared<AnimatorController>();
  // Idle has no clip, which a state is allowed. In Show, the last binding names a path that is not
  // in the tree; posing has to pass over it and still apply the others.
  ctrl->states = {{"Idle", nullptr},
                  {"Show", Clip("Show", 2, false,
                                {Bind("", P::AnchoredPositionY, AnimationCurve::Linear({{0, -100}, {2, 100}})),
                                 Bind("", P::Alpha, AnimationCurve::Linear({{0, 0}, {1, 1}})),
                                 Bind("bar", P::ColorG, AnimationCurve::Linear({{0, 1}, {2, 0}})),
                                 Bind("bar", P::FillAmount, AnimationCurve::Linear({{0, 0}, {2, 1}})),
                                 Bind("bar", P::LocalScaleX, AnimationCurve::EaseInOut(0, 1, 2, 3)),
                                 Bind("bar", P::LocalRotationZ, AnimationCurve::Linear({{0, 0}, {2, 90}})),
                                 Bind("camera", P::FieldOfView, AnimationCurve::Linear({{0, 40}, {2, 80}})),
                                 Bind("", P::Float, AnimationCurve::Linear({{0, 0}, {2, 10}}), "glow"),
                                 Bind("missing/child", P::LocalPositionX, AnimationCurve::Constant(0, 2, 5))})}};
  auto* anim = root->gameObject().AddComponent<Animator>();
  anim->SetController(ctrl);
  anim->speed = 0;
  // The start is a fraction of the clip: 0.5 of 2 s is the pose at 1 s. The check that follows
  // runs before any frame is stepped, so Play itself must pose the tree.
  anim->Play("Show", 0.5f);
  // Takes seconds into the clip and works out the linear curves by hand. At t = 1: y 0, alpha 1,
  // green 0.5, fill 0.5, rotation 45, field of view 60, glow 5. The eased scale is left out
  // because it follows no straight line.
  auto check = [&](float t) {
    SCOPED_TRACE(t);
    EXPECT_NEAR(root->anchoredPosition().y, -100 + 100 * t, 1e-3f);
    // The alpha curve ends at 1 s although the clip lasts 2, so past its last key the value holds
    // at 1.
    EXPECT_NEAR(root->GetComponent<CanvasGroup>()->alpha, std::min(t, 1.0f), 1e-4f);
    EXPECT_NEAR(img->color.g, 1 - t / 2, 1e-4f);
    EXPECT_NEAR(img->fillAmount, t / 2, 1e-4f);
    EXPECT_NEAR(bar->localEulerAngles().z, 45 * t, 0.01f);
    EXPECT_NEAR(cam->fieldOfView, 40 + 20 * t, 1e-3f);
    EXPECT_NEAR(anim->GetAnimatedFloat("glow"), 5 * t, 1e-4f);
  };
  check(1.0f);
  EXPECT_NEAR(bar->localScale().x, 2, 1e-4f) << "eased, at the middle";
  Engine::StepFrames(30);
  check(1.0f);
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-6f) << "held by speed 0";
  anim->Play("Show", 0.25f);
  check(0.5f);
  // A straight line from 1 to 3 would stand at exactly 1.5 a quarter of the way through.
  EXPECT_LT(bar->localScale().x, 1.5f) << "easing is slow at the start";
  anim->speed = 1;
  // From 0.5 s, 30 frames at normal speed bring the clip to 1 s, the same pose as the first check.
  Engine::StepFrames(30);  // half a second on
  check(1.0f);
  anim->Play("Nowhere");
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "Show") << "an unknown state is ignored";
}

TEST_F(UITest, ParametersAndExitTimesDriveTransitions) {
  auto go = CreateUIObject("button");
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->parameters = {{"selected", AnimatorParameterType::Bool},
                      {"Trigger", AnimatorParameterType::Trigger},
                      {"speed", AnimatorParameterType::Float},
                      {"lap", AnimatorParameterType::Int}};
  using M = AnimatorCondition::Mode;
  ctrl->states = {{"Idle", Clip("Idle", 1, true)},       {"Selected", Clip("Selected", 1, true)},
                  {"Flash", Clip("Flash", 0.5f, false)}, {"Fast", Clip("Fast", 1, true)},
                  {"LastLap", Clip("LastLap", 1, true)}, {"Pulse", Clip("Pulse", 1, true)}};
  // A row gives the source, the target, the conditions, whether there is an exit time, and that
  // time as a fraction of the clip. An empty source means any state. Speed switches on above 30
  // and off below 10, so values in between keep the current state.
  ctrl->transitions = {
      {"Idle", "Selected", {{"selected", M::If}}},   {"Selected", "Idle", {{"selected", M::IfNot}}},
      {"", "Flash", {{"Trigger", M::If}}},           {"Flash", "Idle", {}, true, 1.0f},
      {"Idle", "Fast", {{"speed", M::Greater, 30}}}, {"Fast", "Idle", {{"speed", M::Less, 10}}},
      {"Idle", "LastLap", {{"lap", M::Equals, 3}}},  {"LastLap", "Pulse", {}, true, 0.5f},
  };
  auto* anim = go->AddComponent<Animator>();
  anim->SetController(ctrl);
  auto state = [&] { return anim->GetCurrentAnimatorStateInfo().name; };
  struct Step {
    const char* what;
    std::function<void()> act;
    int frames;
    const char* want;
  };
  // The steps share one animator, so each begins where the one before it ended and the order
  // matters. Flash lasts 0.5 s, which is 30 frames. LastLap leaves at half of its 1 s clip: about
  // 20 frames in it is still there, and 15 more take it past 30.
  const Step steps[] = {
      {"starts in the first state", [] {}, 1, "Idle"},
      {"bool on", [&] { anim->SetBool("selected", true); }, 1, "Selected"},
      {"bool off", [&] { anim->SetBool("selected", false); }, 1, "Idle"},
      {"trigger from any state", [&] { anim->SetTrigger("Trigger"); }, 1, "Flash"},
      {"the trigger is used up", [] {}, 1, "Flash"},
      {"the end of a clip that does not loop", [] {}, 30, "Idle"},
      {"float below the threshold", [&] { anim->SetFloat("speed", 30); }, 1, "Idle"},
      {"float above", [&] { anim->SetFloat("speed", 31); }, 1, "Fast"},
      {"float back down", [&] { anim->SetFloat("speed", 5); }, 1, "Idle"},
      {"int not equal", [&] { anim->SetInteger("lap", 2); }, 1, "Idle"},
      {"int equal", [&] { anim->SetInteger("lap", 3); }, 1, "LastLap"},
      {"before the exit time of a loop", [] {}, 20, "LastLap"},
      {"past it", [] {}, 15, "Pulse"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    Engine::StepFrames(s.frames);
    EXPECT_EQ(state(), s.want);
  }
  // A trigger can be read like a bool, and taking the transition has cleared it.
  EXPECT_FALSE(anim->GetBool("Trigger"));
  // The transition to Flash is open from any state, Pulse included, so staying in Pulse shows that
  // the reset took effect before the next step.
  anim->SetTrigger("Trigger");
  anim->ResetTrigger("Trigger");
  Engine::StepFrame();
  EXPECT_EQ(state(), "Pulse") << "a reset trigger does nothing";
}

TEST_F(UITest, ACrossfadeBlendsTheTwoStatesOverItsDuration) {
  auto go = CreateUIObject("panel");
  auto* rt = AsRect(*go);
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->states = {
      {"Low", Clip("Low", 1, true, {Bind("", P::AnchoredPositionX, AnimationCurve::Constant(0, 1, 0))})},
      {"High", Clip("High", 1, true, {Bind("", P::AnchoredPositionX, AnimationCurve::Constant(0, 1, 100))})}};
  auto* anim = go->AddComponent<Animator>();
  anim->SetController(ctrl);
  anim->CrossFade("High", 0.5f);
  // Step advances this animator alone by an exact time. Halfway through the 0.5 fade the weights
  // are equal: 0.5 * 0 + 0.5 * 100 = 50. A further 0.3 passes the end, leaving High alone.
  anim->Step(0.25f);
  EXPECT_TRUE(anim->IsInTransition());
  EXPECT_NEAR(rt->anchoredPosition().x, 50, 1e-3f);
  anim->Step(0.3f);
  EXPECT_FALSE(anim->IsInTransition());
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "High");
  EXPECT_NEAR(rt->anchoredPosition().x, 100, 1e-3f);
}

TEST_F(UITest, EventsCallNamedMethodsAndEndsCallBack) {
  auto go = CreateUIObject("toast");
  auto* receiver = go->AddComponent<Receiver>();
  auto ctrl = std::make_shared<AnimatorController>();
  // Normalised times: the warning lasts half a second, the spin a fifth.
  AnimationEvent start{0, "go", 0, 0, "start"}, mid{0.5f, "ShowFlashText", 2.5f, 7, "mid"},
      end{1.0f, "go", 0, 0, "end"}, tick{0.5f, "tick", 0, 0, ""};
  // The first state has no clip, so no event fires before Play. In ShowWarning the three events
  // fall at 0, 0.25 and 0.5 s.
  ctrl->states = {{"Idle", nullptr},
                  {"ShowWarning", Clip("ShowWarning", 0.5f, false, {}, {start, mid, end})},
                  {"Spin", Clip("Spin", 0.2f, true, {}, {tick})}};
  auto* anim = go->AddComponent<Animator>();
  anim->SetController(ctrl);
  std::vector<std::string> calls;
  anim->RegisterMethod("ShowFlashText", [&](const AnimationEvent& e) {
    calls.push_back("flash " + std::to_string(e.intParameter) + " " + e.stringParameter);
  });
  anim->RegisterMethod("tick", [&](const AnimationEvent&) { calls.push_back("tick"); });
  std::vector<std::string> ended;
  // This listener hears of any state that ends, by name, whereas the callback given to Play
  // belongs to that one call. Both must run once for ShowWarning.
  anim->onStateEnd.AddListener([&](const std::string& s) { ended.push_back(s); });
  int callbacks = 0;
  anim->Play("ShowWarning", 0, [&] { ++callbacks; });
  // 20 frames are a third of a second: past the event at 0.25 s, short of the end. The event at
  // time 0 must have fired too, although playback starts exactly on it.
  Engine::StepFrames(20);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"go:start"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"flash 7 mid"}));
  EXPECT_EQ(callbacks, 0);
  Engine::StepFrames(30);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"go:start", "go:end"}));
  EXPECT_EQ(callbacks, 1) << "once, at the end";
  EXPECT_EQ(ended, (std::vector<std::string>{"ShowWarning"}));
  // A loop fires its events every time round, even several in one long step.
  calls.clear();
  anim->Play("Spin");
  // Spin ticks at 0.1 s of each 0.2 s round. The first step reaches 0.15 and gives one tick; the
  // second reaches 0.75 and crosses 0.3, 0.5 and 0.7, three more.
  anim->Step(0.15f);
  anim->Step(0.6f);
  EXPECT_EQ(calls, (std::vector<std::string>{"tick", "tick", "tick", "tick"}));
  EXPECT_EQ(ended.size(), 1u) << "loops do not end";
  // An end callback may start another state.
  anim->Play("ShowWarning", 0.9f, [&] { anim->Play("Spin"); });
  // Playback starts at 0.45 s of 0.5, so this step runs over the end. The state chosen inside the
  // callback must survive the rest of the step that called it.
  anim->Step(0.1f);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "Spin");
}
