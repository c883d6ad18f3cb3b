// Promise<>::All, AllSequentially, AsPromise and Reject on the fake clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/promise/PromiseFactory.h"

using engine::LogCapture;
using engine::LogLevel;
using Tessolt::Deferred;
using Tessolt::DeferredState;
using Tessolt::Promise;
using Tessolt::PromiseFactory;
using Tessolt::Value;

namespace {

using Results = std::vector<Value>;

constexpr const char* kNotPendingNotify = "Deferred.Notify - Deferred is not in the pending state.";

class PromiseCombineTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(PromiseCombineTest, AllCollectsInInputOrderAndReportsProgress) {
  Deferred<int> a, b;
  Deferred<std::string> c;
  Promise<Results> all = Promise<>::All({a.Promise(), b.Promise(), c.Promise()});
  std::vector<int> progress;
  all.Progress<int>([&](int n) { progress.push_back(n); });
  Results result;
  all.Done([&](const Results& r) { result = r; });

  engine::Engine::StepFrames(3);
  c.Resolve(std::string("two"));
  engine::Engine::StepFrames(3);
  a.Resolve(10);
  b.Resolve(11);
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(all.State(), DeferredState::Pending);  // settled at the next check only

  // The check runs every 0.1 s of game time.
  const int64_t resolvedAt = engine::Time::frameCount();
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return all.State() != DeferredState::Pending; }, 60));
  EXPECT_LE(engine::Time::frameCount() - resolvedAt, 6);
  ASSERT_EQ(result.size(), 3u);
  EXPECT_EQ(std::any_cast<int>(result[0]), 10);
  EXPECT_EQ(std::any_cast<int>(result[1]), 11);
  EXPECT_EQ(std::any_cast<std::string>(result[2]), "two");
}

TEST_F(PromiseCombineTest, AllSlotHoldsTheValueAtThatPointOfTheInputChain) {
  Deferred<int> a;
  a.Promise().Then([](int v) { return v * 2; });
  Promise<Results> all = Promise<>::All({a.Promise()});
  a.Promise().Then([](int v) { return v + 1000; });  // added after: not seen by the slot
  int seenByLater = 0;
  a.Promise().Done([&](int v) { seenByLater = v; });
  Results result;
  all.Done([&](const Results& r) { result = r; });
  a.Resolve(4);
  engine::Engine::StepFrames(7);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(std::any_cast<int>(result[0]), 8);
  EXPECT_EQ(seenByLater, 1008);
}

TEST_F(PromiseCombineTest, AllRejectsAtOnceWithTheFirstFailure) {
  LogCapture log;
  Deferred<> a, b, c;
  Promise<Results> all = Promise<>::All({a.Promise(), b.Promise(), c.Promise()});
  std::vector<std::string> texts;
  all.Fail<std::string>([&](const std::string& s) { texts.push_back(s); });
  bool done = false;
  all.Done([&] { done = true; });
  b.Reject("input 1 failed");
  EXPECT_EQ(texts, (std::vector<std::string>{"input 1 failed"}));  // same frame
  EXPECT_EQ(all.State(), DeferredState::Rejected);
  c.Reject("later failure");
  EXPECT_EQ(texts.size(), 1u);
  a.Resolve();
  c.Resolve();  // already rejected: its own warning, no Notify
  engine::Engine::StepFrames(10);
  EXPECT_FALSE(done);
  int notifyWarnings = 0;
  for (const auto& line : log.lines())
    if (line.text == kNotPendingNotify) ++notifyWarnings;
  EXPECT_EQ(notifyWarnings, 1);
}

TEST_F(PromiseCombineTest, AllOnADestroyedListenerNeverSettles) {
  auto go = engine::GameObject::Create("listener");
  auto* listener = go->AddComponent<PromiseFactory::EmptyScript>();
  Deferred<> a;
  Promise<Results> all = Promise<>::All(listener, {a.Promise()});
  int calls = 0;
  all.Finally([&] { ++calls; });
  engine::Engine::StepFrames(2);
  engine::Destroy(go);
  a.Resolve();
  engine::Engine::StepFrames(30);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(all.State(), DeferredState::Pending);
}

