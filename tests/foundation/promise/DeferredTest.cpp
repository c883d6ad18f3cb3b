// The untyped deferred: step runner, failure dispatch, no replay.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Log.h"
#include "foundation/promise/Promise.h"

using engine::LogCapture;
using engine::LogLevel;
using Tessolt::CaughtException;
using Tessolt::Deferred;
using Tessolt::DeferredState;
using Tessolt::Promise;
using Tessolt::Value;

namespace {

constexpr const char* kNotPendingResolve = "Deferred.Resolve - Deferred is not in the pending state.";
constexpr const char* kNotPendingReject = "Deferred.Reject - Deferred is not in the pending state.";
constexpr const char* kNotPendingNotify = "Deferred.Notify - Deferred is not in the pending state.";
constexpr const char* kUnhandled = "Deferred.OnFail<TFail> - Fail invoked and no one handled it.";
constexpr const char* kStepException = "Deferred.HandleDeferred - EXCEPTION! ex=";

struct BaseReason {
  virtual ~BaseReason() = default;
  int code = 0;
};
struct DerivedReason : BaseReason {};

int AsInt(const Value& v) { return std::any_cast<int>(v); }

TEST(Deferred, ResolveWithoutStepsSettlesAtOnce) {
  Deferred<> d;
  std::vector<Value> seen;
  d.Done([&](const Value& v) { seen.push_back(v); });
  d.Resolve(7);
  EXPECT_EQ(d.State(), DeferredState::Resolved);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(AsInt(seen[0]), 7);

  Deferred<> empty;
  bool called = false;
  empty.Done([&](const Value& v) {
    called = true;
    EXPECT_FALSE(v.has_value());
  });
  empty.Resolve();
  EXPECT_TRUE(called);
  EXPECT_EQ(empty.State(), DeferredState::Resolved);
}

TEST(Deferred, StepsRunInOrderAndStayPendingUntilQueueEmpty) {
  Deferred<> d;
  std::vector<DeferredState> statesInSteps;
  for (int i = 0; i < 3; ++i) {
    d.Then([&](const Value& v) {
      statesInSteps.push_back(d.State());
      return Value(AsInt(v) + 1);
    });
  }
  DeferredState stateInDone = DeferredState::Pending;
  int result = 0;
  d.Done([&](const Value& v) {
    stateInDone = d.State();
    result = AsInt(v);
  });
  d.Resolve(1);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(statesInSteps, std::vector<DeferredState>(3, DeferredState::Pending));
  EXPECT_EQ(stateInDone, DeferredState::Resolved);
}

TEST(Deferred, PassThroughCallbacksAndActionsKeepTheValue) {
  Deferred<> d;
  std::vector<std::string> order;
  d.Then([&](const Value& v) { order.push_back("callback " + std::to_string(AsInt(v))); })
      .Then([&] { order.push_back("action"); })
      .Then([](const Value& v) { return Value(AsInt(v) * 10); });
  int result = 0;
  d.Done([&](const Value& v) { result = AsInt(v); });
  d.Resolve(3);
  EXPECT_EQ(order, (std::vector<std::string>{"callback 3", "action"}));
  EXPECT_EQ(result, 30);
}

TEST(Deferred, ChainWaitsForReturnedPromise) {
  Deferred<> outer;
  Deferred<> inner;
  std::vector<Value> progress;
  int result = 0;
  outer.Then([&](const Value&) { return inner.Promise(); })
      .Then([](const Value& v) { return Value(AsInt(v) + 1); })
      .Progress([&](const Value& v) { progress.push_back(v); });
  outer.Done([&](const Value& v) { result = AsInt(v); });

  outer.Resolve(0);
  EXPECT_EQ(outer.State(), DeferredState::Pending);
  outer.Notify(std::string("half"));
  EXPECT_EQ(outer.State(), DeferredState::Pending);
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(progress[0]), "half");
  EXPECT_EQ(result, 0);

  inner.Resolve(41);
  EXPECT_EQ(outer.State(), DeferredState::Resolved);
  EXPECT_EQ(result, 42);
}

// No replay: the returned promise settled before the chain could attach to it.
TEST(Deferred, StepReturningSettledPromiseNeverContinues) {
  Deferred<> inner;
  inner.Resolve(1);
  Deferred<> outer;
  bool laterStep = false, done = false;
  outer.Then([&](const Value&) { return inner.Promise(); }).Then([&] { laterStep = true; });
  outer.Done([&] { done = true; });
  outer.Resolve();
  EXPECT_FALSE(laterStep);
  EXPECT_FALSE(done);
  EXPECT_EQ(outer.State(), DeferredState::Pending);
}

