#pragma once
// Starts work whose result is a promise one frame later, or after a delay in game seconds, as a
// routine of a host: the global host (GlobalSceneBehaviour) or a listener component, whose
// lifetime then bounds the work. The promise is returned at once, so callers can attach their
// handlers before anything settles. A cancellation test, asked when the work would run, turns
// the run into a rejection without a reason.
//
// When the host is missing, destroyed or the application is quitting nothing starts and the
// promise stays pending. An exception thrown by the work is logged and rejects the promise with
// the exception as the reason (unless the work had already settled it).
#include <functional>
#include <utility>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "foundation/promise/Promise.h"

namespace Tessolt {

class PromiseFactory {
 public:
  using Cancellation = std::function<bool()>;
  using Listener = engine::Handle<engine::Component>;

  // A component that only serves as a separate routine host.
  class EmptyScript : public engine::Component {};

  static Promise<> StartNewDeferred(std::function<void(Deferred<>)> action, float delay = 0,
                                    Cancellation cancellation = {});
  static Promise<> StartNewDeferred(std::function<void(Deferred<>)> action, Deferred<> deferred, float delay = 0,
                                    Cancellation cancellation = {});
  static Promise<> StartNewDeferred(const Listener& listener, std::function<void(Deferred<>)> action, float delay = 0,
                                    Cancellation cancellation = {});
  // The action (if given), then Resolve without a value.
  static Promise<> StartNew(std::function<void()> action, float delay = 0, Cancellation cancellation = {});
  static Promise<> StartNew(const Listener& listener, std::function<void()> action, float delay = 0,
                            Cancellation cancellation = {});

  template <class T>
  static Promise<T> StartNewDeferred(std::function<void(Deferred<T>)> action, float delay = 0,
                                     Cancellation cancellation = {}) {
    return StartNewDeferred<T>(std::move(action), Deferred<T>(), delay, std::move(cancellation));
  }
  template <class T>
  static Promise<T> StartNewDeferred(std::function<void(Deferred<T>)> action, Deferred<T> deferred, float delay = 0,
                                     Cancellation cancellation = {}) {
    Start(GlobalHost(), deferred, Bind(std::move(action), deferred), delay, std::move(cancellation));
    return deferred.Promise();
  }
  template <class T>
  static Promise<T> StartNewDeferred(const Listener& listener, std::function<void(Deferred<T>)> action, float delay = 0,
                                     Cancellation cancellation = {}) {
    Deferred<T> deferred;
    Start(listener.Get(), deferred, Bind(std::move(action), deferred), delay, std::move(cancellation));
    return deferred.Promise();
  }
  // Resolves with the function's result; the function is required.
  template <class T>
  static Promise<T> StartNew(const Listener& listener, std::function<T()> function, float delay = 0,
                             Cancellation cancellation = {}) {
    Deferred<T> deferred;
    std::function<void()> work = [function = std::move(function), deferred]() mutable { deferred.Resolve(function()); };
    Start(listener.Get(), deferred, std::move(work), delay, std::move(cancellation));
    return deferred.Promise();
  }

  // The global host, or null once the application is quitting.
  static engine::Component* GlobalHost();

  // Starts the waiting routine on the host (nothing when the host is null or not alive).
  static void Start(engine::Component* host, Deferred<> deferred, std::function<void()> work, float delay,
                    Cancellation cancellation);

 private:
  using Work = std::function<void()>;
  template <class D>
  static Work Bind(std::function<void(D)> action, D deferred) {
    if (!action) return {};
    return [action = std::move(action), deferred]() { action(deferred); };
  }
};

}  // namespace Tessolt
