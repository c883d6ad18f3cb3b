#pragma once
// A JSON file cache of one piece of content. The content knows its cache path, how long it
// stays fresh, whether a loaded file belongs to it, and how to download itself anew (ICached).
// Get serves the file while it is fresh and otherwise refreshes, falling back to stale content
// when the refresh fails. The content's side (ICached, FileLimitedCache) is in
// foundation/cache/CachedContent.h.

#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/cache/CachedContent.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/Path.h"
#include "foundation/json/JsonFile.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/DateTimeJson.h"
#include "foundation/time/TimeUtil.h"

namespace ZarnothUtils {

// The file form of Cached<T>: "_data", "timeStoredAt", "cacheDuration".
template <class T>
struct CachedRecord {
  std::shared_ptr<T> _data;
  DateTime timeStoredAt;
  float cacheDuration = 0.0f;
};

template <class BasicJson, class T>
void to_json(BasicJson& j, const CachedRecord<T>& r) {
  j = BasicJson::object();
  if (r._data)
    j["_data"] = *r._data;
  else
    j["_data"] = nullptr;
  j["timeStoredAt"] = r.timeStoredAt;
  j["cacheDuration"] = r.cacheDuration;
}

template <class BasicJson, class T>
void from_json(const BasicJson& j, CachedRecord<T>& r) {
  const auto& data = j.at("_data");
  r._data = data.is_null() ? nullptr : std::make_shared<T>(data.template get<T>());
  r.timeStoredAt = j.at("timeStoredAt").template get<DateTime>();
  r.cacheDuration = j.at("cacheDuration").template get<float>();
}

template <class T>
class Cached {
 public:
  using Record = CachedRecord<T>;

  Cached() : state_(std::make_shared<State>()) {}
  // Keeps the content and stores it at once.
  explicit Cached(std::shared_ptr<T> content) : Cached() {
    state_->data = std::move(content);
    Store();
  }

  // The content, made with T's constructor when there is none.
  const std::shared_ptr<T>& data() const {
    if (!state_->data) state_->data = std::make_shared<T>();
    return state_->data;
  }
  DateTime timeStoredAt() const { return state_->timeStoredAt; }
  float cacheDuration() const { return state_->cacheDuration; }

  Tessolt::Promise<std::shared_ptr<T>> Get(const CacheListener& listener) {
    data();
    std::shared_ptr<State> state = state_;
    Tessolt::Deferred<std::shared_ptr<T>> outer;
    FileUtil::LoadJsonFile<Record>(listener, state->data->cachedPath())
        .Then([state, listener, outer](const Record& loaded) mutable {
          if (loaded._data && state->data->IsCacheValid(*loaded._data)) {
            state->timeStoredAt = loaded.timeStoredAt;
            state->cacheDuration = loaded.cacheDuration;
            state->data = loaded._data;
            if (!TimeUtil::IsOlderThanSeconds(state->timeStoredAt, state->cacheDuration)) {
              outer.Resolve(state->data);
              return;
            }
          }
          Refresh(state, listener, outer, true);
        })
        .Fail([state, listener, outer](const Tessolt::Value&) mutable { Refresh(state, listener, outer, false); });
    return outer.Promise();
  }

  Tessolt::Promise<> Store() { return Store(data()->cachedDefaultDuration()); }
  Tessolt::Promise<> Store(float duration) { return StoreState(state_, duration); }

 private:
  struct State {
    std::shared_ptr<T> data;
    DateTime timeStoredAt;
    float cacheDuration = 0.0f;
  };

  static Tessolt::Promise<> StoreState(const std::shared_ptr<State>& state, float duration) {
    if (!state->data) state->data = std::make_shared<T>();
    if (auto* limited = dynamic_cast<ICacheLimitedBase*>(state->data.get())) limited->Collect(1);
    state->timeStoredAt = DateTime::UtcNow();
    state->cacheDuration = duration;
    return FileUtil::SaveJsonFile(state->data->cachedPath(), Record{state->data, state->timeStoredAt, duration});
  }

  static void Refresh(const std::shared_ptr<State>& state, const CacheListener& listener,
                      Tessolt::Deferred<std::shared_ptr<T>> outer, bool withFallback) {
    Tessolt::Deferred<std::shared_ptr<T>> refresh;
    refresh.Promise()
        .Then([state, outer](const std::shared_ptr<T>& refreshed) mutable {
          if (refreshed) state->data = refreshed;
          StoreState(state, state->data->cachedDefaultDuration());
          outer.Resolve(state->data);
        })
        .Fail([state, outer, withFallback](const Tessolt::Value& reason) mutable {
          if (withFallback)
            outer.Resolve(state->data);
          else
            outer.Reject(reason);
        });
    state->data->OnCacheRefresh(listener, refresh);
  }

  std::shared_ptr<State> state_;
};

}  // namespace ZarnothUtils
