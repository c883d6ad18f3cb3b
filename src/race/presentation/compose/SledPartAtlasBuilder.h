#pragma once
// The sled part atlas builder: an off-screen rig of eight part quads, one per atlas rectangle,
// photographed into the sled's diffuse-and-roughness atlas or its normal atlas; the custom
// number plates are drawn over the side and front plate rectangles. It also bakes one part's
// texture on a full-frame quad (part icons) and maps mesh texture coordinates into the atlas
// rectangles. A lazily made singleton from the resource "Renderer/SledPartAtlasBuilder",
// inactive between bakes; Destroy drops it (the race does at its start) and the next use builds
// it again. Textures handed to a bake are released after it; baked targets are the caller's.
#include <array>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Font.h"
#include "foundation/singleton/SceneSingleton.h"
#include "engine/ui/Text.h"
#include "garage/GarageStoreManager.h"
#include "race/presentation/compose/AtlasTextureData.h"
#include "race/presentation/compose/RigParts.h"

// One number plate design: its text fields and background.
class CustomNumberPlateRenderer : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Text>> texts;
  engine::Handle<engine::MeshRenderer> background;

  // Every text field shows plateText without its dashes, in the font and colorData.fontColor;
  // the background takes colorData.background.
  void Init(const std::string& plateText, engine::FontRef font, const GaragePlateColorData::ColorData& colorData);
};

// The rig's shape: the eight atlas rectangles and the plate designs (fractions of the plate's
// own rectangle), read from data/Renderer/SledPartAtlasBuilder.json.
struct AtlasRigLayout {
  struct PlateDesign {
    compose::RigRect background{0, 0, 1, 1};
    compose::RigRect text{0, 0, 1, 1};
    float fontSize = 0.5f;  // of the text field's height
  };
  std::array<compose::RigRect, kAtlasSlotCount> rectangles{};
  std::vector<PlateDesign> sidePlates, frontPlates;
  // Raises std::runtime_error saying what is wrong (malformed JSON: ContentFormatError naming
  // `file` and the line).
  static AtlasRigLayout FromJsonText(const std::string& file, const std::string& text);
};

class SledPartAtlasBuilder : public ZarnothUtils::SceneSingleton<SledPartAtlasBuilder> {
 public:
  engine::Handle<engine::Camera> camera;
  engine::MaterialRef sledPartAtlasBuilderDiffuseAndRoughness, sledPartAtlasBuilderNormal, sledPartAtlasBuilderGlow;
  engine::Handle<engine::GameObject> fullTexture;
  // The part quads' transforms in slot order (bar, base frame, seat, track, hood, skis, front
  // plate, side plate).
  std::array<engine::Handle<engine::Transform>, kAtlasSlotCount> subTextures{};
  engine::Handle<engine::GameObject> sideplateCustomSubTexture, frontplateCustomSubTexture;
  std::vector<engine::Handle<CustomNumberPlateRenderer>> sidePlates, frontPlates;
  GarageFontsData fontsData;
  GaragePlateColorData colorsData;

  // The resource's rig (else one without its layout, reported), named "BikePartAtlasBuilder".
  static engine::Handle<engine::GameObject> CreateInstanceObject();
  static void Destroy();
  // The rig from a layout (what the resource's factory does).
  static engine::Handle<engine::GameObject> Build(const AtlasRigLayout& layout);

  engine::Transform* subTexture(AtlasSlot s) const { return subTextures[static_cast<size_t>(s)].Get(); }
  engine::MeshRenderer* quadRenderer(AtlasSlot s) const;

  void BuildDiffuseAndRoughnessAtlas(AtlasTextureData& decal, AtlasTextureData& mud, AtlasTextureData& roughness,
                                     engine::Texture2D& target, bool isPlateNumberActivated,
                                     const std::string& customPlateNumber, int fontIndex, int colorIndex, int hoodTier,
                                     int barTier);
  void BuildNormalAtlas(AtlasTextureData& normal, engine::Texture2D& target);
  void BuildDiffuseAndRoughnessSingleTexture(engine::TextureRef decal, engine::TextureRef roughness,
                                             engine::Texture2D& target, engine::Color color, engine::Color decalColor,
                                             engine::Color mudColor, float muddiness, float roughnessFactor);

  // Every texture coordinate (u, v) becomes (p.x + u s.x, p.y + v s.y) with p and s the
  // rectangle's local position and scale. The filter form maps the filter's own copy of its
  // mesh; the skinned form maps a new copy and makes it the renderer's mesh.
  static void TransformUVsToAtlas(engine::MeshFilter& filter, const engine::Transform& rectangle);
  static void TransformUVsToAtlas(engine::SkinnedMeshRenderer& renderer, const engine::Transform& rectangle);
  static void TransformUVs(engine::Mesh& mesh, const engine::Transform& rectangle);

  void EnableFullTexture(bool enabled);
  static engine::Color GetMudColor(engine::Color baseColor, float muddiness) {
    return {baseColor.r, baseColor.g, baseColor.b, muddiness};
  }
  static void ReleaseAssetTextureData(AtlasTextureData& data);

  // The plate design indices the last diffuse bake showed (clamped tiers).
  int shownSidePlate = -1, shownFrontPlate = -1;
  std::string shownPlateText;

 private:
  void Photograph(engine::Texture2D& target);
  void Pose(const engine::MaterialRef& material);
  void ShowPlate(std::vector<engine::Handle<CustomNumberPlateRenderer>>& plates, int tier, const std::string& text,
                 const engine::FontRef& font, const GaragePlateColorData::ColorData& colours, int* shown);
  bool platesActive_ = false;
};

namespace compose {
// The plate font of a garage font entry (by its file), else the toolkit's bold sans.
engine::FontRef PlateFont(const GarageFontsData::FontData& font);
}  // namespace compose
