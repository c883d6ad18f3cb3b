#pragma once
// Small assets and utilities around the looks:
// - MeshPairHandler: for rider gear decal sets, which gear types change their meshes together
//   (data/Renderer/MeshPairHandler.json);
// - SkinBase, SkinVariation, MaterialSetter: a pattern-based rider skin set-up (base and mask
//   textures a gear piece, a pattern with colours, offset, scale and rotation) that only an asset
//   or an editor tool drives;
// - BikeGraphicsUtil::SetSharedBikeMesh: one skinned sled mesh onto another renderer, its bones
//   reordered to match by name.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "garage/RiderGearManager.h"
#include "race/presentation/graphics/RiderEquipment.h"

class MeshPairHandler {
 public:
  struct MeshPair {
    std::vector<RiderGearType> gearTypesToPair;
  };
  struct MeshPairs {
    std::vector<MeshPair> pairs;
  };
  std::map<std::string, MeshPairs> setItemsToPair;

  // The gear types of the first pair of the decal's set that holds its gear type; none when the
  // set is unknown or no pair holds it.
  std::optional<std::vector<RiderGearType>> GetGearPairs(const RiderGearDecal& decal) const;
  void AddGearPair(const std::string& setName, MeshPairs pairs) { setItemsToPair[setName] = std::move(pairs); }
  // {"sets": {name: [[gear type names], ...]}} with the names helmet, goggles, gloves, jersey,
  // pants, boots, set, monosuit; raises std::runtime_error naming what is wrong (malformed JSON:
  // ContentFormatError naming `file` and the line).
  static MeshPairHandler FromJsonText(const std::string& file, const std::string& text);
};

enum class SkinPart : int { helmet = 0, goggles = 1, shirt = 2, gloves = 3, pants = 4, boots = 5, full = 6 };
enum class RarityType : int { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4 };

class SkinBase : public engine::Component {
 public:
  std::string baseName;
  std::string helmetBase, helmetMask, gogglesBase, gogglesMask, shirtBase, shirtMask, glovesBase, glovesMask, pantsBase,
      pantsMask, bootsBase, bootsMask;
  std::string baseFolder = "RiderGear";

  std::string GetBasePath(SkinPart part) const;
  std::string GetMaskPath(SkinPart part) const;
  std::string GetDefaultBasePath(SkinPart part) const;
};

class SkinVariation : public engine::Component {
 public:
  struct Part {
    SkinPart part = SkinPart::helmet;
    std::string pattern;
    engine::Color primaryColor, secondaryColor, patternColor;
    engine::Vector2 patternOffset, patternScale;
    float patternRotation = 0;
    engine::TextureWrapMode patternWrapModeU = engine::TextureWrapMode::Repeat,
                            patternWrapModeV = engine::TextureWrapMode::Repeat;
  };
  std::string variationName;
  RarityType rarity = RarityType::Common;
  std::array<Part, 6> parts{};
  engine::Handle<SkinBase> skinBase;

  std::string fullName() const { return (skinBase ? skinBase->baseName : std::string()) + "_" + variationName; }
};

class MaterialSetter : public engine::Component {
 public:
  std::vector<engine::Handle<RiderEquipment>> riders;
  engine::Handle<SkinVariation> currentVariation;
  std::map<SkinPart, engine::MaterialRef> materials;
  bool didCreatePattern = false;

  // The first rider's own materials become the parts' materials, shared by every rider.
  void Awake() override;
  // The part's pattern, colours, rotation, offset and scale onto its material.
  void PartChanged(SkinVariation::Part& part);
  void BaseTextureChanged(const SkinBase& skinBase);

  // The pattern values the material takes (exposed for tests).
  static float PatternRotation(float rotation01);
  static engine::Vector2 PatternOffset(engine::Vector2 offset01, float rotationRadians);
  static engine::Vector2 PatternScale(engine::Vector2 scale01);
};

class BikeGraphicsUtil {
 public:
  // The target takes the source's mesh; its bones are reordered into the source's order wherever
  // names match. Only the bones both renderers have are paired: a source with fewer bones than
  // the target leaves the target's others where they are.
  static void SetSharedBikeMesh(engine::SkinnedMeshRenderer& target, const engine::SkinnedMeshRenderer& source);
};
