// Routines: when they run in a frame, every way of losing the owner, nested routines and their
// exceptions, waits under timeScale and in real time, WaitUntil.
#include <stdexcept>

#include "EngineTest.h"
#include "core/Log.h"
#include "core/Routine.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

struct Host : Component {};

Host* MakeHost(const char* name = "host") { return GameObject::Create(name)->AddComponent<Host>(); }

Routine Ticker(int* steps) {
  for (;;) {
    ++*steps;
    co_await NextFrame{};
  }
}

}  // namespace

TEST_F(EngineTest, FirstStepRunsInsideStartThenOncePerFrame) {
  int steps = 0;
  RoutineHandle h = MakeHost()->StartRoutine(Ticker(&steps));
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(h.IsRunning());
  Engine::StepFrames(3);
  EXPECT_EQ(steps, 4);
}

TEST_F(EngineTest, RoutinesResumeAfterUpdateAndBeforeLateUpdate) {
  Lines log;
  auto go = GameObject::Create("g");
  go->AddComponent<Recorder>(&log, "r");
  Host* host = go->AddComponent<Host>();
  Engine::StepFrame();
  log.clear();
  host->StartRoutine([](Lines* l) -> Routine {
    co_await NextFrame{};
    l->push_back("routine");
  }(&log));
  Engine::StepFrame();
  EXPECT_EQ(log, (Lines{"r.FixedUpdate", "r.Update", "routine", "r.LateUpdate"}));
}

// Each way of losing the owner ends the routine at once, with no further step.
struct OwnerLoss {
  const char* name;
  void (*lose)(Host&);
};

class RoutineOwnerLoss : public EngineTest, public ::testing::WithParamInterface<OwnerLoss> {};

TEST_P(RoutineOwnerLoss, RoutineStopsWithItsOwner) {
  int steps = 0;
  bool frameDestroyed = false;
  struct Flag {
    bool* f;
    ~Flag() { *f = true; }
  };
  Host* host = MakeHost();
  auto routine = [](int* s, bool* destroyed) -> Routine {
    Flag flag{destroyed};
    for (;;) {
      ++*s;
      co_await NextFrame{};
    }
  };
  RoutineHandle h = host->StartRoutine(routine(&steps, &frameDestroyed));
  Engine::StepFrame();
  ASSERT_EQ(steps, 2);
  GetParam().lose(*host);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(frameDestroyed) << "the routine's frame (and its locals) go at once";
  Engine::StepFrames(3);
  EXPECT_EQ(steps, 2);
}

