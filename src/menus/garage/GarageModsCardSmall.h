#pragma once
// Stand-in until the mods panel comes.
// The small mod card as the unboxing popup uses it: the mod's name, level, card progress and
// rarity, the "+N" gain, and the content deck ("normal", "empty", "hidden", "back").
#include <cstdint>
#include <memory>
#include <string>

#include "core/Component.h"

namespace engine {
class ParticleSystem;
class Text;
class Transform;
}  // namespace engine
class ModItem;
class UIDeck;

class GarageModsCardSmall : public engine::Component {
 public:
  UIDeck* content = nullptr;
  engine::Text* header = nullptr;
  engine::Text* level = nullptr;
  engine::Text* progress = nullptr;
  engine::Text* rarity = nullptr;
  engine::Text* gain = nullptr;
  engine::ParticleSystem* commonParticles = nullptr;
  engine::ParticleSystem* rareParticles = nullptr;
  engine::ParticleSystem* legendaryParticles = nullptr;

  static GarageModsCardSmall* Make(engine::Transform& parent, const std::string& name);
  void Setup(const std::shared_ptr<ModItem>& mod);
  void showRarityLable();
  void ShowGain(int32_t amount, float delay);
  std::shared_ptr<ModItem> GetModItem() const { return mod_; }

 private:
  std::shared_ptr<ModItem> mod_;
};
