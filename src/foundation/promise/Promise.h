#pragma once
// One-shot asynchronous results. A producer holds a Deferred and hands out its Promise;
// consumers queue steps (Then), final callbacks (Done), failure handlers (Fail), callbacks for
// both outcomes (Finally) and progress callbacks (Progress). Nothing is replayed: a handler
// attached after the deferred settled is never called.
//
// Deferred<> and Promise<> are the untyped core; Deferred<T> and Promise<T> are typed views
// that only convert values on the way in and out. Both are cheap handles: copies share state.

#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/promise/Value.h"

namespace engine {
class Component;
template <typename T>
class Handle;
}  // namespace engine

namespace Tessolt {

enum class DeferredState : std::int32_t { Pending = 0, Resolved = 1, Rejected = 2 };

namespace detail {

using Step = std::function<Value(const Value&)>;
using Callback = std::function<void(const Value&)>;

// Shared state of one deferred: all views forward here.
class DeferredCore : public std::enable_shared_from_this<DeferredCore> {
 public:
  DeferredState State() const { return state_; }

  void AddStep(Step step);
  void AddDone(Callback callback);
  void AddProgress(Callback callback);
  void AddFailHandler(const std::type_info& type, Callback handler);

  void Resolve(Value value);
  void Reject(Value reason);
  void Notify(Value value);

 private:
  void HandleNextThen(Value value);
  void OnFail(const Value& reason);
  void OnDone(const Value& value);
  void OnProgress(const Value& value);

  std::vector<Callback> done_;
  std::vector<Callback> progress_;
  std::deque<Step> thenQueue_;
  std::unordered_map<std::type_index, std::vector<Callback>> failHandlers_;
  DeferredState state_ = DeferredState::Pending;
};

// The one parameter type of a plain (non-generic) callable, when it has exactly one.
template <typename M>
struct MemberArg {};
template <typename C, typename R, typename A>
struct MemberArg<R (C::*)(A)> {
  using type = A;
};
template <typename C, typename R, typename A>
struct MemberArg<R (C::*)(A) const> {
  using type = A;
};
template <typename C, typename R, typename A>
struct MemberArg<R (C::*)(A) noexcept> {
  using type = A;
};
template <typename C, typename R, typename A>
struct MemberArg<R (C::*)(A) const noexcept> {
  using type = A;
};

template <typename F, typename = void>
struct SingleArg {};
template <typename F>
struct SingleArg<F, std::void_t<decltype(&F::operator())>> : MemberArg<decltype(&F::operator())> {};
template <typename R, typename A>
struct SingleArg<R (*)(A), void> {
  using type = A;
};

template <typename F>
concept HasSingleArg = requires {
  typename SingleArg<std::decay_t<F>>::type;
};

template <typename F>
struct DeducedFail {
  using type = std::decay_t<typename SingleArg<std::decay_t<F>>::type>;
};

std::shared_ptr<DeferredCore> CoreOf(const Promise<>& promise);
std::shared_ptr<DeferredCore> CoreOf(const Deferred<>& deferred);

// The next-frame work behind Promise<>::Reject and AsPromise (defined with the factory).
void RejectNextFrame(const Deferred<>& deferred, Value reason);
void ResolveWhenDone(const Deferred<>& deferred, std::function<bool()> isDone, Value result);

}  // namespace detail

// The untyped read side.
template <>
class Promise<void> {
 public:
  using Listener = engine::Handle<engine::Component>;

  explicit Promise(const Tessolt::Deferred<>& deferred);

  Tessolt::Deferred<> Deferred() const;
  DeferredState State() const { return core_->State(); }

  bool operator==(const Promise<>& other) const { return core_ == other.core_; }

