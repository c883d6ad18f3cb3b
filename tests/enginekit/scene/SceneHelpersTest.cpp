// Scene object helpers: delayed actions on a component, hierarchy helpers, conversions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "foundation/scene/AnimationEventDispatcher.h"
#include "foundation/scene/ObjectExt.h"
#include "foundation/scene/PrimitiveExt.h"
#include "enginekit/scene/ResetTransformButKeepChildrenInWorld.h"
#include "foundation/scene/SceneBehaviourExt.h"
#include "enginekit/scene/SceneObjectExt.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Exercises the helpers that work on scene objects: actions delayed on a component, layers and
// hierarchy, placement, and value conversions. Time moves only when a test steps the engine, so
// the delays can be checked as exact frame counts through FramesUntil(). The fixture resets the
// engine around each test because objects, clock and frames belong to the engine and not to the
// test. The PrimitiveExt tests at the end need no scene and run without the fixture.
class Probe : public engine::Component {};
// A second component type that is never created, so type checks have something to answer no to.
class OtherProbe : public engine::Component {};

class SceneHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }

  // The local handle ends with this call while the tests go on using the returned pointer: it is
  // the engine that keeps the object alive.
  static Probe* MakeProbe(const std::string& name = "probe") {
    auto go = engine::GameObject::Create(name);
    return go->AddComponent<Probe>();
  }
  // Frames stepped until ran turns true (0: inside the call), or -1.
  static int FramesUntil(const bool& ran, int maxFrames = 200) {
    // Looked at before any frame is stepped, which tells an action run inside the call from one
    // run in the first frame.
    if (ran) return 0;
    for (int i = 1; i <= maxFrames; ++i) {
      engine::Engine::StepFrame();
      if (ran) return i;
    }
    return -1;
  }
};

TEST_F(SceneHelpersTest, InvokeAfterFrames) {
  struct Case {
    int frames;
    int expected;
  };
  // Zero and negative counts run the action inside the call, while 1 and 3 wait exactly that many
  // frames.
  for (const Case c : {Case{0, 0}, Case{-2, 0}, Case{1, 1}, Case{3, 3}}) {
    SCOPED_TRACE(c.frames);
    bool ran = false;
    SceneBehaviourExt::InvokeAfterFrames(
        *MakeProbe(), [&] { ran = true; }, c.frames);
    EXPECT_EQ(FramesUntil(ran), c.expected);
  }
}

TEST_F(SceneHelpersTest, InvokeAfterTimeUsesGameTime) {
  struct Case {
    float seconds;
    float timeScale;
    int expected;
  };
  // A step is a sixtieth of a second, so 0.5 seconds take 30 frames. At half speed game time needs
  // 60 frames for the same half second.
  for (const Case c : {Case{0.0f, 1.0f, 0}, Case{-1.0f, 1.0f, 0}, Case{0.5f, 1.0f, 30}, Case{0.5f, 0.5f, 60}}) {
    SCOPED_TRACE(c.seconds);
    engine::Time::SetTimeScale(c.timeScale);
    bool ran = false;
    SceneBehaviourExt::InvokeAfterTime(
        *MakeProbe(), [&] { ran = true; }, c.seconds);
    EXPECT_EQ(FramesUntil(ran), c.expected);
  }
}

TEST_F(SceneHelpersTest, InvokeWhenTestsOncePerFrame) {
  bool ran = false;
  SceneBehaviourExt::InvokeWhen(
      *MakeProbe(), [&] { ran = true; }, [] { return true; });
  EXPECT_TRUE(ran);  // already true: inside the call

  ran = false;
  int tests = 0;
  // The condition is tested once inside the call and once in each frame after it. The fourth test
  // is the first to pass, so the action runs in frame 3.
  SceneBehaviourExt::InvokeWhen(
      *MakeProbe(), [&] { ran = true; }, [&] { return ++tests >= 4; });
  EXPECT_EQ(FramesUntil(ran), 3);
  EXPECT_EQ(tests, 4);
}

