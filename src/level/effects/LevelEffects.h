#pragma once
// The environment's look per variation, in the least form the level build needs: the variation
// settings with their lighting ramp and fog colour, chosen by name with "default" as fall-back.
// Textures by asset key, weather and the per-variation switches are not loaded here.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/render/Curves.h"
#include "engine/render/Texture.h"

class Level;

class LevelEffects : public engine::Component {
public:
    static constexpr const char* defaultVariation = "default";

    struct Setting {
        struct Fog {
            bool enabled = false;
            float distanceMin = 0, distanceMax = 200;
            engine::Color skyColor{0.5f, 0.5f, 0.5f, 1};
            engine::Color skyColorTransparent{0.5f, 0.5f, 0.5f, 1};
            bool applyFogToTrack = true;
            engine::Color GetFogColorAtPosition(float z) const;
            // Set from the loaded fog ramp; null without one.
            engine::TextureRef rampTexture;
        };
        struct Lighting {
            engine::Gradient ramp;
        };
        std::string variation = "unknown";
        Fog fog;
        Lighting lighting;
        bool hasFog = true;
        // The fog's colour at depth 0 when fog is on, else grey.
        engine::Color trackFogColor() const;
    };

    int currentSettingIndex = 1;
    static inline int debugCurrentSettingsIndex = -1;
    std::vector<Setting> settings;

    Setting& currentSetting();
    std::string currentVariation() { return currentSetting().variation; }
    // The last setting of that name becomes current; no change when none has it.
    void SetCurrentVariation(const std::string& name);
    bool HasVariation(const std::string& name) const;
    // Makes the named variation current (when known); its textures would load here.
    engine::Routine LoadVariationTextures(std::string variation);
    void ApplyVariationTextures(Level& level);
};
