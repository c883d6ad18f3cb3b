#pragma once
// A paged list of published tracks as the track library's server tabs keep it: all tracks
// ("NewestTracks.glmx" in the cache folder) or the signed-in player's own ("MyPublishedTracks.glmx"
// in that player's save folder, so one account's list never shows for the next), each stored for
// 600 s. Pages come from the backend by cursor; a refresh replaces the tracks.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/cache/CachedContent.h"
#include "foundation/json/JsonFwd.h"
#include "level/LevelList.h"
#include "level/LevelMeta.h"

namespace LevelEditor {

class PublishedTrackList : public LevelList<PublishedTrackList>, public ZarnothUtils::ICached<PublishedTrackList> {
 public:
  static constexpr float cacheSeconds = 600;
  static constexpr int32_t userPageSize = 25;

  // The player's own tracks ("glimra/getpublishedlevelsfromuser") or everyone's.
  bool fromUser = false;
  // The player's used and allowed publishing slots: the list answers carry none.
  std::optional<int64_t> usedSlots, maxSlots;

  ZarnothUtils::Path cachedPath() const override;
  float cachedDefaultDuration() const override { return cacheSeconds; }
  void OnCacheRefresh(const ZarnothUtils::CacheListener& listener,
                      Tessolt::Deferred<std::shared_ptr<PublishedTrackList>> deferred) override;
  // A stored list of the other kind is no copy of this one.
  bool IsCacheValid(const PublishedTrackList& loaded) const override { return loaded.fromUser == fromUser; }

 protected:
  void OnRefresh(const Listener& listener, Tessolt::Deferred<std::shared_ptr<PublishedTrackList>> deferred) override;
  void OnLoadMore(const Listener& listener, Tessolt::Deferred<std::shared_ptr<PublishedTrackList>> deferred) override;

 private:
  void Request(const Listener& listener, Tessolt::Deferred<std::shared_ptr<PublishedTrackList>> deferred, bool more);
};

void to_json(ZarnothUtils::Json& j, const PublishedTrackList& list);
void from_json(const ZarnothUtils::Json& j, PublishedTrackList& list);

}  // namespace LevelEditor
