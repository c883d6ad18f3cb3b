// Typed views: conversions on the way in and out over the one untyped core.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Log.h"
#include "foundation/promise/Promise.h"

using engine::LogCapture;
using engine::LogLevel;
using Tessolt::CaughtException;
using Tessolt::Deferred;
using Tessolt::DeferredState;
using Tessolt::InvalidCastException;
using Tessolt::NullReferenceException;
using Tessolt::Promise;
using Tessolt::Value;

namespace {

// Settles deferreds through typed and untyped views and checks what the handlers receive and where
// a failed conversion surfaces. The views share one queue and one stored value, so a value put in
// through one view can have the wrong type for a handler added through another. Inside a step such
// a failure is logged and passed to the failure handlers; in a bare Done or Progress handler it
// reaches the caller. Level is the payload for the cases that hold their value by shared_ptr.
struct Level {
  std::string id;
};

TEST(TypedPromise, TypedAndUntypedDoneSeeTheSameValue) {
  Deferred<int> d;
  int typed = 0;
  Value untyped;
  d.Promise().Done([&](int v) { typed = v; });
  // The cast reaches the untyped base of the same deferred, so both handlers wait on one value.
  static_cast<Deferred<>&>(d).Done([&](const Value& v) { untyped = v; });
  d.Resolve(5);
  EXPECT_EQ(typed, 5);
  // The stored value is a bare int, with no wrapper from the typed side.
  ASSERT_EQ(untyped.type(), typeid(int));
  EXPECT_EQ(std::any_cast<int>(untyped), 5);
}

TEST(TypedPromise, ThenResultIsANewViewOverTheSameQueue) {
  LogCapture log;
  Deferred<int> d;
  Promise<int> first = d.Promise();
  Promise<std::string> second = first.Then([](int v) { return std::to_string(v); });
  static_assert(std::is_same_v<decltype(second), Promise<std::string>>);
  // Equality compares what the views refer to, not their value types.
  EXPECT_TRUE(static_cast<const Promise<>&>(first) == second);

  // A step added through the old view runs after the text step and receives its result.
  std::vector<std::string> failures;
  // Still typed for int, but it runs second in the queue: 4 becomes the text "4", which cannot be
  // read as an int, so this step fails before its body runs.
  first.Then([](int v) { return v + 1; });
  first.Fail<InvalidCastException>([&](const InvalidCastException& e) { failures.push_back(e.what()); });
  bool done = false;
  second.Done([&](const std::string&) { done = true; });
  d.Resolve(4);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("to type 'int'"), std::string::npos) << failures[0];
  EXPECT_FALSE(done);
  // The failed step stops the chain without settling the deferred, so the Done handler is not
  // called either.
  EXPECT_EQ(d.State(), DeferredState::Pending);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// A step that returns a promise holds the queue until that promise resolves, and the next step
// receives its value. Here 9 starts the lookup, "ninth" arrives later, and its length 5 ends the
// chain.
TEST(TypedPromise, TransformChainThroughPromisesOfOtherTypes) {
  Deferred<int> d;
  Deferred<std::string> lookup;
  std::vector<std::string> order;
  int length = 0;
  d.Promise()
      .Then([&](int id) {
        order.push_back("id " + std::to_string(id));
        return lookup.Promise();
      })
      .Then([&](const std::string& name) {
        order.push_back("name " + name);
        return static_cast<int>(name.size());
      })
      .Done([&](int n) { length = n; });
  d.Resolve(9);
  // The second step is still waiting, although the deferred has been given its value.
  EXPECT_EQ(order, (std::vector<std::string>{"id 9"}));
  lookup.Resolve(std::string("ninth"));
  EXPECT_EQ(order, (std::vector<std::string>{"id 9", "name ninth"}));
  EXPECT_EQ(length, 5);
}

// Done callbacks reached through a step are guarded by that step's runner, even once Resolved.
TEST(TypedPromise, DoneOfWrongTypeReachedThroughStepIsCaught) {
  LogCapture log;
  Deferred<> d;
  // A text view over an untyped deferred; nothing is checked until a value arrives.
  Promise<std::string> text(d);
  bool textDone = false;
  text.Done([&](const std::string&) { textDone = true; });
  // The step replaces "x" with 3, so the text handler registered above is handed an int.
  Promise<int> number = Promise<>(d).Then([](const Value&) { return 3; });
  Value reason;
  number.Fail([&](const Value& r) { reason = r; });
  d.Resolve(std::string("x"));
  EXPECT_FALSE(textDone);
  EXPECT_EQ(d.State(), DeferredState::Resolved);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // The untyped handler gets the failure in a wrapper that records the original exception's type.
  const auto* caught = std::any_cast<CaughtException>(&reason);
  ASSERT_NE(caught, nullptr);
  EXPECT_EQ(caught->Type(), typeid(InvalidCastException));
}

TEST(TypedPromise, MissingValueForPlainType) {
  // A done callback without a step: the null-reference failure reaches the caller of Resolve.
  {
    Deferred<int> d;
    d.Promise().Done([](int) {});
    EXPECT_THROW(d.Resolve(), NullReferenceException);
  }
  // A typed step: the runner logs it and calls the failure handlers.
  {
    LogCapture log;
    Deferred<int> d;
    bool failed = false;
    // The conversion to int happens inside the step's runner, so it fails there before the lambda
    // is entered.
    d.Promise().Then([](int v) { return v; }).Fail<NullReferenceException>([&](const NullReferenceException&) {
      failed = true;
    });
    EXPECT_NO_THROW(d.Resolve());
    EXPECT_TRUE(failed);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
}

// A shared_ptr can express "no value", so resolving without one gives null, where a plain int
// throws. A value of another type is still refused.
TEST(TypedPromise, ReferenceTypesTakeMissingAsEmpty) {
  Deferred<std::shared_ptr<Level>> d;
  bool called = false;
  d.Promise().Done([&](const std::shared_ptr<Level>& level) {
    called = true;
    EXPECT_EQ(level, nullptr);
  });
  d.Resolve();
  EXPECT_TRUE(called);

  Deferred<std::shared_ptr<Level>> wrong;
  wrong.Promise().Done([](const std::shared_ptr<Level>&) {});
  // The untyped base accepts a value of any type, which is how the 42 gets in; the mismatch shows
  // when the handler's argument is converted.
  EXPECT_THROW(static_cast<Deferred<>&>(wrong).Resolve(Value(42)), InvalidCastException);
}

TEST(TypedPromise, FailOnTypedViewKeepsTheView) {
  Deferred<std::shared_ptr<Level>> d;
  std::string failure;
  std::string loaded;
  // Adding a failure handler returns a view of the same type, so a typed Done can follow it.
  auto view = d.Promise().Fail<std::string>([&](const std::string& s) { failure = s; });
  static_assert(std::is_same_v<decltype(view), Promise<std::shared_ptr<Level>>>);
  view.Done([&](const std::shared_ptr<Level>& level) { loaded = level->id; });
  // A handler with a concrete parameter registers for that type, as Fail<TFail>.
  std::string deduced;
  d.Promise().Fail([&](const std::string& s) { deduced = s; });
  // The literal reaches both handlers as a std::string, whether the type was written out or
  // deduced.
  d.Reject("missing level");
  EXPECT_EQ(failure, "missing level");
  EXPECT_EQ(deduced, "missing level");
  EXPECT_TRUE(loaded.empty());

  Deferred<std::shared_ptr<Level>> ok;
  ok.Promise().Done([&](const std::shared_ptr<Level>& level) { loaded = level->id; });
  ok.Resolve(std::make_shared<Level>(Level{"L7"}));
  EXPECT_EQ(loaded, "L7");
}

TEST(TypedPromise, ProgressConvertsEachValue) {
  Deferred<std::string> d;
  std::vector<int> asInt;
  std::vector<float> asFloat;
  // Asks for int on a deferred typed for text, so the outcome depends on what each notification
  // carries.
  d.Promise().Progress<int>([&](int v) { asInt.push_back(v); });
  EXPECT_THROW(d.Notify("not an int"), InvalidCastException);  // not guarded: reaches the caller
  // The failed notification did not end the deferred: the next one is delivered, and it alone is
  // recorded.
  static_cast<Deferred<>&>(d).Notify(2);
  EXPECT_EQ(asInt, (std::vector<int>{2}));

  Deferred<float> f;
  f.Promise().Progress([&](float v) { asFloat.push_back(v); });
  f.Notify(0.5f);
  EXPECT_EQ(asFloat, (std::vector<float>{0.5f}));
}

}  // namespace