// Nothing to wait for: the result still settles on the next frame, so handlers attached after
// the call see it.
TEST_F(PromiseCombineTest, EmptyCombinationsResolveOnTheNextFrame) {
  struct Case {
    const char* name;
    std::function<Promise<Results>()> start;
  };
  const std::vector<Case> cases = {
      {"All", [] { return Promise<>::All({}); }},
      {"All on a listener",
       [] {
         auto go = engine::GameObject::Create("listener");
         return Promise<>::All(go->AddComponent<PromiseFactory::EmptyScript>(), {});
       }},
      {"AllSequentially", [] { return Promise<>::AllSequentially({}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Promise<Results> p = c.start();
    int calls = 0;
    Results result{Value(1)};
    p.Done([&](const Results& r) {
      ++calls;
      result = r;
    });
    EXPECT_EQ(calls, 0);
    engine::Engine::StepFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(p.State(), DeferredState::Resolved);
  }
}

TEST_F(PromiseCombineTest, AllSequentiallyCallsEachAfterThePreviousResolved) {
  std::vector<Deferred<int>> steps(3);
  std::vector<int> called;
  std::vector<std::function<Promise<>()>> functions;
  for (int i = 0; i < 3; ++i) {
    functions.push_back([&, i]() -> Promise<> {
      called.push_back(i);
      return steps[static_cast<std::size_t>(i)].Promise();
    });
  }
  Promise<Results> all = Promise<>::AllSequentially(functions);
  Results result;
  all.Done([&](const Results& r) { result = r; });
  EXPECT_EQ(called, (std::vector<int>{0}));
  engine::Engine::StepFrame();
  EXPECT_EQ(called, (std::vector<int>{0}));
  steps[0].Resolve(100);
  EXPECT_EQ(called, (std::vector<int>{0, 1}));
  steps[1].Resolve(101);
  steps[2].Resolve(102);
  ASSERT_EQ(result.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::any_cast<int>(result[static_cast<std::size_t>(i)]), 100 + i);
}

TEST_F(PromiseCombineTest, AllSequentiallyStopsAtTheFirstFailure) {
  Deferred<> first;
  bool secondCalled = false;
  Promise<Results> all = Promise<>::AllSequentially({[&] { return first.Promise(); },
                                                     [&] {
                                                       secondCalled = true;
                                                       return Deferred<>().Promise();
                                                     }});
  std::string reason;
  all.Fail([&](const std::string& s) { reason = s; });
  first.Reject("first failed");
  EXPECT_EQ(reason, "first failed");
  EXPECT_FALSE(secondCalled);
  EXPECT_EQ(all.State(), DeferredState::Rejected);
}

struct FakeRequest {
  bool done = false;
  std::string error;
  bool isDone() const { return done; }
};

TEST_F(PromiseCombineTest, AsPromiseResolvesWithTheRequestWhateverItsOutcome) {
  auto request = std::make_shared<FakeRequest>();
  std::shared_ptr<FakeRequest> got;
  Promise<>::AsPromise(request).Done([&](const std::shared_ptr<FakeRequest>& r) { got = r; });
  engine::Engine::StepFrames(5);
  EXPECT_EQ(got, nullptr);
  request->error = "network error";
  request->done = true;
  engine::Engine::StepFrame();
  EXPECT_EQ(got, request);

  // Already finished at the call: still the next frame, so handlers attached after see it.
  auto finished = std::make_shared<FakeRequest>(FakeRequest{true, ""});
  auto p = Promise<>::AsPromise(finished);
  bool seen = false;
  p.Done([&](const std::shared_ptr<FakeRequest>&) { seen = true; });
  EXPECT_FALSE(seen);
  engine::Engine::StepFrame();
  EXPECT_TRUE(seen);
}

TEST_F(PromiseCombineTest, RejectFailsOnTheNextFrame) {
  std::string untypedReason;
  Promise<> p = Promise<>::Reject("no level");
  p.Fail<std::string>([&](const std::string& s) { untypedReason = s; });
  std::string typedReason;
  Promise<int> typed = Promise<>::Reject<int>(std::string("no count"));
  typed.Fail([&](const std::string& s) { typedReason = s; });
  EXPECT_TRUE(untypedReason.empty());
  EXPECT_EQ(p.State(), DeferredState::Pending);
  engine::Engine::StepFrame();
  EXPECT_EQ(untypedReason, "no level");
  EXPECT_EQ(typedReason, "no count");
  EXPECT_EQ(typed.State(), DeferredState::Rejected);
}

}  // namespace
