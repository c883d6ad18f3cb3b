/*
 * Loads the textures of one variation and writes them, with its fog, switches and weather, to the
 * renderers of a level. Loading takes frames and applying is immediate, so ApplyVariationTextures
 * belongs after the load routine has ended: it uses whatever GetTexture returns at that moment.
 * Both work on the setting that currentSetting picks. Fog, sky and colour grading go to a
 * renderer's own materials, clouds and reflections to the shared ones.
 */
#include "level/effects/LevelEffects.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "level/builder/Level.h"
#include "level/LevelObjects.h"
#include "level/builder/LevelTrack.h"
#include "level/effects/WeatherParticles.h"

using engine::Color;
using engine::TextureRef;

namespace {

const Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Every material of the renderer that has the property, as the renderer's own copies. A
// renderer none of whose materials has it keeps sharing them.
template <class Fn>
void ForOwnMaterialsWith(engine::Renderer& r, const std::initializer_list<const char*> properties, Fn&& fn) {
  const auto has = [&](const engine::MaterialRef& m) {
    return m && std::any_of(properties.begin(), properties.end(), [&](const char* p) { return m->HasProperty(p); });
  };
  const auto& shared = r.sharedMaterials();
  if (std::none_of(shared.begin(), shared.end(), has)) return;
  for (const auto& m : r.materials())
    if (has(m)) fn(*m);
}

}  // namespace

// ---------------------------------------------------------------- fog and switches

Color LevelEffects::Setting::Fog::GetFogColorAtPosition(float z) const {
  if (!rampTexture) return kGrey;
  const float span = distance.y - distance.x;
  // Maps depth to a pixel row: with distance 0 to 200 and a ramp 256 high, z = 50 gives row 64.
  // Equal distances would divide by zero, so they use row 0.
  const int y = span != 0 ? static_cast<int>((z - distance.x) / span * static_cast<float>(rampTexture->height())) : 0;
  return rampTexture->GetPixel(0, y);
}

void LevelEffects::Setting::Fog::Apply(engine::Material& m) const {
  if (m.HasProperty("_FogRamp")) {
    // A null ramp is written as well, which lets ClearVariation empty the input.
    m.SetTexture("_FogRamp", rampTexture);
    m.SetFloat("_FogDist_Min", distance.x);
    m.SetFloat("_FogDist_Max", distance.y);
  } else if (m.HasProperty("_FogColor")) {
    m.SetColor("_FogColor", skyColor);
  } else if (m.HasProperty("_FogColorTransparent")) {
    m.SetColor("_FogColorTransparent", skyColorTransparent);
  }
}

void LevelEffects::Setting::EnabledPerVariation::Apply(engine::Renderer& r, const Setting& setting) const {
  // A renderer without LevelPropSettings keeps its enabled state but still gets the cloud and
  // reflection textures below.
  if (auto* props = r.GetComponent<LevelPropSettings>()) {
    using Kind = LevelPropSettings::VariationType;
    switch (props->enabledPerVariationType) {
      case Kind::other:
        // This leaves the whole method, so a prop of kind other gets no cloud or reflection
        // textures either.
        return;
      case Kind::auroraLight:
        r.SetEnabled(enableAuroraLight);
        break;
      case Kind::auroraGlow:
        r.SetEnabled(enableAuroraGlow);
        break;
      case Kind::stars:
        r.SetEnabled(enableStars);
        break;
      case Kind::lamps:
        r.SetEnabled(enableLamps);
        break;
    }
  }
  for (const auto& m : r.sharedMaterials()) {
    if (!m) continue;
    if (m->HasProperty("_Clouds"))
      m->SetTexture("_Clouds", enableClouds ? setting.GetTexture(EffectTextureTypes::CLOUD) : nullptr);
    if (m->HasProperty("_Reflection")) m->SetTexture("_Reflection", setting.GetTexture(EffectTextureTypes::WATER_REF));
  }
}

// ---------------------------------------------------------------- setting

