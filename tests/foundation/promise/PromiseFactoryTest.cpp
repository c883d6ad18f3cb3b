// Delayed work on the global host or a listener, driven by the engine's fake clock.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "foundation/promise/GlobalSceneBehaviour.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/promise/RoutineUtils.h"
#include "shared/TempDir.h"

using engine::LogCapture;
using engine::LogLevel;
using Tessolt::CaughtException;
using Tessolt::Deferred;
using Tessolt::DeferredState;
using Tessolt::Promise;
using Tessolt::PromiseFactory;
using Tessolt::Value;

namespace {

// Schedules work through PromiseFactory, steps the engine's clock by hand, and checks in which
// frame the work ran and how its promise settled. Time stands still between steps, so handlers
// added after the start call are still in place before the work runs. Cancellation, loss of the
// listener, exceptions and shutdown are brought about before, between or inside those steps. The
// engine's state is shared by the whole process, so the fixture resets it on both sides of a test,
// which also puts the frame counter back to 0.
class PromiseFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }

  // The caller does not own the returned pointer. The engine keeps the component after the local
  // go has ended, until it is destroyed or the engine is reset.
  static PromiseFactory::EmptyScript* MakeListener(const std::string& name = "listener") {
    auto go = engine::GameObject::Create(name);
    return go->AddComponent<PromiseFactory::EmptyScript>();
  }
};

TEST_F(PromiseFactoryTest, StartNewRunsOnTheNextFrame) {
  int actionRuns = 0;
  Promise<> p = PromiseFactory::StartNew([&] { ++actionRuns; });
  bool done = false;
  // Registered after the start call yet before the frame that runs the work. The action returns
  // nothing, so the handler receives a Value with no content.
  p.Done([&](const Value& v) {
    done = true;
    EXPECT_FALSE(v.has_value());
  });
  EXPECT_EQ(actionRuns, 0);
  EXPECT_EQ(p.State(), DeferredState::Pending);
  engine::Engine::StepFrame();
  EXPECT_EQ(actionRuns, 1);
  EXPECT_TRUE(done);
  EXPECT_EQ(p.State(), DeferredState::Resolved);
}

TEST_F(PromiseFactoryTest, GlobalHostIsCreatedOnceAndSurvivesSceneLoads) {
  LogCapture log;
  // An empty action is accepted. The count of one below shows that this call and Instance() share
  // the same host object.
  PromiseFactory::StartNew({});
  GlobalSceneBehaviour* host = GlobalSceneBehaviour::Instance();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->gameObject().name, "(singleton) GlobalSceneBehaviour");
  EXPECT_EQ(engine::FindObjectsOfType<GlobalSceneBehaviour>().size(), 1u);
  EXPECT_TRUE(log.lines().empty());  // its OnInit writes nothing

  engine::SceneManager::RegisterScene("PromiseFactoryTestScene", [] {});
  ASSERT_TRUE(engine::SceneManager::LoadScene("PromiseFactoryTestScene"));
  // The same pointer means the host was carried over the load, not rebuilt. The work started next
  // shows that it still drives routines afterwards.
  EXPECT_EQ(GlobalSceneBehaviour::Instance(), host);
  bool done = false;
  PromiseFactory::StartNew([&] { done = true; });
  engine::Engine::StepFrame();
  EXPECT_TRUE(done);
}

// The work runs in the first frame at which the delay in game time has passed.
struct DelayCase {
  const char* name;
  float delay;
  // Pairs of frame number and scale. An empty list leaves the scale as the reset engine has it.
  std::vector<std::pair<int, float>> timeScaleFromFrame;  // from this frame on, this scale
  int expectedFrame;  // frames stepped when the work ran; 0 would be inside the call
};

class DelayedWork : public PromiseFactoryTest, public ::testing::WithParamInterface<DelayCase> {};

// Finds the frame by counting steps: the callback copies the loop's current frame number into
// ranAtFrame, which is then compared with the case.
TEST_P(DelayedWork, WaitsInGameTime) {
  const DelayCase& c = GetParam();
  // -1 stands for "has not run", because 0 already means "ran inside the start call".
  int ranAtFrame = -1;
  // Declared outside the loop because the callback reads it by reference when it finally runs.
  int frame = 0;
  PromiseFactory::StartNewDeferred(
      [&](Deferred<> d) {
        ranAtFrame = frame;
        d.Resolve();
      },
      c.delay);
  EXPECT_EQ(ranAtFrame, -1);
  // The bound of 1000 ends the test if the work does not run; ranAtFrame then stays -1 and the
  // comparison fails. The loop increments frame once more after the work ran, so frame itself must
  // not be compared.
  for (frame = 1; frame <= 1000 && ranAtFrame < 0; ++frame) {
    // Set before the step, so the named frame already runs at the new scale: {76, 0.25f} leaves 75
    // frames at full speed.
    for (const auto& [from, scale] : c.timeScaleFromFrame)
      if (frame == from) engine::Time::SetTimeScale(scale);
    engine::Engine::StepFrame();
  }
  EXPECT_EQ(ranAtFrame, c.expectedFrame);
}