  // Then(step): a step from a value to a value, to a promise (the chain waits for it), to
  // another type (a new typed view), or a callback that returns nothing (pass-through);
  // Then(action): a pass-through action without arguments.
  template <typename F>
  requires std::invocable<F&, const Value&> || std::invocable<F&>
  auto Then(F f) const {
    if constexpr (std::invocable<F&, const Value&>) {
      using R = std::decay_t<std::invoke_result_t<F&, const Value&>>;
      if constexpr (std::is_void_v<R>) {
        core_->AddStep([f = std::move(f)](const Value& v) mutable {
          f(v);
          return v;
        });
        return *this;
      } else if constexpr (std::is_same_v<R, Value>) {
        core_->AddStep([f = std::move(f)](const Value& v) mutable { return Value(f(v)); });
        return *this;
      } else if constexpr (detail::IsPromise<R>::value) {
        core_->AddStep([f = std::move(f)](const Value& v) mutable { return ToValue(f(v)); });
        return Promise<typename detail::IsPromise<R>::ValueType>(core_);
      } else {
        core_->AddStep([f = std::move(f)](const Value& v) mutable { return ToValue(f(v)); });
        return Promise<R>(core_);
      }
    } else {
      core_->AddStep([f = std::move(f)](const Value& v) mutable {
        f();
        return v;
      });
      return *this;
    }
  }

  // Done(callback(value)) or Done(action); ends a chain.
  template <typename F>
  requires std::invocable<F&, const Value&> || std::invocable<F&>
  void Done(F f) const {
    if constexpr (std::invocable<F&, const Value&>) {
      core_->AddDone([f = std::move(f)](const Value& v) mutable { f(v); });
    } else {
      core_->AddDone([f = std::move(f)](const Value&) mutable { f(); });
    }
  }

  // Fail(handler(reason)) or Fail(action): catch-all. A handler whose one parameter is a
  // concrete type other than Value is registered for that exact type, as Fail<TFail>.
  template <typename F>
  requires std::invocable<F&, const Value&> || std::invocable<F&> || detail::HasSingleArg<F> Promise Fail(F f)
  const {
    if constexpr (std::invocable<F&>) {
      core_->AddFailHandler(CatchAllType(), [f = std::move(f)](const Value&) mutable { f(); });
    } else if constexpr (detail::HasSingleArg<F> && !std::is_same_v<typename detail::DeducedFail<F>::type, Value>) {
      return Fail<typename detail::DeducedFail<F>::type>(std::move(f));
    } else {
      core_->AddFailHandler(CatchAllType(), [f = std::move(f)](const Value& r) mutable { f(r); });
    }
    return *this;
  }

  // Fail<TFail>(handler(TFail)): runs for reasons whose exact type is TFail.
  template <typename TFail, typename F>
  requires std::invocable<F&, const TFail&> Promise Fail(F f)
  const {
    if constexpr (std::is_same_v<TFail, Value>) {
      core_->AddFailHandler(CatchAllType(), [f = std::move(f)](const Value& r) mutable { f(r); });
    } else {
      core_->AddFailHandler(typeid(TFail), [f = std::move(f)](const Value& r) mutable { f(ConvertTo<TFail>(r)); });
    }
    return *this;
  }

  // Finally(callback(value or reason)) or Finally(action): Done, then a catch-all Fail.
  template <typename F>
  requires std::invocable<F&, const Value&> || std::invocable<F&> Promise Finally(F f)
  const {
    auto shared = std::make_shared<F>(std::move(f));
    if constexpr (std::invocable<F&, const Value&>) {
      core_->AddDone([shared](const Value& v) { (*shared)(v); });
      core_->AddFailHandler(CatchAllType(), [shared](const Value& r) { (*shared)(r); });
    } else {
      core_->AddDone([shared](const Value&) { (*shared)(); });
      core_->AddFailHandler(CatchAllType(), [shared](const Value&) { (*shared)(); });
    }
    return *this;
  }

  template <typename F>
  requires std::invocable<F&, const Value&> Promise Progress(F f)
  const {
    core_->AddProgress([f = std::move(f)](const Value& v) mutable { f(v); });
    return *this;
  }

  // Combining and adapting.

