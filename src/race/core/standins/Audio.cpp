/*
 * Records requested sounds in one list, created on first use, that the functions here share.
 */
#include "race/core/standins/Audio.h"

namespace {
std::vector<Audio::PlayedSound>& Played() {
    static std::vector<Audio::PlayedSound> played;
    return played;
}
}  // namespace

bool Audio::isMuted = false;

void Audio::PlaySound(std::string_view soundName, float volume) {
    if (isMuted || !(volume > 0.0f)) return;
    auto& played = Played();
    // At 256 entries the oldest is dropped, so the newest 256 remain.
    if (played.size() >= maxKept) played.erase(played.begin());
    played.push_back({std::string(soundName), volume});
}

const std::vector<Audio::PlayedSound>& Audio::playedSounds() { return Played(); }

void Audio::ClearPlayedSounds() { Played().clear(); }
