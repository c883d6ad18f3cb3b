/*
 * Fetches pages of published tracks from the backend and turns the list into JSON and back for its
 * cache file. Cache refresh, ordinary refresh and load-more all end in one request routine, which
 * picks the endpoint by the fromUser flag and hands the answer to a shared step that stores the
 * next cursor and the levels. The caller's deferred is then resolved with the list itself, or
 * rejected with the request's reason.
 */
#include "menus/editor/mytracks/PublishedTrackList.h"

#include <nlohmann/json.hpp>

#include "foundation/files/GamePaths.h"
#include "level/UnsyncedTrackStats.h"
#include "level/manager/LevelManager.h"
#include "net/endpoints/GameEndpoints.h"

namespace LevelEditor {

namespace API = ZarnNet::API;

ZarnothUtils::Path PublishedTrackList::cachedPath() const {
  return fromUser ? GamePaths::userSavePath().WithFileName("MyPublishedTracks.glmx")
                  : GamePaths::cacheDir().WithFileName("NewestTracks.glmx");
}

void PublishedTrackList::OnCacheRefresh(const ZarnothUtils::CacheListener& listener,
                                        Tessolt::Deferred<std::shared_ptr<PublishedTrackList>> deferred) {
  OnRefresh(listener, deferred);
}

void PublishedTrackList::OnRefresh(const Listener& listener,
                                   Tessolt::Deferred<std::shared_ptr<PublishedTrackList>> deferred) {
  cursor.reset();
  Request(listener, deferred, false);
}

void PublishedTrackList::OnLoadMore(const Listener& listener,
                                    Tessolt::Deferred<std::shared_ptr<PublishedTrackList>> deferred) {
  Request(listener, deferred, true);
}

// The list must be owned by a shared_ptr, since the callbacks hold self to keep it alive until the
// answer comes. Cursor and order are copied here, so a later change to either does not alter a
// request already under way.
void PublishedTrackList::Request(const Listener& listener,
                                 Tessolt::Deferred<std::shared_ptr<PublishedTrackList>> deferred, bool more) {
  auto self = std::static_pointer_cast<PublishedTrackList>(shared_from_this());
  const std::string pageCursor = more ? cursor.value_or("") : std::string();
  const PublishedLevelOrder sortOrder = order;
  // Each answer's levels: the page in order, remembered by the level manager.
  auto take = [self, more](const std::vector<API::PublishedLevel>& levels, const std::string& next) {
    self->cursor = next.empty() ? std::nullopt : std::optional<std::string>(next);
    // Old tracks go only once an answer is in hand, so a failed refresh leaves the previous ones
    // in place. Further pages are appended.
    if (!more) self->levelMetas.clear();
    for (const API::PublishedLevel& level : levels) {
      auto meta = std::make_shared<LevelMeta>(level);
      // Attempts made here and not yet sent count on a fresh first page.
      if (!more && !self->fromUser && meta->id) meta->playerAttempts += UnsyncedTrackStats::GetNewAttempts(*meta->id);
      // Has to come before the push_back, which moves meta away and leaves it null.
      LevelManager::Cache(meta);
      self->levelMetas.push_back(std::move(meta));
    }
  };
  auto fail = [deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); };
  if (fromUser) {
    API::GetPublishedLevelsFromUser::SendRequest(listener,
                                                 [sortOrder, pageCursor](API::GetPublishedLevelsFromUserRequest& r) {
                                                   r.order = sortOrder;
                                                   r.pageSize = userPageSize;
                                                   // A first page leaves the cursor unset here, while
                                                   // the endpoint for everyone's tracks is sent an
                                                   // empty string instead.
                                                   if (!pageCursor.empty()) r.cursor = pageCursor;
                                                 })
        .Fail(fail)
        .Done([self, take, deferred](const std::shared_ptr<API::GetPublishedLevelsFromUserResponse>& answer) mutable {
          // A null answer changes nothing, yet the deferred still resolves with the list as it
          // stood.
          if (answer) take(answer->levels, answer->cursor.value_or(""));
          deferred.Resolve(self);
        });
    return;
  }
  API::GetPublishedLevels::SendRequest(listener,
                                       [sortOrder, pageCursor](API::GetPublishedLevelsRequest& r) {
                                         r.order = sortOrder;
                                         r.cursor = pageCursor;
                                       })
      .Fail(fail)
      .Done([self, take, deferred](const std::shared_ptr<API::GetPublishedLevelsResponse>& answer) mutable {
        if (answer) take(answer->levels, answer->cursor);
        deferred.Resolve(self);
      });
}

void to_json(ZarnothUtils::Json& j, const PublishedTrackList& list) {
  j = ZarnothUtils::Json::object();
  j["fromUser"] = list.fromUser;
  // Stored along with the tracks so that a list read back from the file can go on loading where it
  // stopped; null means no cursor is held.
  j["cursor"] = list.cursor ? ZarnothUtils::Json(*list.cursor) : ZarnothUtils::Json(nullptr);
  j["order"] = static_cast<int32_t>(list.order);
  ZarnothUtils::Json metas = ZarnothUtils::Json::array();
  for (const auto& meta : list.levelMetas)
    if (meta) metas.push_back(*meta);
  j["levelMetas"] = std::move(metas);
}

void from_json(const ZarnothUtils::Json& j, PublishedTrackList& list) {
  list.fromUser = j.value("fromUser", false);
  const auto cursor = j.find("cursor");
  list.cursor = cursor != j.end() && cursor->is_string() ? std::optional(cursor->get<std::string>()) : std::nullopt;
  const int32_t order = j.value("order", 0);
  // Only 0 to 8 are cast to the enum: a stored 9 or -1 becomes None.
  list.order = order >= 0 && order <= 8 ? static_cast<PublishedLevelOrder>(order) : PublishedLevelOrder::None;
  list.levelMetas.clear();
  if (const auto metas = j.find("levelMetas"); metas != j.end() && metas->is_array())
    for (const auto& m : *metas) list.levelMetas.push_back(std::make_shared<LevelMeta>(m.get<LevelMeta>()));
}

}  // namespace LevelEditor
