#pragma once
// What the backend client asks of the layers above it: the profile's nation and region, where a
// failed data deletion is shown, and the game's replay reader. Start-up installs it once (src/app); see
// core/Services.h.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "net/JsonFields.h"
#include "net/SavedTeam.h"

namespace ZarnNet {

// What the game's replay reader says of a replay's bytes.
struct ReplayFacts {
  std::optional<int> sledTier;  // the tier of the run's sled, when its header holds equipment
  bool didFinish = false;
  float finishTime = 0;
};

namespace API {
struct GetUserDataUpdatesResponse;
}
struct ScoreUploadReport;

struct NetServices : engine::ServicesRecord<NetServices> {
  // The profile's nation and region ids (the player-data layer). Optional; empty: none.
  std::function<std::optional<std::string>()> nation;
  std::function<std::optional<std::string>()> region;
  // The nation table (the player-data layer): whether a nation id, and a region id within a
  // nation, are known; the table logs an unknown id itself. Optional; empty: none is known, and
  // the backend client logs the unknown id.
  std::function<bool(const std::string& nationId)> isKnownNation;
  std::function<bool(const std::string& nationId, const std::string& regionId)> isKnownRegion;
  // Shows a failure of DeleteAllLocalGameData other than a file or folder (the error popup).
  // Optional; empty: only logged.
  std::function<void(const std::string& error)> onDeleteFailed;
  // Reads serialized replay bytes with the game's reader (the race layer); throws on bytes it
  // refuses. Highscores read the sled tier of a recorded run; replay downloads check the bytes.
  // Optional; empty: bytes are taken as they are and no tier is known.
  std::function<ReplayFacts(const std::vector<std::uint8_t>& replay)> readReplay;

  // Records of the layers above, for the user, team and prize records. All optional.
  // The team save section, once it and every other section are loaded; empty: none.
  std::function<std::optional<SavedTeam>()> savedTeam;
  // The profile's frame id once the profile section is loaded; empty: none.
  std::function<std::optional<std::string>()> profileFrameId;
  // The player's highest sled power (the garage's equipment and wallet); empty: 0.
  std::function<int()> highestBikePower;
  // A nation's display name from the nation table, none for an unknown id; empty: none.
  std::function<std::optional<std::string>(const std::string& nationId)> nationName;
  // The duel bot name drawn with a fixed seed; empty: "Bot <seed>".
  std::function<std::string(int seed)> botName;
  // Whether the reward table has a reward under this key; empty: none has.
  std::function<bool(const std::string& key)> isRewardTableKey;
  // The duel save section's season once every section is loaded; empty: none.
  std::function<std::optional<int>()> duelSeason;
  // Completes a race event after it was read from an answer; empty: left as read.
  std::function<void(Json::Reader& raceEvent)> completeRaceEvent;

  // Applies a pulled save-section answer to every section and saves the manifest, before any
  // other handler of that answer runs (the player-data layer). Optional; empty: not applied.
  std::function<void(const API::GetUserDataUpdatesResponse&)> applyUserDataUpdates;
  // Told the server time of every successful answer (the shared clock of the foundation, wired
  // by GlobalSettings::FillNetServices). Optional; empty: the time is not passed on.
  std::function<void(std::chrono::sys_time<std::chrono::milliseconds> serverTime)> onServerTime;
  // A player-visible text by localisation term (the localisation tables, wired by
  // GlobalSettings::FillNetServices). Optional; empty or no text: the English fallback.
  std::function<std::string(std::string_view term)> translate;

  // Seams: the game leaves these at their defaults; tests and tools put their own in.
  // Seconds on the clock that drives the transfers' time-outs. Empty: a monotonic wall clock.
  std::function<double()> webRequestClock;
  // Told how each score upload ended (the command-line tool waits for it). Empty: nobody.
  std::function<void(const ScoreUploadReport&)> onScoreUploadFinished;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

}  // namespace ZarnNet