TEST(Deferred, ReturnedPromiseRejectedReachesHandlersAndKeepsStepsQueued) {
  Deferred<> outer;
  Deferred<> inner;
  std::vector<std::string> calls;
  outer.Then([&](const Value&) { return inner.Promise(); }).Then([&](const Value& v) {
    calls.push_back("next step " + std::to_string(AsInt(v)));
    return v;
  });
  outer.Fail([&](const Value& r) { calls.push_back("any " + std::any_cast<std::string>(r)); });
  outer.Fail<std::string>([&](const std::string& s) { calls.push_back("text " + s); });

  outer.Resolve();
  inner.Reject("gone");
  EXPECT_EQ(calls, (std::vector<std::string>{"text gone", "any gone"}));
  EXPECT_EQ(outer.State(), DeferredState::Pending);

  // The next step is still queued: a later Resolve runs it.
  calls.clear();
  outer.Resolve(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"next step 5"}));
  EXPECT_EQ(outer.State(), DeferredState::Resolved);
}

TEST(Deferred, ThrowingStepLeavesPendingWithStepsQueued) {
  LogCapture log;
  Deferred<> d;
  std::vector<std::string> calls;
  d.Then([](const Value&) -> Value { throw std::runtime_error("boom"); }).Then([&](const Value& v) {
    calls.push_back("step " + std::to_string(AsInt(v)));
    return v;
  });
  d.Done([&] { calls.push_back("done"); });
  Value reason;
  d.Fail([&](const Value& r) { reason = r; });

  d.Resolve(1);
  EXPECT_EQ(d.State(), DeferredState::Pending);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(log.lines()[0].text.rfind(kStepException, 0), 0u) << log.lines()[0].text;
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  const auto* caught = std::any_cast<CaughtException>(&reason);
  ASSERT_NE(caught, nullptr);
  EXPECT_EQ(caught->Type(), typeid(std::runtime_error));
  EXPECT_EQ(caught->Message(), "boom");

  // Still pending: a second Resolve is accepted and runs the next queued step.
  d.Resolve(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"step 2", "done"}));
  EXPECT_EQ(d.State(), DeferredState::Resolved);
}

// Failure dispatch: handlers of the reason's exact type first, then catch-all, each once;
// base types never match; without any match the warning.
struct DispatchCase {
  const char* name;
  std::function<void(Deferred<>&)> reject;
  // Registration order of handlers: "text", "base", "derived", "runtime", "exception", "any".
  std::vector<std::string> handlers;
  std::vector<std::string> expected;
  bool warns;
};

class FailDispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(FailDispatch, SelectsByExactType) {
  const DispatchCase& c = GetParam();
  LogCapture log;
  Deferred<> d;
  std::vector<std::string> calls;
  for (const std::string& h : c.handlers) {
    if (h == "text") d.Fail<std::string>([&](const std::string&) { calls.push_back("text"); });
    if (h == "base") d.Fail<BaseReason>([&](const BaseReason&) { calls.push_back("base"); });
    if (h == "derived") d.Fail<DerivedReason>([&](const DerivedReason&) { calls.push_back("derived"); });
    if (h == "runtime") d.Fail<std::runtime_error>([&](const std::runtime_error&) { calls.push_back("runtime"); });
    if (h == "exception") d.Fail<std::exception>([&](const std::exception&) { calls.push_back("exception"); });
    if (h == "any") d.Fail([&](const Value&) { calls.push_back("any"); });
  }
  c.reject(d);
  EXPECT_EQ(calls, c.expected);
  EXPECT_EQ(log.Contains(LogLevel::Warning, kUnhandled), c.warns);
}

void RejectText(Deferred<>& d) { d.Reject("no"); }
void RejectNothing(Deferred<>& d) { d.Reject(); }
void RejectDerived(Deferred<>& d) { d.Reject(DerivedReason{}); }
void ThrowInStep(Deferred<>& d) {
  d.Then([](const Value&) -> Value { throw std::runtime_error("x"); });
  d.Resolve();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailDispatch,
    ::testing::Values(
        DispatchCase{"TextThenAny", RejectText, {"text", "any"}, {"text", "any"}, false},
        DispatchCase{"AnyThenText", RejectText, {"any", "text"}, {"text", "any"}, false},
        DispatchCase{"TextOnly", RejectText, {"text"}, {"text"}, false},
        DispatchCase{"TextUnhandled", RejectText, {"base"}, {}, true},
        DispatchCase{"MissingGoesToAnyOnce", RejectNothing, {"text", "any"}, {"any"}, false},
        DispatchCase{"MissingUnhandled", RejectNothing, {"text"}, {}, true},
        DispatchCase{"DerivedSkipsBase", RejectDerived, {"base", "any"}, {"any"}, false},
        DispatchCase{"DerivedExact", RejectDerived, {"any", "derived", "base"}, {"derived", "any"}, false},
        DispatchCase{"DerivedOnlyBase", RejectDerived, {"base"}, {}, true},
        DispatchCase{"StepExceptionExactType", ThrowInStep, {"exception", "any", "runtime"}, {"runtime", "any"}, false},
        DispatchCase{"StepExceptionBaseNoMatch", ThrowInStep, {"exception"}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Deferred, FinallySeesValueOrReasonAfterExactHandlers) {
  Deferred<> ok;
  Value seen;
  ok.Finally([&](const Value& v) { seen = v; });
  ok.Resolve(3);
  EXPECT_EQ(AsInt(seen), 3);

  Deferred<> bad;
  std::vector<std::string> calls;
  bad.Finally([&](const Value& r) { calls.push_back("finally " + std::any_cast<std::string>(r)); });
  bad.Fail<std::string>([&](const std::string& s) { calls.push_back("text " + s); });
  bad.Fail([&] { calls.push_back("any"); });
  bad.Reject("why");
  EXPECT_EQ(calls, (std::vector<std::string>{"text why", "finally why", "any"}));

  Deferred<> bare;
  int count = 0;
  bare.Finally([&] { ++count; });
  bare.Reject();
  EXPECT_EQ(count, 1);
}

// Settling twice or notifying after settlement only warns; late handlers are never called.
TEST(Deferred, NoReplayAndWarningsAfterSettlement) {
  struct Case {
    const char* name;
    bool reject;
  };
  for (const Case c : {Case{"resolved", false}, Case{"rejected", true}}) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Deferred<> d;
    int calls = 0;
    d.Fail([] {});
    if (c.reject)
      d.Reject("r");
    else
      d.Resolve(1);
    const DeferredState settled = d.State();
    EXPECT_EQ(settled, c.reject ? DeferredState::Rejected : DeferredState::Resolved);
    EXPECT_TRUE(log.lines().empty());

    d.Done([&] { ++calls; });
    d.Fail([&] { ++calls; });
    d.Then([&] { ++calls; });
    d.Progress([&](const Value&) { ++calls; });
    EXPECT_TRUE(log.lines().empty());

    d.Resolve(2);
    d.Reject("again");
    d.Notify(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(d.State(), settled);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, kNotPendingResolve));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, kNotPendingReject));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, kNotPendingNotify));
    EXPECT_EQ(log.lines().size(), 3u);
  }
}