  // Resolves with the values of all inputs, in input order, once each has arrived; rejects
  // with the first failure. Progress reports the number of inputs resolved so far. The
  // collecting routine runs on the global host, or on the listener.
  static Promise<std::vector<Value>> All(std::vector<Promise<>> promises);
  static Promise<std::vector<Value>> All(const Listener& listener, std::vector<Promise<>> promises);

  // Calls each function after the promise of the one before it has resolved.
  static Promise<std::vector<Value>> AllSequentially(std::vector<std::function<Promise<>()>> functions);

  // Resolves with the request once request->isDone() holds, whether it succeeded or not.
  template <typename TRequest>
  static Promise<std::shared_ptr<TRequest>> AsPromise(std::shared_ptr<TRequest> request);

  // A promise rejected with the reason on the next frame.
  static Promise<> Reject(Value reason = Value());
  template <typename T>
  static Promise<T> Reject(Value reason = Value());

 protected:
  explicit Promise(std::shared_ptr<detail::DeferredCore> core) : core_(std::move(core)) {}

  template <typename U>
  friend class Promise;
  template <typename U>
  friend class Deferred;
  friend std::shared_ptr<detail::DeferredCore> detail::CoreOf(const Promise<>& promise);

  std::shared_ptr<detail::DeferredCore> core_;
};

// The untyped write side.
template <>
class Deferred<void> {
 public:
  Deferred() : core_(std::make_shared<detail::DeferredCore>()) {}

  Tessolt::Promise<> Promise() const { return Tessolt::Promise<>(core_); }
  DeferredState State() const { return core_->State(); }

  bool operator==(const Deferred<>& other) const { return core_ == other.core_; }

  template <typename F>
  auto Then(F f) const {
    return Promise().Then(std::move(f));
  }
  template <typename F>
  void Done(F f) const {
    Promise().Done(std::move(f));
  }
  template <typename F>
  Tessolt::Promise<> Fail(F f) const {
    return Promise().Fail(std::move(f));
  }
  template <typename TFail, typename F>
  Tessolt::Promise<> Fail(F f) const {
    return Promise().template Fail<TFail>(std::move(f));
  }
  template <typename F>
  Tessolt::Promise<> Finally(F f) const {
    return Promise().Finally(std::move(f));
  }
  template <typename F>
  Tessolt::Promise<> Progress(F f) const {
    return Promise().Progress(std::move(f));
  }

  // Runs the queued steps; the state becomes Resolved when the queue is empty.
  void Resolve() const { core_->Resolve(Value()); }
  void Resolve(Value value) const { core_->Resolve(Normalize(std::move(value))); }
  void Reject() const { core_->Reject(Value()); }
  void Reject(Value reason) const { core_->Reject(Normalize(std::move(reason))); }
  template <typename TFail>
  void Reject(const TFail& reason) const {
    core_->Reject(ToValue(reason));
  }
  void Notify(Value value) const { core_->Notify(Normalize(std::move(value))); }

 protected:
  explicit Deferred(std::shared_ptr<detail::DeferredCore> core) : core_(std::move(core)) {}

  template <typename U>
  friend class Promise;
  template <typename U>
  friend class Deferred;
  friend std::shared_ptr<detail::DeferredCore> detail::CoreOf(const Deferred<>& deferred);

  std::shared_ptr<detail::DeferredCore> core_;
};

inline Promise<void>::Promise(const Tessolt::Deferred<>& deferred) : core_(deferred.core_) {}
inline Deferred<> Promise<void>::Deferred() const { return Tessolt::Deferred<>(core_); }

// A typed read side over any deferred.
template <typename T>
class Promise : public Promise<void> {
 public:
  explicit Promise(const Tessolt::Deferred<>& deferred) : Promise<void>(deferred) {}

  // The untyped view of the same deferred.
  Promise<> Untyped() const { return Promise<>(core_); }