INSTANTIATE_TEST_SUITE_P(Engine, RoutineOwnerLoss,
                         ::testing::Values(OwnerLoss{"ObjectDestroyed", [](Host& h) { Destroy(h.gameObject()); }},
                                           OwnerLoss{"ComponentDestroyed", [](Host& h) { Destroy(h); }},
                                           OwnerLoss{"ObjectDeactivated",
                                                     [](Host& h) { h.gameObject().SetActive(false); }},
                                           OwnerLoss{"ParentDeactivated",
                                                     [](Host& h) {
                                                       auto p = GameObject::Create("parent");
                                                       h.transform().SetParent(&p->transform());
                                                       p->SetActive(false);
                                                     }},
                                           OwnerLoss{"ComponentDisabled", [](Host& h) { h.SetEnabled(false); }},
                                           OwnerLoss{"StoppedByHandle", [](Host& h) { h.StopAllRoutines(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, RoutineThatDestroysItsOwnOwnerEndsAtItsNextWait) {
  int after = 0;
  Host* host = MakeHost();
  host->StartRoutine([](Host* h, int* a) -> Routine {
    co_await NextFrame{};
    Destroy(h->gameObject());
    ++*a;  // code up to the next wait still runs
    co_await NextFrame{};
    ++*a;
  }(host, &after));
  Engine::StepFrames(3);
  EXPECT_EQ(after, 1);
}

TEST_F(EngineTest, StartOnInactiveObjectStartsNothing) {
  LogCapture logs;
  Host* host = MakeHost();
  host->gameObject().SetActive(false);
  int steps = 0;
  RoutineHandle h = host->StartRoutine(Ticker(&steps));
  EXPECT_FALSE(h.valid());
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
}

TEST_F(EngineTest, NestedRoutinesRunInlineInTheSameFrame) {
  Lines log;
  auto inner = [](Lines* l) -> Routine {
    l->push_back("inner 1");
    co_await NextFrame{};
    l->push_back("inner 2");
  };
  auto outer = [&](Lines* l) -> Routine {
    l->push_back("outer 1");
    co_await inner(l);
    l->push_back("outer 2");
    co_await inner(l);
    l->push_back("outer 3");
  };
  MakeHost()->StartRoutine(outer(&log));
  EXPECT_EQ(log, (Lines{"outer 1", "inner 1"}));
  Engine::StepFrame();
  EXPECT_EQ(log, (Lines{"outer 1", "inner 1", "inner 2", "outer 2", "inner 1"}));
  Engine::StepFrame();
  EXPECT_EQ(log.back(), "outer 3");
}

TEST_F(EngineTest, ExceptionInNestedRoutineIsRethrownAtTheAwait) {
  auto thrower = []() -> Routine {
    co_await NextFrame{};
    co_await NextFrame{};
    throw std::runtime_error("third step");
  };
  std::string caught;
  int64_t caughtFrame = -1;
  bool continuedAfterNested = false;
  auto outer = [&]() -> Routine {
    try {
      co_await thrower();
      continuedAfterNested = true;
    } catch (const std::runtime_error& e) {
      caught = e.what();
      caughtFrame = Time::frameCount();
    }
  };
  MakeHost()->StartRoutine(outer());
  Engine::StepFrames(4);
  EXPECT_EQ(caught, "third step");
  EXPECT_EQ(caughtFrame, 2) << "in the frame of the thrower's third step";
  EXPECT_FALSE(continuedAfterNested);
}

TEST_F(EngineTest, ExceptionEscapingARoutineIsLoggedAndEndsOnlyThatRoutine) {
  LogCapture logs;
  Host* host = MakeHost();
  auto failing = []() -> Routine {
    co_await NextFrame{};
    throw std::logic_error("routine broke");
  };
  int steps = 0;
  RoutineHandle bad = host->StartRoutine(failing());
  host->StartRoutine(Ticker(&steps));
  Engine::StepFrames(3);
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "routine broke"));
  EXPECT_EQ(steps, 4) << "the other routine of the same owner goes on";
}

// WaitForSeconds counts game time: timeScale stretches it, 0 stops it.
struct SecondsCase {
  const char* name;
  float seconds;
  float timeScale;
  int frames;  // 60 fps frames until it resumes; -1: not within 600 frames
};

class WaitForSecondsCases : public EngineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitForSecondsCases, ResumesAtTheFirstFrameThatReachesTheTime) {
  Time::SetTimeScale(GetParam().timeScale);
  bool done = false;
  MakeHost()->StartRoutine([](float s, bool* d) -> Routine {
    co_await WaitForSeconds{s};
    *d = true;
  }(GetParam().seconds, &done));
  int frames = 0;
  while (!done && frames < 600) {
    Engine::StepFrame();
    ++frames;
  }
  EXPECT_EQ(done ? frames : -1, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Engine, WaitForSecondsCases,
                         ::testing::Values(SecondsCase{"OneSecond", 1.0f, 1.0f, 60},
                                           SecondsCase{"UnderThreeFrames", 0.05f, 1.0f, 3},
                                           SecondsCase{"Zero", 0.0f, 1.0f, 1}, SecondsCase{"Negative", -1.0f, 1.0f, 1},
                                           SecondsCase{"HalfSpeed", 1.0f, 0.5f, 120},
                                           SecondsCase{"DoubleSpeed", 1.0f, 2.0f, 30},
                                           SecondsCase{"StoppedNeverResumes", 0.1f, 0.0f, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, RealtimeWaitIgnoresTimeScale) {
  Time::SetTimeScale(0.0f);
  bool game = false, real = false;
  Host* host = MakeHost();
  host->StartRoutine([](bool* d) -> Routine {
    co_await WaitForSeconds{0.5f};
    *d = true;
  }(&game));
  host->StartRoutine([](bool* d) -> Routine {
    co_await WaitForSecondsRealtime{0.5f};
    *d = true;
  }(&real));
  Engine::StepFrames(30);
  EXPECT_TRUE(real);
  EXPECT_FALSE(game);
  Time::SetTimeScale(1.0f);
  Engine::StepFrames(30);
  EXPECT_TRUE(game) << "the game-time wait resumes when time runs again";
}

TEST_F(EngineTest, WaitUntilGoesOnAtOnceOrTestsOncePerFrame) {
  int tests = 0;
  bool open = true;
  Lines log;
  Host* host = MakeHost();
  host->StartRoutine([](bool* o, int* t, Lines* l) -> Routine {
    auto open = [o] { return *o; };
    co_await WaitUntil{open};
    l->push_back("passed at once");
    *o = false;
    auto counted = [o, t] {
      ++*t;
      return *o;
    };
    co_await WaitUntil{counted};
    l->push_back("passed later");
  }(&open, &tests, &log));
  EXPECT_EQ(log, (Lines{"passed at once"}));
  Engine::StepFrames(3);
  EXPECT_EQ(tests, 4) << "once at the await, then once per frame";
  open = true;
  Engine::StepFrame();
  EXPECT_EQ(log.back(), "passed later");
}

TEST_F(EngineTest, WaitUntilReleasesWhatItsConditionHoldsExactlyOnce) {
  // Stopped while waiting, and resumed normally: the captured owner count must come back to one.
  for (bool stopWhileWaiting : {true, false}) {
    auto flag = std::make_shared<bool>(false);
    Host* host = MakeHost();
    host->StartRoutine([](std::shared_ptr<bool> f) -> Routine {
      auto ready = [f] { return *f; };
      co_await WaitUntil{ready};
    }(flag));
    Engine::StepFrame();
    EXPECT_GT(flag.use_count(), 1);
    if (stopWhileWaiting) {
      host->StopAllRoutines();
    } else {
      *flag = true;
    }
    Engine::StepFrames(2);
    EXPECT_EQ(flag.use_count(), 1) << (stopWhileWaiting ? "stopped" : "resumed");
  }
}

TEST_F(EngineTest, WaitUntilConditionThatThrowsRaisesAtTheAwait) {
  bool caught = false;
  bool armed = false;
  MakeHost()->StartRoutine([](bool* a, bool* c) -> Routine {
    try {
      auto armedCondition = [a]() -> bool {
        if (*a) throw std::runtime_error("bad condition");
        return false;
      };
      co_await WaitUntil{armedCondition};
    } catch (const std::runtime_error&) {
      *c = true;
    }
  }(&armed, &caught));
  Engine::StepFrame();
  armed = true;
  Engine::StepFrame();
  EXPECT_TRUE(caught);
}

TEST_F(EngineTest, AwaitingAHandleWaitsUntilThatRoutineEnds) {
  Host* host = MakeHost();
  Host* other = MakeHost("other");
  RoutineHandle worker = other->StartRoutine([]() -> Routine {
    co_await NextFrame{};
    co_await NextFrame{};
  }());
  int64_t resumedAt = -1;
  host->StartRoutine([](RoutineHandle w, int64_t* at) -> Routine {
    co_await w;
    *at = Time::frameCount();
  }(worker, &resumedAt));
  Engine::StepFrames(4);
  EXPECT_EQ(resumedAt, 2) << "the worker ends in frame 2 and was started first";

  // A stopped routine counts as ended.
  RoutineHandle forever = other->StartRoutine([]() -> Routine {
    for (;;) co_await NextFrame{};
  }());
  bool resumed = false;
  host->StartRoutine([](RoutineHandle w, bool* r) -> Routine {
    co_await w;
    *r = true;
  }(forever, &resumed));
  Engine::StepFrame();
  EXPECT_FALSE(resumed);
  other->StopRoutine(forever);
  Engine::StepFrame();
  EXPECT_TRUE(resumed);
}