// A frame lasts 1/60 s, so 2.5 s takes 150 frames at scale 1, 300 at 0.5 and 75 at 2.
// StoppedForOneSecond gains nothing in frames 1 to 60 and then needs its 150, giving 210.
// SlowedHalfway gains 1.25 s in 75 frames, and the other 1.25 s takes 300 frames at quarter speed,
// giving 375. Zero and negative delays both mean the next frame.
INSTANTIATE_TEST_SUITE_P(Cases, DelayedWork,
                         ::testing::Values(DelayCase{"Zero", 0.0f, {}, 1}, DelayCase{"Negative", -3.0f, {}, 1},
                                           DelayCase{"TwoAndAHalf", 2.5f, {}, 150},
                                           DelayCase{"HalfSpeed", 2.5f, {{1, 0.5f}}, 300},
                                           DelayCase{"DoubleSpeed", 2.5f, {{1, 2.0f}}, 75},
                                           DelayCase{"StoppedForOneSecond", 2.5f, {{1, 0.0f}, {61, 1.0f}}, 210},
                                           DelayCase{"SlowedHalfway", 2.5f, {{76, 0.25f}}, 375}),
                         [](const auto& info) { return std::string(info.param.name); });

// The delay of 1.0 s is 60 frames, stepped as two halves with the flag changed in between. The
// outcome follows the flag's value at the end, so a flag that was true at the call and is false by
// frame 60 does not cancel.
TEST_F(PromiseFactoryTest, CancellationIsAskedWhenTheWorkWouldRun) {
  struct Case {
    const char* name;
    bool cancelAtCall;
    bool cancelAtEnd;
    bool expectRun;
  };
  for (const Case c : {Case{"true during the wait", false, true, false},
                       Case{"true at the call only", true, false, true}, Case{"never", false, false, true}}) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    bool cancel = c.cancelAtCall;
    bool ran = false;
    bool failed = false;
    // Starts out filled, so finding it empty later proves that the handler stored an empty reason.
    Value reason = 1;
    // The test function reads cancel by reference, so it sees the value of the moment it is asked.
    Promise<> p = PromiseFactory::StartNew([&] { ran = true; }, 1.0f, [&] { return cancel; });
    p.Fail([&](const Value& r) {
      failed = true;
      reason = r;
    });
    engine::Engine::StepFrames(30);
    cancel = c.cancelAtEnd;
    EXPECT_EQ(p.State(), DeferredState::Pending);
    engine::Engine::StepFrames(30);
    EXPECT_EQ(ran, c.expectRun);
    EXPECT_EQ(failed, !c.expectRun);
    if (failed) {
      EXPECT_FALSE(reason.has_value());  // rejected without a reason
      EXPECT_EQ(p.State(), DeferredState::Rejected);
    }
    // Cancelling is an ordinary rejection and leaves no error line.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
}

// No Fail handler is added, so the cancellation's rejection reaches nobody and is logged as a
// warning. The test above avoids that line with its untyped handler.
TEST_F(PromiseFactoryTest, CancellationWithoutCatchAllWarns) {
  LogCapture log;
  PromiseFactory::StartNew({}, 0, [] { return true; });
  engine::Engine::StepFrame();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Deferred.OnFail<TFail> - Fail invoked and no one handled it."));
}