engine::Routine LevelEffects::Setting::LoadTextures(std::function<void()> onComplete) {
  // Starting from an empty map means the wait below covers only the textures of this load.
  UnloadTextures();
  const std::array<std::pair<EffectTextureTypes, const std::string*>, 6> refs{{
      {EffectTextureTypes::SKY, &skyTextureRef},
      {EffectTextureTypes::CLOUD, &cloudTextureRef},
      {EffectTextureTypes::WATER_REF, &waterReflectionTexRef},
      {EffectTextureTypes::ENVIRONMENT, &environmentTexRef},
      {EffectTextureTypes::LUT, &lutTexureRef},
      {EffectTextureTypes::FOG_RAMP, &fogRampTextureRef},
  }};
  // A texture without a key gets no entry and is not waited for. With no keys at all the map stays
  // empty, which counts as loaded, and the wait has nothing to hold it.
  for (const auto& [type, key] : refs)
    if (!key->empty()) effectTextures[type] = LevelEffectTexture::Load(*key);
  // The wait and the lines after it reach the setting through this, so the settings vector must
  // not grow or be cleared until the routine has ended.
  auto loaded = [this] { return IsTexturesAllLoaded(); };
  co_await engine::WaitUntil{loaded};
  // The ramp can only be taken after the wait, as GetTexture gives null while it loads. If it
  // stays null, GetFogColorAtPosition answers grey.
  fog.SetFogRamp(GetTexture(EffectTextureTypes::FOG_RAMP));
  if (onComplete) onComplete();
}

void LevelEffects::Setting::UnloadTextures() {
  for (auto& [type, t] : effectTextures) t.Unload();
  effectTextures.clear();
}

TextureRef LevelEffects::Setting::GetTexture(EffectTextureTypes type) const {
  auto it = effectTextures.find(type);
  return it == effectTextures.end() ? nullptr : it->second.GetTexture();
}

bool LevelEffects::Setting::IsTexturesAllLoaded() const {
  return std::all_of(effectTextures.begin(), effectTextures.end(), [](const auto& e) { return e.second.IsLoaded(); });
}

Color LevelEffects::Setting::trackFogColor() const { return fog.enabled ? fog.GetFogColorAtPosition(0) : kGrey; }

void LevelEffects::Setting::ApplySkyTexture(engine::Renderer& r) const {
  // The texture is written even when null, so the sky of an earlier variation does not stay
  // behind.
  ForOwnMaterialsWith(r, {"_SkyTexture"},
                      [&](engine::Material& m) { m.SetTexture("_SkyTexture", GetTexture(EffectTextureTypes::SKY)); });
}

void LevelEffects::Setting::ApplyLutTexture(engine::Renderer& r) const {
  ForOwnMaterialsWith(r, {"_LUT"},
                      [&](engine::Material& m) { m.SetTexture("_LUT", GetTexture(EffectTextureTypes::LUT)); });
}

void LevelEffects::Setting::ApplyWeather(WeatherParticles* weather) const {
  engine::Handle<WeatherParticles> w(weather);
  if (!w) return;
  const std::array<std::pair<engine::ParticleSystem*, bool>, 3> systems{{
      {w->snowStormParticles, weatherSnowStorm},
      {w->snowFogParticles, weatherSnowFog},
      {w->windTrailsParticles, weatherWindTrails},
  }};
  // Each system is either played or stopped, so changing from a storm to a clear variation also
  // ends the storm.
  for (const auto& [ps, on] : systems) {
    engine::Handle<engine::ParticleSystem> h(ps);
    if (!h) continue;
    if (on)
      h->Play();
    else
      h->Stop();
  }
}

// ---------------------------------------------------------------- component

LevelEffects::Setting& LevelEffects::currentSetting() {
  // Adding a default setting guarantees there is an element to return and keeps the modulo below
  // from dividing by zero.
  if (settings.empty()) settings.emplace_back(defaultVariation);
  const int debugIndex = LevelRun().debugCurrentSettingsIndex;
  const int index = debugIndex >= 0 ? debugIndex : currentSettingIndex;
  const int n = static_cast<int>(settings.size());
  // Wraps any index into range, negative ones too: with 3 settings, 4 gives 1 and -1 gives 2. A
  // lone setting is found even though currentSettingIndex starts at 1.
  return settings[static_cast<size_t>(((index % n) + n) % n)];
}

