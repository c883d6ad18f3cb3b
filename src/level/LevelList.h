#pragma once
// A paged list of level metadata that the track browser menus fill. A subclass fetches a page,
// fills levelMetas, cursor and order, and resolves the deferred with itself.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "foundation/promise/PromiseFactory.h"
#include "level/LevelMeta.h"
#include "net/endpoints/PublishedLevelOrder.h"

template <class T>
class LevelList : public std::enable_shared_from_this<LevelList<T>> {
 public:
  using Listener = engine::Handle<engine::Component>;
  using ListPromise = Tessolt::Promise<std::shared_ptr<T>>;

  std::optional<std::string> cursor;  // none when there are no more pages
  PublishedLevelOrder order = PublishedLevelOrder::None;
  std::vector<std::shared_ptr<LevelMeta>> levelMetas;

  virtual ~LevelList() = default;

  ListPromise Refresh(const Listener& listener) {
    Tessolt::Deferred<std::shared_ptr<T>> deferred;
    OnRefresh(listener, deferred);
    return deferred.Promise();
  }

  // The next page; without a cursor the list itself, one frame later.
  ListPromise LoadMore(const Listener& listener) {
    if (cursor) {
      Tessolt::Deferred<std::shared_ptr<T>> deferred;
      OnLoadMore(listener, deferred);
      return deferred.Promise();
    }
    std::shared_ptr<T> self = std::static_pointer_cast<T>(this->shared_from_this());
    return Tessolt::PromiseFactory::StartNewDeferred<std::shared_ptr<T>>(
        listener, [self](Tessolt::Deferred<std::shared_ptr<T>> d) { d.Resolve(self); });
  }

 protected:
  virtual void OnRefresh(const Listener& listener, Tessolt::Deferred<std::shared_ptr<T>> deferred) = 0;
  virtual void OnLoadMore(const Listener& listener, Tessolt::Deferred<std::shared_ptr<T>> deferred) = 0;
};
