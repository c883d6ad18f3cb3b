#pragma once
// The podium's riders made while the race loads, so that the end-of-race podium only takes
// finished riders: the player and as many opponents as the template has records (two: with the
// player in the top three at most two replays reach the podium). Each record owns its three
// textures ("riderTexture_podium", "riderNormals_podium", "riderGlow_podium"), made on its first
// load at the podium's resolution and reused by later loads, and a menu rider model under
// `riders` that the preloader's own skin generator dresses (without the skin booth the gear's
// meshes only). The podium layer copies these riders' meshes and materials.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "engine/render/Texture.h"
#include "race/core/EndRaceScreen.h"
#include "menuscene/MenuRiderGraphics.h"

class SkinGenerator;

class PreloadedEndracePodium : public engine::Component, public PodiumPreloader {
 public:
  static constexpr const char* resourcePath = "Menu/Components/PreloadedEndRacePodium";
  static constexpr size_t kOpponentRecords = 2;

  struct PreloadedPodiumRider {
    // The textures' sizes once made (0: none yet); colour at the rider resolution, the normal
    // map and glow at half.
    int32_t textureSize = 0, normalMapSize = 0, glowSize = 0;
    int32_t texturesMade = 0;
    engine::TextureRef texture, textureNormalMap, textureGlow;
    MenuRiderModel model;  // built on the first load
    std::optional<RiderEquipment> equipment;
    std::string helmetEffect;                   // the helmet decal whose effect it wears
    engine::Handle<engine::GameObject> effect;  // that effect, hidden, until the podium takes it
    bool loaded = false;
  };

  PreloadedPodiumRider preloadedPlayer;
  std::array<PreloadedPodiumRider, kOpponentRecords> preloadedOpponents;
  engine::GameObject* riders = nullptr;
  // The skin generator's sizes, taken when the preloader starts.
  int32_t riderResolution = 0, sledResolution = 0;
  SkinGenerator* skinGenerator = nullptr;  // none without the skin booth's resource

  static void RegisterTemplate();
  // The template's instance named "PreloadedEndRacePodium"; null (an error logged) when missing.
  static PreloadedEndracePodium* Create();

  Tessolt::Promise<> LoadRiders(const std::optional<RiderEquipment>& player,
                                const std::vector<RiderEquipment>* opponents, const Level* level) override;
  Tessolt::Promise<> LoadPlayer(const RiderEquipment& player, const Level* level) override;
  void DeactivateRiders() override;
  void ActivateRiders() override;
  engine::GameObject& object() override { return gameObject(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Tessolt::Promise<> Load(PreloadedPodiumRider& record, const RiderEquipment& equipment, const Level* level);
};
