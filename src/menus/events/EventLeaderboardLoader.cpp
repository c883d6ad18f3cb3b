/*
 * Fetches a board page in two steps, the local best time and then the server page, and hands the
 * built rows to the caller. Each Load takes a new generation number, and the callbacks compare
 * theirs with the current one before touching anything. A load that was replaced or cancelled, or
 * whose component is gone, therefore ends silently, without done or failed.
 */
#include "menus/events/EventLeaderboardLoader.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/GameObject.h"
#include "foundation/util/ErrorUtil.h"
#include "net/CancelableRequest.h"
#include "net/HighscoreManager.h"
#include "net/UserRecords.h"
#include "net/endpoints/ScoreEndpoints.h"

using Page = EventLeaderboardPage;

// One loader per game object: components on the same object share it, so a load by one abandons a
// load by another.
EventLeaderboardLoader& EventLeaderboardLoader::Of(engine::Component& host) {
  if (auto* loader = host.gameObject().GetComponent<EventLeaderboardLoader>()) return *loader;
  return *host.gameObject().AddComponent<EventLeaderboardLoader>();
}

void EventLeaderboardLoader::Load(Query query, Done done, Failed failed) {
  const int64_t generation = ++generation_;
  loading_ = true;
  engine::Handle<engine::Component> self(this);
  // Yields the loader only while it exists and this load is the newest. If load 1 is waiting when
  // load 2 starts, generation_ is 2 and load 1's answer gets null here.
  auto current = [self, generation]() -> EventLeaderboardLoader* {
    auto* loader = static_cast<EventLeaderboardLoader*>(self.Get());
    return loader && loader->generation_ == generation ? loader : nullptr;
  };
  const Page::Request request = Page::Ask(query.showTopPlayers, query.tabRank ? &*query.tabRank : nullptr);
  auto fail = [current, failed](const Tessolt::Value& reason) {
    EventLeaderboardLoader* loader = current();
    if (!loader) return;
    loader->loading_ = false;
    if (failed) failed(ZarnothUtils::ErrorUtil::GetUserMessage(reason));
  };
  // Runs after the local best is read, whether that worked or not; a failed read sends
  // Page::noTime, so a player without a stored time still gets a page.
  auto send = [self, current, query, request, done, fail](float myTime) {
    EventLeaderboardLoader* loader = current();
    if (!loader) return;
    ZarnNet::API::GetLeaderboard::SendRequest(self, loader->cancel_,
                                              [query, request, myTime](ZarnNet::API::GetLeaderboardRequest& r) {
                                                r.boardId = query.board;
                                                r.aroundMyTime = request.aroundMyTime;
                                                r.pageSize = request.pageSize;
                                                r.myTime = myTime;
                                              })
        .Then(
            [current, query, request, done, myTime](const std::shared_ptr<ZarnNet::API::GetLeaderboardResponse>& page) {
              EventLeaderboardLoader* l = current();
              if (!l) return;
              // Cleared before done is called, so a done that starts another load does not have
              // that load's flag wiped.
              l->loading_ = false;
              std::vector<Page::Score> rows;
              if (page) {
                // Bots are added to the answer before its rows are copied out, so they take part
                // in the build. A null answer builds from an empty list.
                ZarnNet::API::CreateBots(*page);
                rows = page->highscores;
              }
              Page::Rows built =
                  Page::Build(std::move(rows), ZarnNet::API::CreateMe(myTime), myTime, query.showTopPlayers,
                              request.aroundMyTime, query.isOverall, query.tabRank ? &*query.tabRank : nullptr);
              if (done) done(std::move(built), request.aroundMyTime);
            })
        .Fail(fail);
  };
  ZarnNet::HighscoreManager::LoadLocalHighscore(self, query.board)
      .Then([send](const ZarnNet::HighscoreManager::LocalHighscore& best) { send(best.highscore.time); })
      .Fail([send](const Tessolt::Value&) { send(Page::noTime); });
}