// The waiting routine belongs to the component: when it goes first, nothing runs.
TEST_F(SceneHelpersTest, DelayedActionsStopWithTheirOwner) {
  struct Case {
    const char* name;
    std::function<void(Probe*)> end;
  };
  const std::vector<Case> cases = {
      {"object destroyed", [](Probe* p) { engine::Destroy(&p->gameObject()); }},
      {"component disabled", [](Probe* p) { p->SetEnabled(false); }},
      {"object deactivated", [](Probe* p) { p->gameObject().SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int runs = 0;
    Probe* owner = MakeProbe();
    SceneBehaviourExt::InvokeAfterFrames(
        *owner, [&] { ++runs; }, 5);
    SceneBehaviourExt::InvokeAfterTime(
        *owner, [&] { ++runs; }, 0.2f);
    const int64_t start = engine::Time::frameCount();
    // The start frame is copied into the condition, which turns true 21 frames later. That is the
    // longest of the three waits; the others take 5 frames and 0.2 seconds, about 12 frames.
    SceneBehaviourExt::InvokeWhen(
        *owner, [&] { ++runs; }, [start] { return engine::Time::frameCount() > start + 20; });
    // Two frames start the waits without ending any of them. The 40 frames after the owner is gone
    // are more than each of them would have needed.
    engine::Engine::StepFrames(2);
    c.end(owner);
    engine::Engine::StepFrames(40);
    EXPECT_EQ(runs, 0);
  }
}

TEST_F(SceneHelpersTest, IsInLayerMask) {
  struct Case {
    int layer;
    int mask;
    bool expected;
  };
  // The layer counts modulo 32, so 37 acts as 5 and matches the mask 32. Layer 31 never matches,
  // not even in a mask with all bits set: its bit is the sign bit, so the masked value is negative
  // and not above zero. Layer 30 with the same mask does match.
  for (const Case c : {Case{0, 1, true}, Case{0, 2, false}, Case{5, 32, true}, Case{37, 32, true}, Case{31, -1, false},
                       Case{31, INT_MIN, false}, Case{31, INT_MAX, false}, Case{30, -1, true}}) {
    SCOPED_TRACE(testing::Message() << "layer " << c.layer << " mask " << c.mask);
    auto go = engine::GameObject::Create("o");
    go->layer = c.layer;
    EXPECT_EQ(SceneObjectExt::IsInLayerMask(*go, c.mask), c.expected);
  }
}

TEST_F(SceneHelpersTest, HierarchyHelpers) {
  auto root = engine::GameObject::Create("Root");
  auto mid = engine::GameObject::Create("Mid");
  auto leaf = engine::GameObject::Create("Leaf");
  mid->transform().SetParent(&root->transform());
  leaf->transform().SetParent(&mid->transform());
  EXPECT_EQ(SceneObjectExt::GetFullPathInHierarchy(*root), "Root");
  EXPECT_EQ(SceneObjectExt::GetFullPathInHierarchy(*leaf), "Root/Mid/Leaf");

  SceneObjectExt::SetLayer(*root, 4, false);
  EXPECT_EQ(root->layer, 4);
  EXPECT_EQ(leaf->layer, 0);
  // Without the last argument the layer goes down the whole tree, to the grandchild as well. With
  // false, above, it stays on the object itself.
  SceneObjectExt::SetLayer(*root, 9);
  EXPECT_EQ(mid->layer, 9);
  EXPECT_EQ(leaf->layer, 9);

  Probe* added = SceneObjectExt::GetOrAddComponent<Probe>(*mid);
  EXPECT_EQ(SceneObjectExt::GetOrAddComponent<Probe>(*mid), added);
  EXPECT_EQ(mid->GetComponents<Probe>().size(), 1u);
}

TEST_F(SceneHelpersTest, DestroyChildren) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate);
    auto parent = engine::GameObject::Create("parent");
    // Handles and not plain pointers, because they can still be asked about an object after it has
    // been destroyed.
    std::vector<engine::Handle<engine::GameObject>> children;
    for (int i = 0; i < 3; ++i) {
      children.push_back(engine::GameObject::Create("child"));
      children.back()->transform().SetParent(&parent->transform());
    }
    SceneObjectExt::DestroyChildren(*parent, immediate);
    // A normal destroy leaves the children linked until the frame ends, so the count is still 3
    // although their handles are already dead. The immediate one unlinks them at once.
    EXPECT_EQ(parent->transform().childCount(), immediate ? 0 : 3);
    for (const auto& child : children) EXPECT_FALSE(child.IsAlive());
    engine::Engine::StepFrame();
    EXPECT_EQ(parent->transform().childCount(), 0);
    EXPECT_TRUE(parent.IsAlive());
  }
}

