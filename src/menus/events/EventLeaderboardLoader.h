#pragma once
// Loads one page of an event board for the track panel's list and the board screen: the player's
// local best first (sent as the time to find), then the page from the top or around that time,
// built with the best merged in. A newer load abandons an older one.
#include <functional>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "menus/events/EventLeaderboardPage.h"

class CancelableRequest;

class EventLeaderboardLoader : public engine::Component {
 public:
  struct Query {
    std::string board;
    bool showTopPlayers = false;
    std::optional<BoardRank> tabRank;
    bool isOverall = false;
  };
  using Done = std::function<void(EventLeaderboardPage::Rows rows, bool aroundMyTime)>;
  using Failed = std::function<void(const std::string& userMessage)>;

  // The loader of `host`'s object, added on first need.
  static EventLeaderboardLoader& Of(engine::Component& host);

  void Load(Query query, Done done, Failed failed);
  // Abandons the running load: its callbacks never run.
  void Cancel() { ++generation_; }
  bool loading() const { return loading_; }

 private:
  engine::Handle<CancelableRequest> cancel_;
  int64_t generation_ = 0;
  bool loading_ = false;
};
