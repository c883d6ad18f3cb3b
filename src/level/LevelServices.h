#pragma once
// What the level layer asks of the layers above it: the player's track-detail setting, the prop
// spawner, the running race's level, texts, sounds, and the race's and HUD's event handlers.
// Start-up installs it once (src/app); see core/Services.h.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "level/LevelReplay.h"
#include "level/effects/LevelTrackMarking.h"

namespace engine {
class GameObject;
}
class Level;
class LevelData;
class NitroPickup;
class TrackProp;
struct TrackPropData;

struct LevelServices : engine::ServicesRecord<LevelServices> {
  // Reads and makes the replays inside level files (the race layer's replay format).
  // Required; empty: a level file with replays cannot be read.
  LevelReplayCodec replayCodec;
  // The player's track detail level (the settings section's graphicsTrackDetails), read once
  // per build. Required; empty: the highest detail.
  std::function<int()> trackDetails;
  // Spawns one placement under the level (where the placement says, before the build moves it
  // to its lap), or null (LevelProps::Spawner). Required; empty: no prop is made.
  std::function<TrackProp*(Level&, const TrackPropData&)> propSpawner;
  // The running race's level data (the race layer). Optional; empty or null: not in a race.
  std::function<std::shared_ptr<LevelData>()> currentLevelData;
  // The localised "General/ConnectionErrorTryAgain" text. Optional; empty: the term key.
  std::function<std::string()> connectionErrorText;
  // Whether the game's sound is muted (the audio layer). Optional; empty: not muted.
  std::function<bool()> ambientIsMuted;
  // Plays a clip on the object's sound source (the audio layer). Optional; empty: silent.
  std::function<void(engine::GameObject& source, const std::string& clip)> playAudioSource;
  // Plays a one-shot sound of the start and finish gates (the audio layer). Optional; empty: silent.
  std::function<void(const char* sound, float volume)> playGateSound;
  // The racing HUD's hint marker (its OnStayInDryxMarker), told the marking type while a rider
  // stays in a tile. Optional; empty: no hint.
  std::function<void(LevelTrackMarking::MarkingType)> onStayInMarker;
  // The race core taking a nitro pickup (its OnNitroPickedUp). Optional; empty: nothing refills.
  std::function<void(NitroPickup&)> onNitroPickedUp;

  std::vector<std::string_view> MissingRequired() const {
    std::vector<std::string_view> missing;
    if (!replayCodec.read || !replayCodec.makeEmpty) missing.push_back("LevelServices.replayCodec");
    engine::RequireService(missing, trackDetails, "LevelServices.trackDetails");
    engine::RequireService(missing, propSpawner, "LevelServices.propSpawner");
    return missing;
  }
};
