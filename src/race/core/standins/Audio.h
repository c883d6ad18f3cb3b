#pragma once
// The race's sound service until the real one comes: it plays nothing. The one-shot sounds it is
// asked for are kept (the last maxKept) so tests and the developer harness can read them; the
// race's other hooks do nothing.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Audio {
public:
    struct PlayedSound {
        std::string name;
        float volume = 1.0f;
    };
    static constexpr size_t maxKept = 256;

    // Nothing when muted or the volume is not above 0 (so nothing is kept either).
    static void PlaySound(std::string_view soundName, float volume = 1.0f);
    static const std::vector<PlayedSound>& playedSounds();
    static void ClearPlayedSounds();

    static bool isMuted;

    // The race core's hooks; silent.
    static void AddPlayer(const void* /*player*/) {}
    static void RemovePlayer(const void* /*player*/) {}
    static void FixedTick(float /*deltaTime*/) {}
    static void OnPause() {}
    static void OnUnpause(const void* /*player*/) {}
    static void OnRestartRace() {}
    static void OnLeaveRace() {}
    static void MusicFadeToVolume(float /*volume*/, float /*seconds*/) {}
};
