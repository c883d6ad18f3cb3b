#pragma once
// Trails, helmet effects, sled effects and the nitro effect's placement per tier, from the data
// asset "EffectHandler" (data/EffectHandler.json). Effects are particle templates of the engine.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "core/GameObject.h"
#include "core/Math.h"
#include "core/Object.h"

// A particle effect as the designers describe it; Instantiate builds it as an engine particle
// system (not playing until enabled in a scene).
struct EffectTemplate {
  std::string name;
  float lifetime = 1, speed = 1, size = 0.2f, rate = 20;
  engine::Color colorStart = engine::Color::white(), colorEnd = engine::Color::clear();
  bool empty() const { return name.empty(); }
  engine::Handle<engine::GameObject> Instantiate() const;
};

class EffectHandler {
 public:
  struct NitroPositionOffset {
    std::array<float, 3> posOffset{}, rotOffset{};
  };
  struct BikeTrails {
    bool hidden = false;
    std::string icon, prizeIcon, id;
    bool purchasableInGarage = false, givenAsPrize = false;
    EffectTemplate effect;
    bool showOnlyOnGround = false, canChangeColor = false;

    std::string rewardKey() const { return "rwd_" + id; }
    std::string localizationKey() const { return id + "_loc_key"; }
    std::string localizationIfNotPurchasable() const { return "non_purchasable_" + id; }
    bool isDefault() const { return id.rfind("default_", 0) == 0; }
    bool isOwned() const;
    bool isNew() const;
  };
  struct HelmetFX {
    std::string textureName;
    EffectTemplate effect;
    bool mainMenuOverride = false;
    EffectTemplate mainMenuEffect;
  };
  struct BikeFX {
    std::string textureName;
    EffectTemplate effect;
  };

  EffectTemplate nitroEffectTemplate;
  std::vector<NitroPositionOffset> nitroTierOffset;
  std::vector<BikeTrails> trailList;
  std::vector<HelmetFX> helmetFXList;
  std::vector<BikeFX> bikeFXList;
  std::string defaultTrailId = "default_trail";

  // Raises Json errors on a malformed text or an empty trail list.
  static std::shared_ptr<EffectHandler> FromJsonText(const std::string& text);

  std::pair<bool, const EffectTemplate*> GetTrailEffect(const std::string& id) const;
  const BikeTrails& GetTrailEffectObject(const std::string& id) const;
  const BikeTrails& GetTrailEffectObjectReward(const std::string& rewardKey) const;
  const EffectTemplate* GetHelmetEffect(const std::string& textureName, bool isInMenus) const;
  const HelmetFX* GetHelmetEffectObject(const std::string& textureName) const;
  const BikeFX* GetBikeEffectObject(const std::string& textureName) const;
  bool HasBikeEffect(const std::string& textureName) const { return GetBikeEffectObject(textureName) != nullptr; }
  engine::Handle<engine::GameObject> GetNitroEffect() const { return nitroEffectTemplate.Instantiate(); }
  const NitroPositionOffset& GetNitroTierPositionOffset(int32_t tier) const;
};

class EffectManager {
 public:
  static constexpr const char* handlerPath = "EffectHandler";
  std::shared_ptr<EffectHandler> effectHandler;

  // Reads data/EffectHandler.json; false (with "EffectHandler is null") when missing or bad.
  bool Load();
  engine::Result<void> LoadFromText(const std::string& text);
  bool IsATrailReward(const std::string& rewardKey);
  bool ContainsValue(const std::string& id);
  std::vector<std::string> Keys();
  // Grants "cyber_trail" to an owner of "cyber_plastic_decal" and "hellracer_fire_trail" to an
  // owner of "hellracer1_helmet_decal", each only while the trail is not owned yet; saves and
  // synchronises the wallet when something was granted.
  void CheckMissingTrailsForPlayer();
};

// The installed catalogue (garage/GarageCatalogues.h).
EffectManager& Effects();
