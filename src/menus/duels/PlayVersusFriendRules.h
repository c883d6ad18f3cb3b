#pragma once
// The friend duel popup's rules without its screen: the tracks offered for the lower of the two
// sleds' tiers, which cell shows whose choice, and the names a choice is shown under.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/endpoints/TeamRecords.h"

namespace PlayVersusFriendRules {

using Track = ZarnNet::Keltrin::Versus::PlayVsFriendLevel;

inline constexpr int32_t maxTracks = 10;
// The random cell's id, and what a random pick sends before the drawn track's id.
inline constexpr const char* randomId = "random";
inline constexpr const char* randomPrefix = "random_";

// The tier's own tracks first, then those below it closest first, then those above it lowest
// first; ties keep their order.
std::vector<Track> SortForTier(std::vector<Track> tracks, int32_t tier);

// What the list offers at `tier`: the tier's own tracks shuffled and at most 10 taken, topped up
// to 10 from below the tier (closest first), then sorted by name. `draw(n)` gives 0 <= k < n.
std::vector<Track> PickTracks(std::vector<Track> tracks, int32_t tier, const std::function<int32_t(int32_t)>& draw);

// Whether a cell shows a stored choice: the random cell any "random..." choice, a track cell its
// own id.
bool IsTrackSelected(const std::string& choice, const std::string& cellId, bool isRandomCell);

// "{[NAME]}" and the like replaced in a translated text.
std::string Replace(std::string text, const std::string& placeholder, const std::string& value);

}  // namespace PlayVersusFriendRules
