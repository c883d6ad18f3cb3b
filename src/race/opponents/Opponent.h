#pragma once
// One rival of a race: who it is (the backend's user record, nation, team) and the run its ghost
// plays. Race modes build opponents from leaderboard runs, from the bot runs shipped with a
// level, or from the player's own runs.

#include <memory>
#include <optional>
#include <string>

#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "net/BoardId.h"
#include "net/endpoints/ScoreRecords.h"
#include "net/endpoints/TeamRecords.h"
#include "race/replay/PlayerReplay.h"
#include "race/replay/Replay.h"
#include "userdata/nations/UserNation.h"

class Opponent {
 public:
  using Listener = engine::Handle<engine::Component>;

  // Names the run to download.
  struct OpponentKey {
    std::string userId;
    ZarnNet::Glimra::BoardId boardId{std::string()};
    double time = 0;  // the score's time on the board
    std::shared_ptr<UserNation> nation;
    std::shared_ptr<UserRegion> region;  // not used by the download
  };

  std::optional<ZarnNet::API::User> user;
  // The ghost's participant once the mode has added it.
  GhostParticipant* player = nullptr;
  ReplayRef replay;
  std::shared_ptr<UserNation> nation;
  std::optional<ZarnNet::API::Keltrin::Team> team;
  std::string userId;

  // A user record named "<no opponent>" when there is none, "<unknown>" for an empty name,
  // the nation "US" when there is none, and the player's own team for the player.
  void RepairMissingValues();
  // A credential is loaded and the user record has its non-empty user id.
  bool IsMe() const;

  static std::shared_ptr<Opponent> CreateWithName(const std::string& name);
  static std::shared_ptr<Opponent> CreateMe();
  // Always resolves: a failed download is logged and gives an opponent without replay (and,
  // for a real user, without user record); callers check the replay before racing it.
  static Tessolt::Promise<std::shared_ptr<Opponent>> Download(const Listener& listener, const OpponentKey& key);
};

using OpponentRef = std::shared_ptr<Opponent>;