void LevelEffects::SetCurrentVariation(const std::string& name) {
  // Searching from the back makes the last of several equal names win.
  for (int i = static_cast<int>(settings.size()) - 1; i >= 0; --i) {
    if (settings[static_cast<size_t>(i)].variation == name) {
      currentSettingIndex = i;
      return;
    }
  }
}

bool LevelEffects::HasVariation(const std::string& name) const {
  return std::any_of(settings.begin(), settings.end(), [&](const Setting& s) { return s.variation == name; });
}

// The name is taken by value because the routine can outlive the caller's string.
engine::Routine LevelEffects::LoadVariationTextures(std::string variation, std::function<void()> onComplete) {
  // This must come before the switch, since currentSetting then answers with the new setting and
  // the old textures would stay loaded. An unknown name, or a debug index of 0 or more, leaves the
  // same setting in place, which is then loaded again.
  currentSetting().UnloadTextures();
  SetCurrentVariation(variation);
  co_await currentSetting().LoadTextures(std::move(onComplete));
}

void LevelEffects::ApplyVariationTextures(Level& level) {
  const Setting& s = currentSetting();
  // Inactive objects are left out. The switches below disable renderers rather than objects, so
  // stars turned off by one variation are still found when the next one wants them.
  const auto renderers = level.gameObject().GetComponentsInChildren<engine::Renderer>(false);
  // 1. Fog.
  if (s.hasFog && s.fog.enabled)
    for (auto* r : renderers)
      ForOwnMaterialsWith(*r, {"_FogRamp", "_FogColor", "_FogColorTransparent"},
                          [&](engine::Material& m) { s.fog.Apply(m); });
  // 2. Sky.
  for (auto* r : renderers) s.ApplySkyTexture(*r);
  // 3. Lights, decorations, clouds and reflections.
  const auto started = std::chrono::steady_clock::now();
  for (auto* r : renderers) s.enabledPerVariation.Apply(*r, s);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  engine::Log::Debug(fmt::format("mutables time: {}", seconds));
  // 4. Weather: the level's own when none was handed over with the commons.
  if (!engine::Handle<WeatherParticles>(weatherParticles)) weatherParticles = level.weatherParticles;
  s.ApplyWeather(weatherParticles);
  // 5. Colour grading.
  for (auto* r : renderers) s.ApplyLutTexture(*r);
}

void LevelEffects::ApplyCurrentVariation() { StartRoutine(ApplyCurrentVariationRoutine()); }

engine::Routine LevelEffects::ApplyCurrentVariationRoutine() {
  co_await LoadVariationTextures(currentVariation());
  // The level is looked up after the load, and without one on this object the textures stay loaded
  // but are not applied.
  if (auto* level = GetComponent<Level>()) ApplyVariationTextures(*level);
}

void LevelEffects::ClearVariation() {
  Setting& s = currentSetting();
  // Unloading empties the map, so the ordinary apply below writes null for sky, clouds,
  // reflections and colour grading. The ramp is cleared separately because the fog holds its own
  // reference to it.
  s.UnloadTextures();
  s.fog.SetFogRamp(nullptr);
  if (auto* level = GetComponent<Level>()) ApplyVariationTextures(*level);
}

std::vector<std::pair<std::string, int>> LevelEffects::SettingsIndex() const {
  std::vector<std::pair<std::string, int>> out;
  for (size_t i = 0; i < settings.size(); ++i) out.emplace_back(settings[i].variation, static_cast<int>(i));
  return out;
}

void LevelEffects::OnDestroy() {
  // The check keeps currentSetting from adding a default setting during destruction. Unloading
  // just the current one fits LoadVariationTextures, which unloads the old setting before it
  // switches.
  if (!settings.empty()) currentSetting().UnloadTextures();
}
