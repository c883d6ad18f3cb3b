#pragma once
// The environment's look per variation (a clear day, a snow storm, a night with aurora...): the
// component on an environment's root next to Level holds one setting per variation with its six
// textures by asset key, the fog, the lighting ramp, which weather particles run, which lights
// and decorations are on, and the snow particle colours per track material. The level build
// chooses the variation by the level meta's name ("default" when no setting has it), loads the
// textures and applies the setting to the built level's renderers.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "core/Curves.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "level/effects/EffectTextureLoader.h"

class Level;
class WeatherParticles;

class LevelEffects : public engine::Component {
 public:
  static constexpr const char* defaultVariation = "default";

  enum class EffectTextureTypes { SKY = 0, CLOUD = 1, WATER_REF = 2, ENVIRONMENT = 3, LUT = 4, FOG_RAMP = 5 };

  struct Setting {
    struct Fog {
      bool enabled = false;
      engine::Vector2 distance{0, 200};  // x min, y max
      engine::TextureRef rampTexture;    // the loaded fog ramp; null without one
      engine::Color skyColor{0.5f, 0.5f, 0.5f, 1};
      engine::Color skyColorTransparent{0.5f, 0.5f, 0.5f, 1};
      bool applyFogToTrack = true;

      // Grey without a ramp; else the ramp's pixel at the depth's share of the distance.
      engine::Color GetFogColorAtPosition(float z) const;
      void SetFogRamp(engine::TextureRef texture) { rampTexture = std::move(texture); }
      // Fog values onto one material (the first of ramp, colour, transparent colour it has).
      void Apply(engine::Material& material) const;
    };
    struct EnabledPerVariation {
      bool enableAuroraLight = false;
      bool enableAuroraGlow = false;
      bool enableStars = false;
      bool enableLamps = false;
      bool enableClouds = false;
      // Switches one renderer by its prop kind and sets the cloud and reflection textures
      // on its shared material.
      void Apply(engine::Renderer& renderer, const Setting& setting) const;
    };
    struct Lighting {
      engine::Gradient ramp;
    };

    std::string variation = "unknown";
    std::string skyTextureRef, cloudTextureRef, waterReflectionTexRef, environmentTexRef, lutTexureRef,
        fogRampTextureRef;
    std::map<EffectTextureTypes, LevelEffectTexture> effectTextures;
    bool weatherSnowStorm = false;
    bool weatherSnowFog = false;
    bool weatherWindTrails = false;
    engine::Color packedParticleColor{0.5f, 0, 0.5f, 1};
    engine::Color powderParticleColor{0, 0.5f, 0.5f, 1};
    engine::Color iceParticleColor{0.5f, 0, 0.5f, 1};
    engine::Color rampParticleColor{0.5f, 0, 0.5f, 1};
    engine::Color waterParticleColor{0.5f, 0, 0.5f, 1};
    bool hasFog = true;  // a setting may come without fog at all
    Fog fog;
    EnabledPerVariation enabledPerVariation;
    Lighting lighting;

    Setting() = default;
    explicit Setting(std::string name) : variation(std::move(name)) {}

    // Frame-stepped: unloads, starts a load per texture that has a key, waits for all of
    // them, takes the fog ramp and calls onComplete.
    engine::Routine LoadTextures(std::function<void()> onComplete = {});
    void UnloadTextures();
    // The loaded texture of the type; null when absent, still loading or failed.
    engine::TextureRef GetTexture(EffectTextureTypes type) const;
    bool IsTexturesAllLoaded() const;
    // The fog colour at depth 0 when fog is on, else grey: the track's lighting overlay.
    engine::Color trackFogColor() const;
    engine::Color fogSkyColor() const { return fog.skyColor; }
    void ApplySkyTexture(engine::Renderer& renderer) const;
    void ApplyLutTexture(engine::Renderer& renderer) const;
    void ApplyWeather(WeatherParticles* weather) const;
  };

  engine::Renderer* skyRenderer = nullptr;  // set in the template, not used
  WeatherParticles* weatherParticles = nullptr;
  int currentSettingIndex = 1;
  // The developer override of the index is LevelState::debugCurrentSettingsIndex.
  std::vector<Setting> settings;

  Setting& currentSetting();
  std::string currentVariation() { return currentSetting().variation; }
  // The last setting of that name becomes current; no change when none has it.
  void SetCurrentVariation(const std::string& name);
  bool HasVariation(const std::string& name) const;
  // Frame-stepped: unloads the current textures, makes the variation current (when known) and
  // loads its textures to the end.
  engine::Routine LoadVariationTextures(std::string variation, std::function<void()> onComplete = {});
  // The current setting onto every active renderer under the level's object.
  void ApplyVariationTextures(Level& level);
  // Loads the current variation's textures, then applies them to the level on this object.
  void ApplyCurrentVariation();
  // Unloads the current textures, drops the fog ramp and applies again (shader inputs empty).
  void ClearVariation();
  // (variation name, index) of every setting.
  std::vector<std::pair<std::string, int>> SettingsIndex() const;

 protected:
  void OnDestroy() override;

 private:
  engine::Routine ApplyCurrentVariationRoutine();
};