TEST_F(SceneHelpersTest, PlacementHelpers) {
  auto a = engine::GameObject::Create("a");
  auto parent = engine::GameObject::Create("parent");
  auto b = engine::GameObject::Create("b");
  b->transform().SetParent(&parent->transform());
  parent->transform().SetLocalPosition({10, 0, 0});
  // The parent is moved and turned so that world and local values differ. Copying the position (1,
  // 2, 3) as a local one would put the object at (8, 1, 3) in the world.
  parent->transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
  a->transform().SetPosition({1, 2, 3});
  a->transform().SetRotation(engine::Quaternion::Euler(0, 0, 30));
  a->transform().SetLocalScale({2, 2, 2});

  TransformExt::CopyWorldTransform(b->transform(), a->transform());
  const engine::Vector3 p = b->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(engine::Quaternion::Angle(b->transform().rotation(), a->transform().rotation()), 0, 1e-2);
  // Only position and rotation are copied: the source is scaled by 2 and the target keeps its own
  // scale of 1.
  EXPECT_EQ(b->transform().localScale(), engine::Vector3::one());

  TransformExt::Reset(a->transform());
  EXPECT_EQ(a->transform().localPosition(), engine::Vector3::zero());
  EXPECT_EQ(a->transform().localRotation(), engine::Quaternion::identity());
  EXPECT_EQ(a->transform().localScale(), engine::Vector3::one());
}

TEST_F(SceneHelpersTest, ResetTransformButKeepChildrenInWorld) {
  auto parent = engine::GameObject::Create("parent");
  auto self = engine::GameObject::Create("self");
  auto child = engine::GameObject::Create("child");
  self->transform().SetParent(&parent->transform());
  child->transform().SetParent(&self->transform());
  parent->transform().SetLocalPosition({1, 0, 0});
  self->transform().SetLocalPosition({5, 5, 0});
  self->transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 45));
  self->transform().SetLocalScale({2, 2, 1});
  child->transform().SetLocalPosition({1, 1, 0});
  // The child's (1, 1) is doubled to (2, 2), turned by 45 degrees to (0, 2.83), and moved by (5,
  // 5) and (1, 0), which gives about (6, 7.83). It has to be found there again after its parent's
  // transform is reset.
  const engine::Vector3 before = child->transform().position();

  self->AddComponent<ZarnothUtils::ResetTransformButKeepChildrenInWorld>();
  engine::Engine::StepFrame();  // Start runs on the next frame
  EXPECT_EQ(self->transform().localPosition(), engine::Vector3::zero());
  EXPECT_EQ(self->transform().localScale(), engine::Vector3::one());
  // The child has to hang on the same object still; keeping its place by leaving it detached would
  // not do.
  ASSERT_EQ(child->transform().parent(), &self->transform());
  const engine::Vector3 after = child->transform().position();
  EXPECT_NEAR(after.x, before.x, 1e-4);
  EXPECT_NEAR(after.y, before.y, 1e-4);
  // The component does its work once and then removes itself from the object.
  EXPECT_EQ(self->GetComponent<ZarnothUtils::ResetTransformButKeepChildrenInWorld>(), nullptr);
}

