// Component life cycle: callback order from add to destroy, activation, end-of-frame
// destruction and handles, late starts, exceptions in callbacks, pause and quit.
#include <functional>
#include <stdexcept>

#include "EngineTest.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/Resources.h"

using namespace engine;
using Lines = std::vector<std::string>;

TEST_F(EngineTest, CallbacksRunInOrderFromAddToDestroy) {
  Lines log;
  auto go = GameObject::Create("a");
  go->AddComponent<Recorder>(&log, "a");
  // Both callbacks have run by the time AddComponent returns; no frame is needed.
  EXPECT_EQ(log, (Lines{"a.Awake", "a.OnEnable"}));

  log.clear();
  Engine::StepFrame();
  // Start comes once, ahead of the first FixedUpdate, and is missing from the second frame below.
  EXPECT_EQ(log, (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));

  log.clear();
  Engine::StepFrame();
  EXPECT_EQ(log, (Lines{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));

  log.clear();
  Destroy(go);
  // The handle goes dead inside Destroy, although the object still has its last callbacks to run.
  EXPECT_FALSE(go.IsAlive());
  EXPECT_TRUE(log.empty()) << "OnDisable/OnDestroy wait for the end of the frame";
  Engine::StepFrame();
  EXPECT_EQ(log, (Lines{"a.OnDisable", "a.OnDestroy"})) << "no Update after Destroy";
}

TEST_F(EngineTest, DestroyedInUpdateIsGoneAtOnceAndFreedAtEndOfFrame) {
  Lines log;
  bool freed = false;
  auto victim = GameObject::Create("victim");
  Handle<Probe> victimProbe = victim->AddComponent<Probe>();
  victimProbe->freed = &freed;
  victim->AddComponent<Recorder>(&log, "v");

  auto killer = GameObject::Create("killer");
  // Both flags start at the failing value, so the test also fails if the killer's hook never runs.
  bool sawAliveAfterDestroy = true, freedInFrame = true;
  killer->AddComponent<Probe>()->update = [&](Probe&) {
    if (!victim) return;
    Destroy(victim);
    // Read inside the hook, straight after Destroy: the handles to the object and to its component
    // must both be dead while the memory is still there.
    sawAliveAfterDestroy = victim.IsAlive() || victimProbe.IsAlive();
    freedInFrame = freed;
  };
  // The killer updates after the victim (creation order), so the victim has had this frame's
  // Update; its LateUpdate must not run any more.
  Engine::StepFrame();
  EXPECT_FALSE(sawAliveAfterDestroy);
  EXPECT_FALSE(freedInFrame);
  EXPECT_TRUE(freed);
  // Lookup by name no longer finds the object either.
  EXPECT_EQ(GameObject::Find("victim"), nullptr);
  EXPECT_EQ(log,
            (Lines{"v.Awake", "v.OnEnable", "v.Start", "v.FixedUpdate", "v.Update", "v.OnDisable", "v.OnDestroy"}));
}

TEST_F(EngineTest, DestroyingAParentTakesItsChildrenAlong) {
  Lines log;
  auto parent = GameObject::Create("parent");
  auto child = GameObject::Create("child");
  child->transform().SetParent(&parent->transform());
  child->AddComponent<Recorder>(&log, "c");
  Engine::StepFrame();
  Destroy(parent);
  // The child was never passed to Destroy; its handle dies with the parent's, before the frame
  // ends.
  EXPECT_FALSE(child.IsAlive());
  log.clear();
  Engine::StepFrame();
  EXPECT_EQ(log, (Lines{"c.OnDisable", "c.OnDestroy"}));
}

TEST_F(EngineTest, DestroyImmediateRunsCallbacksAndFreesInsideTheCall) {
  Lines log;
  bool freed = false;
  auto go = GameObject::Create("x");
  go->AddComponent<Recorder>(&log, "x");
  go->AddComponent<Probe>()->freed = &freed;
  // Drops the Awake and OnEnable lines. No frame has run, so Start is never called, yet OnDisable
  // and OnDestroy still come.
  log.clear();
  DestroyImmediate(go);
  EXPECT_EQ(log, (Lines{"x.OnDisable", "x.OnDestroy"}));
  EXPECT_TRUE(freed);
  EXPECT_FALSE(go.IsAlive());
}

TEST_F(EngineTest, DestroyingOneComponentKeepsTheObject) {
  auto go = GameObject::Create("x");
  Handle<Probe> p = go->AddComponent<Probe>();
  Destroy(p);
  EXPECT_FALSE(p.IsAlive());
  // The component is still in memory until the frame ends, but lookups already pass over it.
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  Engine::StepFrame();
  EXPECT_TRUE(go.IsAlive());
  EXPECT_EQ(go->GetAllComponents().size(), 1u) << "only the Transform is left";
}

TEST_F(EngineTest, HandlesTellDestroyedObjectsAndThrowOnUse) {
  auto go = GameObject::Create("x");
  Probe* raw = go->AddComponent<Probe>();
  Handle<Probe> h = raw;
  // A handle converts to its base type and still compares equal. Casting back gives the same
  // pointer, while a cast to a type the object does not have gives an empty handle instead of
  // throwing.
  Handle<Component> base = h;
  EXPECT_TRUE(base == h);
  EXPECT_EQ(base.Cast<Probe>().Get(), raw);
  EXPECT_FALSE(base.Cast<Recorder>());
  Destroy(go);
  EXPECT_FALSE(h);
  EXPECT_EQ(h.Get(), nullptr);
  // The arrow checks that the target is alive before handing it out, so the throw comes before the
  // assignment, even though the memory is not freed until the frame ends.
  EXPECT_THROW(h->update = nullptr, MissingReferenceError);
  EXPECT_TRUE(base == h) << "identity survives destruction";
  Engine::StepFrame();
  // The object is now freed, so the handle has to answer without reading it.
  EXPECT_FALSE(h.IsAlive());
  Handle<Probe> empty;
  EXPECT_FALSE(empty);
}

TEST_F(EngineTest, ActivationDrivesAwakeEnableAndDisable) {
  Lines log;
  auto parent = GameObject::Create("p");
  auto go = GameObject::Create("g");
  go->transform().SetParent(&parent->transform());
  // Must come before AddComponent, which would otherwise run Awake and OnEnable at once.
  go->SetActive(false);
  go->AddComponent<Recorder>(&log, "g");
  EXPECT_TRUE(log.empty()) << "no Awake on an inactive object";
  Engine::StepFrame();
  EXPECT_TRUE(log.empty());

  go->SetActive(true);
  EXPECT_EQ(log, (Lines{"g.Awake", "g.OnEnable"}));
  log.clear();
  parent->SetActive(false);
  EXPECT_EQ(log, (Lines{"g.OnDisable"})) << "deactivating a parent disables the child";
  // The object's own switch stays on. Being active in the hierarchy also needs every parent on, so
  // the two answers differ here.
  EXPECT_TRUE(go->activeSelf());
  EXPECT_FALSE(go->activeInHierarchy());
  log.clear();
  Engine::StepFrame();
  EXPECT_TRUE(log.empty()) << "no Start or Update while inactive";

  parent->SetActive(true);
  Engine::StepFrame();
  // Awake is not repeated, since it ran at the first activation. Start was still owed because no
  // frame had run while the object was active.
  EXPECT_EQ(log, (Lines{"g.OnEnable", "g.Start", "g.FixedUpdate", "g.Update", "g.LateUpdate"}));
}

TEST_F(EngineTest, DisabledComponentStartsWhenFirstEnabled) {
  Lines log;
  auto go = GameObject::Create("g");
  Recorder* r = go->AddComponent<Recorder>(&log, "r");
  // OnEnable has already run inside AddComponent, so switching off adds OnDisable. Start waits for
  // a frame in which the component is enabled.
  r->SetEnabled(false);
  Engine::StepFrame();
  EXPECT_EQ(log, (Lines{"r.Awake", "r.OnEnable", "r.OnDisable"}));
  log.clear();
  r->SetEnabled(true);
  Engine::StepFrame();
  EXPECT_EQ(log, (Lines{"r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(EngineTest, ComponentAddedDuringUpdateStartsNextFrame) {
  Lines log;
  auto go = GameObject::Create("g");
  // The hook runs every frame; without this flag the second frame would add another recorder.
  bool added = false;
  go->AddComponent<Probe>()->update = [&](Probe& p) {
    if (added) return;
    added = true;
    p.gameObject().AddComponent<Recorder>(&log, "late");
  };
  Engine::StepFrame();
  EXPECT_EQ(log, (Lines{"late.Awake", "late.OnEnable"})) << "no Update or LateUpdate before Start";
  log.clear();
  Engine::StepFrame();
  EXPECT_EQ(log, (Lines{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST_F(EngineTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
  LogCapture logs;
  Lines log;
  int throws = 0;
  // Created first, so it throws before the good component's turn: an exception that escaped would
  // cost "good" its Update.
  GameObject::Create("bad")->AddComponent<Probe>()->update = [&](Probe&) {
    ++throws;
    throw std::runtime_error("boom");
  };
  GameObject::Create("good")->AddComponent<Recorder>(&log, "good");
  Engine::StepFrames(2);
  // Two frames give two throws: a component that throws is not switched off.
  EXPECT_EQ(throws, 2);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(std::count(log.begin(), log.end(), "good.Update"), 2);
}

TEST_F(EngineTest, PauseAndQuitReachEveryComponent) {
  Lines log;
  GameObject::Create("a")->AddComponent<Recorder>(&log, "a");
  bool quittingSeen = false;
  // Records whether the quitting state is already set when the callback arrives, not merely
  // afterwards.
  struct QuitProbe : Component {
    bool* seen;
    explicit QuitProbe(bool* s) : seen(s) {}
    void OnApplicationQuit() override { *seen = Application::isQuitting(); }
  };
  GameObject::Create("q")->AddComponent<QuitProbe>(&quittingSeen);
  Engine::StepFrame();
  log.clear();
  Engine::SetApplicationPaused(true);
  // Asking for the state already in force sends nothing, so three calls give two lines.
  Engine::SetApplicationPaused(true);
  Engine::SetApplicationPaused(false);
  EXPECT_EQ(log, (Lines{"a.Pause(true)", "a.Pause(false)"}));
  log.clear();
  Engine::Shutdown();
  // Every component hears of the quit before it is torn down, and the teardown happens inside
  // Shutdown without another frame.
  EXPECT_EQ(log, (Lines{"a.OnApplicationQuit", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_TRUE(quittingSeen);
}

TEST_F(EngineTest, InstantiatedTreeWakesOnlyWhenComplete) {
  // A component's Awake finds a sibling and a child that the factory adds after it.
  struct Needy : Component {
    bool foundSibling = false, foundChild = false;
    void Awake() override {
      foundSibling = GetComponent<Probe>() != nullptr;
      foundChild = transform().Find("child") != nullptr;
    }
  };
  Resources::Register("Test/Tree", [] {
    auto root = GameObject::Create("root");
    // Added first on purpose: outside Instantiate its Awake would run inside this call and find
    // neither the probe nor the child. Instantiate therefore has to hold Awake back until the
    // factory has returned the whole tree.
    root->AddComponent<Needy>();
    root->AddComponent<Probe>();
    GameObject::Create("child")->transform().SetParent(&root->transform());
    return root;
  });
  ASSERT_TRUE(Resources::Has("Test/Tree"));
  auto parent = GameObject::Create("holder");
  // The root has a local position of zero, so under this parent its world position must read (10,
  // 0, 0).
  parent->transform().SetPosition({10, 0, 0});
  Needy* n = Resources::Instantiate<Needy>("Test/Tree", &parent->transform());
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->foundSibling);
  EXPECT_TRUE(n->foundChild);
  EXPECT_EQ(n->transform().parent(), &parent->transform());
  EXPECT_EQ(n->transform().position(), (Vector3{10, 0, 0})) << "keeps its local placement under the parent";
  // An unknown name gives an empty result, not an exception.
  EXPECT_FALSE(Resources::Instantiate("Test/Missing"));
  Resources::Unregister("Test/Tree");
}

TEST_F(EngineTest, ReparentingUnderAnInactiveObjectDisables) {
  Lines log;
  auto hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  auto go = GameObject::Create("g");
  go->AddComponent<Recorder>(&log, "g");
  log.clear();
  // The object's own switch is untouched; moving it under an inactive parent is enough, and the
  // callback comes inside SetParent.
  go->transform().SetParent(&hidden->transform());
  EXPECT_EQ(log, (Lines{"g.OnDisable"}));
  // Without a parent only its own switch counts, so it is enabled again with no second Awake. The
  // log was not cleared, hence both lines.
  go->transform().SetParent(nullptr);
  EXPECT_EQ(log, (Lines{"g.OnDisable", "g.OnEnable"}));
}

TEST_F(EngineTest, ResetStartsFromACleanWorld) {
  Lines log;
  int resets = 0;
  int id = Engine::AddResetListener([&] { ++resets; });
  auto go = GameObject::Create("old");
  go->AddComponent<Recorder>(&log, "old");
  Time::SetTimeScale(0.5f);
  // Moves the frame, fixed step and time counters off zero, so the checks below prove that Reset
  // puts them back.
  Engine::StepFrames(5);
  Application::Quit();
  log.clear();
  Engine::Reset();
  // Reset differs from Shutdown here: the component goes without OnDisable or OnDestroy. Tests may
  // therefore leave recorders alive whose log is a local variable, since the reset in TearDown
  // will not write to it.
  EXPECT_TRUE(log.empty()) << "no callbacks into the old world";
  EXPECT_FALSE(go.IsAlive());
  EXPECT_EQ(GameObject::Find("old"), nullptr);
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::fixedStepCount(), 0);
  EXPECT_EQ(Time::timeTicks(), 0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(resets, 1);
  // The listener captures a local by reference, and TearDown resets once more after the body has
  // ended, so it must be removed before then.
  Engine::RemoveResetListener(id);
  Engine::Reset();
  EXPECT_EQ(resets, 1);
}

namespace {
// Overrides only Update; FixedUpdate and LateUpdate reach the do-nothing base.
class UpdateOnly : public Component {
 public:
  UpdateOnly(Lines* log, std::string label) : log_(log), label_(std::move(label)) {}

 protected:
  void Update() override { log_->push_back(label_ + ".Update"); }

 private:
  Lines* log_;
  std::string label_;
};
// Inherits UpdateOnly's Update and adds its own LateUpdate.
class UpdateAndLate : public UpdateOnly {
 public:
  using UpdateOnly::UpdateOnly;
  // Has to be set before the first frame, as LateUpdate uses it without a null check.
  Lines* late = nullptr;

 protected:
  void LateUpdate() override { late->push_back("late"); }
};
// Overrides nothing, so it takes up a place in the component list without adding to the log.
class Silent : public Component {};
}  // namespace

// Components that leave a phase alone are passed over from then on; those that do not keep
// getting every call, also after others before them in the list were freed and new ones came.
TEST_F(EngineTest, PhasesLeftAloneAreSkippedWithoutLosingOverrides) {
  Lines log, late;
  auto first = GameObject::Create("first");
  first->AddComponent<Silent>();
  auto a = GameObject::Create("a");
  a->AddComponent<UpdateOnly>(&log, "a");
  auto gone = GameObject::Create("gone");
  gone->AddComponent<Silent>();
  gone->AddComponent<UpdateOnly>(&log, "gone");
  auto b = GameObject::Create("b");
  b->AddComponent<Silent>();
  // The only LateUpdate override among these components: three frames must give three entries,
  // even though its neighbours leave that phase alone.
  b->AddComponent<UpdateAndLate>(&log, "b")->late = &late;
  Engine::StepFrames(3);
  EXPECT_EQ(log, (Lines{"a.Update", "gone.Update", "b.Update", "a.Update", "gone.Update", "b.Update", "a.Update",
                        "gone.Update", "b.Update"}));
  EXPECT_EQ(late.size(), 3u);

  // Freed at the end of this frame: the list shrinks in front of b.
  log.clear();
  late.clear();
  // Both are dead before the frame starts, so "gone" gets no further Update. They sit ahead of a
  // and b in the list, so freeing them shifts the places of those that remain.
  Destroy(first);
  Destroy(gone);
  Engine::StepFrame();
  auto c = GameObject::Create("c");
  c->AddComponent<UpdateOnly>(&log, "c");
  Engine::StepFrames(2);
  // One frame with a and b, then two with c at the end: 2 + 3 + 3 = 8 lines. Over the same three
  // frames b adds three late entries.
  EXPECT_EQ(log,
            (Lines{"a.Update", "b.Update", "a.Update", "b.Update", "c.Update", "a.Update", "b.Update", "c.Update"}));
  EXPECT_EQ(late.size(), 3u);
}

namespace {
// Switches another component on or off in its Update.
class Switcher : public Component {
 public:
  std::function<void()> action;

 protected:
  void Update() override {
    // Calling an empty std::function throws, and most cases leave this one empty.
    if (action) action();
  }
};
}  // namespace

// A component switched off is passed over until it is switched on again, then called in its
// place in the list: switched by its object or by itself, freed neighbours renumbering the list
// meanwhile, switched on by one called before it in the same pass, or enabled before its Start.
TEST_F(EngineTest, SwitchedOffComponentsAreCalledAgainInTheirPlace) {
  Lines log;
  // Created first, so its Update runs ahead of the others and can switch them before their turn in
  // the same pass.
  auto* switcher = GameObject::Create("switcher")->AddComponent<Switcher>();
  auto gone = GameObject::Create("gone");
  gone->AddComponent<Silent>();
  auto a = GameObject::Create("a");
  auto* ua = a->AddComponent<UpdateOnly>(&log, "a");
  auto b = GameObject::Create("b");
  b->AddComponent<UpdateOnly>(&log, "b");
  auto late = GameObject::Create("late");
  auto* ul = late->AddComponent<UpdateOnly>(&log, "late");
  ul->SetEnabled(false);  // never started
  Engine::StepFrame();
  EXPECT_EQ(log, (Lines{"a.Update", "b.Update"}));

  struct Case {
    const char* what;
    std::function<void()> before;  // between frames
    std::function<void()> during;  // in the switcher's Update, ahead of the others
    Lines expected;                // over two frames
  };
  // The cases build on each other and their order matters. The object a goes off in the first,
  // stays off while "gone" is freed in front of it, and returns in the third in its place before
  // b. Then the component itself is switched off, on from within the pass, and off again, which is
  // why a is absent from the last case.
  const Case cases[] = {
      {"object off", [&] { a->SetActive(false); }, nullptr, {"b.Update", "b.Update"}},
      {"its neighbour freed while off", [&] { Destroy(gone); }, nullptr, {"b.Update", "b.Update"}},
      {"object on again", [&] { a->SetActive(true); }, nullptr, {"a.Update", "b.Update", "a.Update", "b.Update"}},
      {"itself off", [&] { ua->SetEnabled(false); }, nullptr, {"b.Update", "b.Update"}},
      {"on again within the pass",
       nullptr,
       [&] { ua->SetEnabled(true); },
       {"a.Update", "b.Update", "a.Update", "b.Update"}},
      {"off within the pass", nullptr, [&] { ua->SetEnabled(false); }, {"b.Update", "b.Update"}},
      {"started late", [&] { ul->SetEnabled(true); }, nullptr, {"b.Update", "late.Update", "b.Update", "late.Update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    if (c.before) c.before();
    switcher->action = c.during;
    // Two frames show that a switch takes effect in the first and still holds in the second. The
    // `during` action runs in both; its repeat asks for the state already set and changes nothing.
    Engine::StepFrames(2);
    switcher->action = nullptr;
    EXPECT_EQ(log, c.expected);
  }
}
