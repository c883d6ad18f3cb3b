#pragma once
// One input of a sled atlas bake: a texture, a colour and a value for each of the eight atlas
// slots. What they mean depends on the record: decal textures and base colours, mud colours and
// dirtiness, roughness textures and factors, or normal textures.
#include <array>

#include "core/Math.h"
#include "engine/render/Texture.h"

enum class AtlasSlot : int { Bar = 0, BaseFrame, Seat, Track, Hood, Skis, Frontplate, Sideplate };
inline constexpr int kAtlasSlotCount = 8;
inline constexpr const char* kAtlasSlotNames[kAtlasSlotCount] = {"bar",  "baseFrame", "seat",       "track",
                                                                 "hood", "skis",      "frontplate", "sideplate"};

struct AtlasTextureData {
  std::array<engine::TextureRef, kAtlasSlotCount> textures{};
  std::array<engine::Color, kAtlasSlotCount> colors{};
  std::array<float, kAtlasSlotCount> values{};

  engine::TextureRef& texture(AtlasSlot s) { return textures[static_cast<size_t>(s)]; }
  engine::Color& color(AtlasSlot s) { return colors[static_cast<size_t>(s)]; }
  float& value(AtlasSlot s) { return values[static_cast<size_t>(s)]; }
  const engine::TextureRef& texture(AtlasSlot s) const { return textures[static_cast<size_t>(s)]; }
  engine::Color color(AtlasSlot s) const { return colors[static_cast<size_t>(s)]; }
  float value(AtlasSlot s) const { return values[static_cast<size_t>(s)]; }
};