TEST_F(SceneHelpersTest, AnimationEventDispatcher) {
  auto go = engine::GameObject::Create("animated");
  auto* dispatcher = go->AddComponent<AnimationEventDispatcher>();
  std::vector<std::string> calls;
  // The position in the outer list is the event's id. Its inner list holds the actions, which run
  // in order, so event 0 calls two of them.
  dispatcher->eventList = {{[&] { calls.push_back("0a"); }, [&] { calls.push_back("0b"); }},
                           {[&] { calls.push_back("1"); }}};
  LogCapture log;
  dispatcher->CallEvent(0);
  dispatcher->CallEvent(1);
  // Ids past the end and below zero call nothing and leave a warning that names the id.
  dispatcher->CallEvent(2);
  dispatcher->CallEvent(-1);
  EXPECT_EQ(calls, (std::vector<std::string>{"0a", "0b", "1"}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "There is no event with id 2"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "There is no event with id -1"));
}

TEST_F(SceneHelpersTest, ObjectTests) {
  Probe* probe = MakeProbe();
  // The pointer's declared type is the base class, so the checks below have to go by the object's
  // real type.
  engine::Component* asComponent = probe;
  EXPECT_TRUE(ObjectExt::Is<Probe>(asComponent));
  EXPECT_FALSE(ObjectExt::Is<OtherProbe>(asComponent));
  EXPECT_TRUE(ObjectExt::IsNot<OtherProbe>(asComponent));
  EXPECT_FALSE(ObjectExt::Is<Probe>(static_cast<engine::Component*>(nullptr)));
  EXPECT_TRUE(ObjectExt::IsNot<Probe>(static_cast<engine::Component*>(nullptr)));

  engine::Handle<Probe> handle(probe);
  EXPECT_FALSE(SceneObjectExt::IsNullOrDestroyed(probe));
  EXPECT_FALSE(SceneObjectExt::IsNullOrDestroyed(handle));
  engine::Destroy(&probe->gameObject());
  // No frame is stepped after Destroy(), so the plain pointer is asked within the frame that
  // destroyed the object.
  EXPECT_TRUE(SceneObjectExt::IsNullOrDestroyed(probe));  // before the end of the frame, too
  EXPECT_TRUE(SceneObjectExt::IsNullOrDestroyed(handle));
  EXPECT_TRUE(SceneObjectExt::IsNullOrDestroyed(static_cast<engine::Object*>(nullptr)));
  auto plain = std::make_shared<int>(1);
  // For a shared pointer to a plain value, only being empty counts.
  EXPECT_FALSE(SceneObjectExt::IsNullOrDestroyed(plain));
  EXPECT_TRUE(SceneObjectExt::IsNullOrDestroyed(std::shared_ptr<int>()));

  const std::vector<Tessolt::Value> mixed{Tessolt::Value(1), Tessolt::Value(), Tessolt::Value(std::string("a"))};
  EXPECT_EQ(ObjectExt::ToStringFull(&mixed), "1, null, a");
  EXPECT_EQ(ObjectExt::ToStringFull(static_cast<const std::vector<Tessolt::Value>*>(nullptr)), "null");
  const std::vector<double> numbers{0.5, 2};
  EXPECT_EQ(ObjectExt::ToStringFull(&numbers), "0.5, 2");
}

TEST(PrimitiveExt, RoundingConversions) {
  struct Case {
    double value;
    int expected;
  };
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is checked after
  // rounding, so 2147483647.4 still fits an int.
  for (const Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4}, Case{2.4999, 2}, Case{-0.5, 0},
                       Case{2147483647.4, INT_MAX}, Case{-2147483648.4, INT_MIN}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(PrimitiveExt::ToInt(c.value), c.expected);
    EXPECT_EQ(PrimitiveExt::ToLong(c.value), c.expected);
  }
  EXPECT_EQ(PrimitiveExt::ToInt(2.5f), 2);
  // 2147483647.5 rounds up to one more than the largest int, and -2147483648.6 rounds to one less
  // than the smallest. NaN and infinity have no integer at all.
  for (double bad : {2147483647.5, -2147483648.6, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(PrimitiveExt::ToInt(bad), OverflowException);
  }
  // The largest 64-bit integer is about 9.22e18, so 9.3e18 is too large while -9.2e18 below still
  // fits.
  EXPECT_THROW(PrimitiveExt::ToLong(9.3e18), OverflowException);
  EXPECT_THROW(PrimitiveExt::ToLong(std::nan("")), OverflowException);
  EXPECT_EQ(PrimitiveExt::ToLong(-9.2e18), static_cast<std::int64_t>(-9.2e18));
  EXPECT_THROW(PrimitiveExt::ToInt(std::int64_t{1} << 31), OverflowException);
  EXPECT_EQ(PrimitiveExt::ToInt(std::int64_t{-2147483648LL}), INT_MIN);
}