  // Then(step(T)): to T (this view), to a promise (the chain waits for it), to another type
  // (a new view); a callback(T) returning nothing passes the value on; Then(action) likewise.
  template <typename F>
  requires std::invocable<F&, const T&> || std::invocable<F&>
  auto Then(F f) const {
    if constexpr (std::invocable<F&, const T&>) {
      using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
      if constexpr (std::is_void_v<R>) {
        core_->AddStep([f = std::move(f)](const Value& v) mutable {
          f(ConvertTo<T>(v));
          return v;
        });
        return *this;
      } else if constexpr (std::is_same_v<R, Value>) {
        core_->AddStep([f = std::move(f)](const Value& v) mutable { return Normalize(f(ConvertTo<T>(v))); });
        return Promise<>(core_);
      } else if constexpr (detail::IsPromise<R>::value) {
        core_->AddStep([f = std::move(f)](const Value& v) mutable { return ToValue(f(ConvertTo<T>(v))); });
        return Promise<typename detail::IsPromise<R>::ValueType>(core_);
      } else {
        core_->AddStep([f = std::move(f)](const Value& v) mutable { return ToValue(f(ConvertTo<T>(v))); });
        return Promise<R>(core_);
      }
    } else {
      Promise<>::Then(std::move(f));
      return *this;
    }
  }

  template <typename F>
  requires std::invocable<F&, const T&> || std::invocable<F&>
  void Done(F f) const {
    if constexpr (std::invocable<F&, const T&>) {
      core_->AddDone([f = std::move(f)](const Value& v) mutable { f(ConvertTo<T>(v)); });
    } else {
      Promise<>::Done(std::move(f));
    }
  }

  template <typename F>
  Promise Fail(F f) const {
    Promise<>::Fail(std::move(f));
    return *this;
  }
  template <typename TFail, typename F>
  Promise Fail(F f) const {
    Promise<>::template Fail<TFail>(std::move(f));
    return *this;
  }
  template <typename F>
  Promise Finally(F f) const {
    Promise<>::Finally(std::move(f));
    return *this;
  }

  // Progress(callback(T)), or Progress<TInput>(callback(TInput)).
  template <typename TInput = T, typename F>
  requires std::invocable<F&, const TInput&> Promise Progress(F f)
  const {
    core_->AddProgress([f = std::move(f)](const Value& v) mutable { f(ConvertTo<TInput>(v)); });
    return *this;
  }

 private:
  explicit Promise(std::shared_ptr<detail::DeferredCore> core) : Promise<void>(std::move(core)) {}

  template <typename U>
  friend class Promise;
  template <typename U>
  friend class Deferred;
};

// A typed write side.
template <typename T>
class Deferred : public Deferred<void> {
 public:
  Deferred() = default;

  Tessolt::Promise<T> Promise() const { return Tessolt::Promise<T>(core_); }

  // The untyped Resolve without a value passes a missing value.
  void Resolve() const { Deferred<>::Resolve(); }
  void Resolve(const T& value) const { core_->Resolve(ToValue(value)); }
  void Resolve(T&& value) const { core_->Resolve(ToValue(std::move(value))); }
  void Notify(const T& value) const { core_->Notify(ToValue(value)); }

 private:
  explicit Deferred(std::shared_ptr<detail::DeferredCore> core) : Deferred<void>(std::move(core)) {}

  template <typename U>
  friend class Promise;
  template <typename U>
  friend class Deferred;
};

template <typename TRequest>
Promise<std::shared_ptr<TRequest>> Promise<void>::AsPromise(std::shared_ptr<TRequest> request) {
  Tessolt::Deferred<std::shared_ptr<TRequest>> deferred;
  std::function<bool()> isDone = [request] { return !request || request->isDone(); };
  detail::ResolveWhenDone(deferred, std::move(isDone), Value(request));
  return deferred.Promise();
}

template <typename T>
Promise<T> Promise<void>::Reject(Value reason) {
  Tessolt::Deferred<T> deferred;
  detail::RejectNextFrame(deferred, Normalize(std::move(reason)));
  return deferred.Promise();
}

}  // namespace Tessolt