// Work bound to a listener dies with it: nothing runs and the promise never settles.
TEST_F(PromiseFactoryTest, ListenerGoneMeansNothingRuns) {
  struct Case {
    const char* name;
    bool beforeCall;
    // A plain function pointer, so the lambdas assigned to it must not capture anything; the unary
    // plus below converts them explicitly.
    void (*end)(PromiseFactory::EmptyScript*);
  };
  auto destroy = [](PromiseFactory::EmptyScript* l) { engine::Destroy(&l->gameObject()); };
  auto deactivate = [](PromiseFactory::EmptyScript* l) { l->gameObject().SetActive(false); };
  // Removes the component and leaves its game object alive, unlike the first lambda.
  auto destroyComponent = [](PromiseFactory::EmptyScript* l) { engine::Destroy(l); };
  for (const Case c :
       {Case{"destroyed during the wait", false, +destroy}, Case{"deactivated during the wait", false, +deactivate},
        Case{"component destroyed during the wait", false, +destroyComponent},
        Case{"destroyed before the call", true, +destroy}}) {
    SCOPED_TRACE(c.name);
    // The fixture resets once per test, not per case, so the loop has to drop the previous case's
    // objects and pending work itself.
    engine::Engine::Reset();
    auto* listener = MakeListener();
    // Taken while the listener still exists, because the last case makes its call after the
    // listener has been destroyed.
    engine::Handle<PromiseFactory::EmptyScript> handle(listener);
    // Counts both the work and the Finally handler, so a final 0 rules out a run as well as a
    // settlement.
    int calls = 0;
    if (c.beforeCall) {
      c.end(listener);
      // Gives the destruction a frame to take effect before the call.
      engine::Engine::StepFrame();
    }
    Promise<> p = PromiseFactory::StartNewDeferred(
        handle,
        [&](Deferred<> d) {
          ++calls;
          d.Resolve();
        },
        0.5f);
    p.Finally([&] { ++calls; });
    if (!c.beforeCall) {
      // Ten frames are a third of the 0.5 s delay, so the work is still waiting when the listener
      // goes. The 60 frames stepped below pass the 30th frame, where it would have run.
      engine::Engine::StepFrames(10);
      c.end(listener);
    }
    engine::Engine::StepFrames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(p.State(), DeferredState::Pending);
  }
}

TEST_F(PromiseFactoryTest, TypedFormsResolveOnTheNextFrame) {
  auto* listener = MakeListener();
  int fromFunction = 0;
  PromiseFactory::StartNew<int>(listener, [] { return 42; }).Done([&](int v) { fromFunction = v; });
  std::string fromDeferred;
  PromiseFactory::StartNewDeferred<std::string>([](Deferred<std::string> d) {
    d.Resolve(std::string("made"));
  }).Done([&](const std::string& s) { fromDeferred = s; });
  Deferred<int> own;
  // With a deferred passed in, the work settles that one, and the returned promise compares equal
  // to the caller's own instead of being a new one.
  Promise<int> ownPromise = PromiseFactory::StartNewDeferred<int>([](Deferred<int> d) { d.Resolve(7); }, own);
  EXPECT_TRUE(ownPromise == own.Promise());
  EXPECT_EQ(fromFunction, 0);
  EXPECT_TRUE(fromDeferred.empty());
  engine::Engine::StepFrame();
  EXPECT_EQ(fromFunction, 42);
  EXPECT_EQ(fromDeferred, "made");
  EXPECT_EQ(own.State(), DeferredState::Resolved);
}

