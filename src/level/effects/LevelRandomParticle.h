#pragma once
// Ambient effects of an environment that fire at random moments: every particle system below
// the object plays together after a delay drawn from randomStartDelayTime, a sound drawn from
// audioClips plays with them, and a new delay is drawn.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/particles/ParticleSystem.h"

// What the ambient effects need of the game's audio, filled by the audio layer at start-up.
// Without it they are silent.
struct AmbientAudio {
    static inline std::function<bool()> isMuted;
    // Plays the clip on the object's sound source.
    static inline std::function<void(engine::GameObject& source, const std::string& clip)> playAudioSource;
};

class LevelRandomParticle : public engine::Component {
public:
    bool isLooping = true;                          // not used
    engine::Vector2 randomStartDelayTime{5, 10};    // x min, y max, seconds
    std::vector<engine::ParticleSystem*> particleSystems;
    float startDelayTime = 0;
    float endDelayTime = 0;  // not used
    float timer = 0;
    engine::GameObject* audioSource = nullptr;  // the object the sound plays from
    std::vector<std::string> audioClips;
    std::string currentClip;  // the clip set on the source by the last firing

    // The generator of the delays and clips; the environment may seed it.
    static std::mt19937& random();

protected:
    void Awake() override;
    void Update() override;

private:
    void DrawDelay();
    void PlaySound();
};
