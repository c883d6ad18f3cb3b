#pragma once
// What the backend client asks of the layers above it: the profile's nation and region, where a
// failed data deletion is shown, and the game's replay reader. Start-up installs it once (src/app); see
// engine/Services.h.
#include <functional>
#include <optional>
#include <string>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Services.h"

namespace ZarnNet {

// What the game's replay reader says of a replay's bytes.
struct ReplayFacts {
    std::optional<int> sledTier;  // the tier of the run's sled, when its header holds equipment
    bool didFinish = false;
    float finishTime = 0;
};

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

    std::vector<std::string_view> MissingRequired() const { return {}; }
};

}  // namespace ZarnNet