// Work that throws rejects its promise with the exception instead of leaving it pending.
TEST_F(PromiseFactoryTest, ThrowingWorkRejectsWithTheException) {
  struct Case {
    const char* name;
    // Promises of other types are returned as Promise<>, so one signature covers the typed forms
    // too.
    std::function<Promise<>()> start;
  };
  // The exception comes from an action, a deferred callback, a typed function and the cancellation
  // test. The last has an empty action, so the predicate alone must be enough to reject the
  // promise.
  const std::vector<Case> cases = {
      {"StartNew", [] { return PromiseFactory::StartNew([] { throw std::runtime_error("bad work"); }); }},
      {"StartNewDeferred on a listener",
       [] {
         return PromiseFactory::StartNewDeferred(MakeListener(),
                                                 [](Deferred<>) { throw std::runtime_error("bad work"); });
       }},
      {"StartNew<T>",
       [] {
         return PromiseFactory::StartNew<int>(MakeListener(), []() -> int { throw std::runtime_error("bad work"); });
       }},
      {"cancellation test",
       [] { return PromiseFactory::StartNew({}, 0, []() -> bool { throw std::runtime_error("bad work"); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Promise<> p = c.start();
    std::string message;
    // A handler registered for the exception's type gets the exception itself, so its message can
    // be read.
    p.Fail<std::runtime_error>([&](const std::runtime_error& e) { message = e.what(); });
    engine::Engine::StepFrame();
    EXPECT_EQ(p.State(), DeferredState::Rejected);
    EXPECT_EQ(message, "bad work");
    // The error is logged once even though a handler takes the rejection.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad work"));
  }
}

TEST_F(PromiseFactoryTest, WorkThatSettledBeforeThrowingStaysSettled) {
  LogCapture log;
  Promise<> p = PromiseFactory::StartNewDeferred([](Deferred<> d) {
    // Settles the promise first; the exception that follows can no longer change the state and is
    // merely logged.
    d.Resolve(1);
    throw std::runtime_error("after resolve");
  });
  engine::Engine::StepFrame();
  EXPECT_EQ(p.State(), DeferredState::Resolved);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // No rejection took place, so there is no warning about an unhandled one either.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(PromiseFactoryTest, NothingStartsOnTheGlobalHostOnceQuitting) {
  const testkit::TempDir dataDir("promise-quit");
  const std::string previous = engine::Application::PersistentDataPath();
  // The data path is a process-wide setting, so it is put back at the end of the test.
  engine::Application::SetPersistentDataPath(dataDir.string());
  // Creates the host before the shutdown, so there is an instance for the quit to destroy.
  ASSERT_NE(GlobalSceneBehaviour::Instance(), nullptr);
  engine::Engine::Shutdown();

  LogCapture log;
  bool ran = false;
  // Without a host the call still returns a promise, but nothing will settle it. This is the first
  // of the two Instance requests counted below.
  Promise<> p = PromiseFactory::StartNew([&] { ran = true; });
  engine::Engine::StepFrames(3);
  EXPECT_FALSE(ran);
  EXPECT_EQ(p.State(), DeferredState::Pending);
  EXPECT_EQ(GlobalSceneBehaviour::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);  // once per Instance request
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "[Singleton] Instance 'GlobalSceneBehaviour' already destroyed on application quit. Won't "
                           "create again - returning null."));
  // Lifts the quitting state, after which Instance() creates a host again.
  engine::Engine::Reset();
  engine::Application::SetPersistentDataPath(previous);
  EXPECT_NE(GlobalSceneBehaviour::Instance(), nullptr);
}

// Throws before recording the step, so throwAt 3 leaves steps 1 and 2 in the trace. Steps count
// from 1, so throwAt 0 means no exception. The trace is held by reference and must outlive the
// routine's last step.
engine::Routine Steps(std::vector<std::string>& trace, const char* name, int steps, int throwAt) {
  for (int i = 1; i <= steps; ++i) {
    if (i == throwAt) throw std::runtime_error(std::string(name) + " step " + std::to_string(i));
    trace.push_back(std::string(name) + " " + std::to_string(i) + " @" + std::to_string(engine::Time::frameCount()));
    co_await engine::NextFrame{};
  }
}

// An exception in the awaited routine comes out of the co_await, so the lines after it are
// skipped.
engine::Routine Outer(std::vector<std::string>& trace, int innerThrowAt) {
  trace.push_back("outer start");
  co_await Steps(trace, "inner", 5, innerThrowAt);
  trace.push_back("outer after inner @" + std::to_string(engine::Time::frameCount()));
  co_await engine::NextFrame{};
  trace.push_back("outer end");
}

// The co_return makes this a coroutine although it never suspends.
engine::Routine Immediate(std::vector<std::string>& trace) {
  trace.push_back("ran");
  co_return;
}

TEST_F(PromiseFactoryTest, ThrowingRoutineReportsItsFirstException) {
  auto* owner = MakeListener();
  std::vector<std::string> trace;
  std::vector<std::string> reports;
  // A null pointer reports a normal end. Otherwise rethrowing is the way to get at the message
  // behind an exception_ptr.
  auto report = [&](std::exception_ptr e) {
    if (!e) {
      reports.push_back("end @" + std::to_string(engine::Time::frameCount()));
      return;
    }
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      reports.push_back(std::string(ex.what()) + " @" + std::to_string(engine::Time::frameCount()));
    }
  };
  LogCapture log;
  // Step 1 runs inside this call at frame 0, step 2 in frame 1, and step 3 throws in frame 2. The
  // other eight frames add no second report.
  RoutineUtils::StartThrowingRoutine(*owner, Outer(trace, 3), report);
  engine::Engine::StepFrames(10);
  EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner 1 @0", "inner 2 @1"}));
  EXPECT_EQ(reports, (std::vector<std::string>{"inner step 3 @2"}));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);  // nothing escaped to the host

  // A routine that never yields reports its end inside the starting call.
  reports.clear();
  trace.clear();
  RoutineUtils::StartThrowingRoutine(*owner, Immediate(trace), report);
  EXPECT_EQ(trace, (std::vector<std::string>{"ran"}));
  EXPECT_EQ(reports.size(), 1u);
  // Checks just the prefix, since the frame number does not matter here.
  EXPECT_EQ(reports[0].rfind("end @", 0), 0u);

  // Stopped with its owner: never reported.
  reports.clear();
  // With throwAt 0 the routine would finish normally, and its five inner steps plus one more yield
  // fit into the ten frames. The missing report is therefore due to the destroyed owner.
  RoutineUtils::StartThrowingRoutine(*owner, Outer(trace, 0), report);
  engine::Destroy(&owner->gameObject());
  engine::Engine::StepFrames(10);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