// The step runner ignores the state: a rejection while the chain waited does not stop it.
TEST(Deferred, RejectedWhileWaitingStillRunsItsSteps) {
  Deferred<> outer;
  Deferred<> inner;
  std::vector<std::string> calls;
  outer.Then([&](const Value&) { return inner.Promise(); }).Then([&] { calls.push_back("step"); });
  outer.Fail([&] { calls.push_back("fail"); });
  outer.Done([&] { calls.push_back("done"); });
  outer.Resolve();
  outer.Reject();
  EXPECT_EQ(outer.State(), DeferredState::Rejected);
  inner.Resolve();
  EXPECT_EQ(calls, (std::vector<std::string>{"fail", "step", "done"}));
  EXPECT_EQ(outer.State(), DeferredState::Resolved);
}

TEST(Deferred, CallbackExceptionsTravelToTheNearestGuard) {
  // Reached without a step: the exception reaches the caller of Resolve and skips the rest.
  {
    Deferred<> d;
    bool second = false;
    d.Done([](const Value&) { throw std::logic_error("in done"); });
    d.Done([&] { second = true; });
    EXPECT_THROW(d.Resolve(), std::logic_error);
    EXPECT_FALSE(second);
    EXPECT_EQ(d.State(), DeferredState::Resolved);
  }
  // Reached through a step: the runner's guard logs it and dispatches it, though Resolved.
  {
    LogCapture log;
    Deferred<> d;
    std::vector<std::string> calls;
    d.Then([](const Value& v) { return v; });
    d.Done([](const Value&) { throw std::logic_error("in done"); });
    d.Fail<std::logic_error>([&](const std::logic_error& e) { calls.push_back(e.what()); });
    EXPECT_NO_THROW(d.Resolve());
    EXPECT_EQ(calls, (std::vector<std::string>{"in done"}));
    EXPECT_EQ(d.State(), DeferredState::Resolved);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
  // A failure handler that throws, reached from Reject, reaches the caller.
  {
    Deferred<> d;
    d.Fail([] { throw std::logic_error("in fail"); });
    EXPECT_THROW(d.Reject(), std::logic_error);
  }
  // A throwing progress callback reaches the caller of Notify.
  {
    Deferred<> d;
    d.Progress([](const Value&) { throw std::logic_error("in progress"); });
    EXPECT_THROW(d.Notify(1), std::logic_error);
    EXPECT_EQ(d.State(), DeferredState::Pending);
  }
}

TEST(Deferred, HandlersAddedDuringDispatchWaitForTheNextEvent) {
  Deferred<> d;
  int progress = 0;
  d.Progress([&](const Value&) {
    ++progress;
    d.Progress([&](const Value&) { progress += 100; });
  });
  d.Notify(1);
  EXPECT_EQ(progress, 1);
  d.Notify(2);
  EXPECT_EQ(progress, 102);
}

TEST(Deferred, ViewsShareOneDeferred) {
  Deferred<> d;
  Promise<> a = d.Promise();
  Promise<> b = d.Promise();
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.Deferred() == d);
  std::vector<int> calls;
  a.Then([&] { calls.push_back(1); });
  b.Then([&] { calls.push_back(2); });
  a.Done([&] { calls.push_back(3); });
  d.Resolve();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(b.State(), DeferredState::Resolved);
}

}  // namespace