TEST(PrimitiveExt, FlagsChecksAndTexts) {
  EXPECT_EQ(PrimitiveExt::ToInt(true), 1);
  EXPECT_EQ(PrimitiveExt::ToDouble(false), 0.0);
  // Whatever does not equal zero is true, and that includes NaN. Negative zero equals zero, so it
  // is false.
  EXPECT_TRUE(PrimitiveExt::ToBool(std::nanf("")));
  EXPECT_FALSE(PrimitiveExt::ToBool(-0.0));
  EXPECT_TRUE(PrimitiveExt::ToBool(std::int64_t{-1}));

  // Both ends belong to the range, so a range of one value contains that value.
  EXPECT_TRUE(PrimitiveExt::IsWithin(5, 5, 5));
  EXPECT_FALSE(PrimitiveExt::IsWithin(5.0001, 5.0, 5.0));
  EXPECT_TRUE(PrimitiveExt::IsAny(3, {1, 2, 3}));
  EXPECT_FALSE(PrimitiveExt::IsAny(std::int64_t{4}, std::vector<std::int64_t>{1, 2, 3}));

  struct TrimCase {
    const char* target;
    const char* trim;
    const char* start;
    const char* end;
  };
  // The text to trim is removed as a whole and as often as it repeats: "ababc" loses "ab" twice at
  // the start and nothing at the end. An empty one, or one longer than the target, changes
  // nothing.
  for (const TrimCase c :
       {TrimCase{"ababc", "ab", "c", "ababc"}, TrimCase{"cabab", "ab", "cabab", "c"}, TrimCase{"abab", "ab", "", ""},
        TrimCase{"text", "", "text", "text"}, TrimCase{"a", "abc", "a", "a"}}) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(PrimitiveExt::TrimStart(c.target, c.trim), c.start);
    EXPECT_EQ(PrimitiveExt::TrimEnd(c.target, c.trim), c.end);
  }

  struct DecimalCase {
    double value;
    int expected;
  };
  // The counts match the characters after the point in a text that turns to exponents for very
  // small and very large values: 1.5E-06 has 5 of them, 1.25E+30 has 6, and 1E-07 has no point and
  // so 0.
  for (const DecimalCase c :
       {DecimalCase{0, 0}, DecimalCase{100, 0}, DecimalCase{0.25, 2}, DecimalCase{-123.456, 3}, DecimalCase{0.1, 1},
        DecimalCase{1e-5, 5}, DecimalCase{1.5e-6, 5}, DecimalCase{1e-7, 0}, DecimalCase{1.25e30, 6}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(PrimitiveExt::CountDecimals(c.value), c.expected);
  }
  // Widened to double, 0.1f is about 0.10000000149, so a float has to be counted by its own short
  // text to give 1.
  EXPECT_EQ(PrimitiveExt::CountDecimals(0.1f), 1);
  EXPECT_EQ(PrimitiveExt::CountDecimals(2.75f), 2);

  LogCapture log;
  PrimitiveExt::Log(42);
  PrimitiveExt::Log(std::string("hello"), "greeting");
  PrimitiveExt::Log(std::shared_ptr<int>(), "none");
  ASSERT_EQ(log.lines().size(), 3u);
  // Without a label the type's name stands in front. An empty pointer, in the third line, leaves
  // the part after the colon blank.
  EXPECT_EQ(log.lines()[0].text, "int: 42");
  EXPECT_EQ(log.lines()[1].text, "greeting: hello");
  EXPECT_EQ(log.lines()[2].text, "none: ");
}

}  // namespace
