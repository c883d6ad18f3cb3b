#pragma once
// The pictures a billboard falls back on: one of the remote billboard pictures chosen at random,
// else one of the template's placeholders, else none. Billboards made before the remote pictures
// arrived show placeholders. The choice never touches the race's seeded generator, so a race
// replays the same with or without billboards; its own generator has a fixed seed, so runs alike
// show alike pictures.
#include <vector>

#include "core/Component.h"
#include "engine/render/Texture.h"

namespace billboards {
// A remote picture, else a placeholder, else null.
engine::TextureRef ChooseFallbackTexture(const std::vector<engine::TextureRef>& placeholders);
}  // namespace billboards

// On the fallback picture's object: its renderer's material shows the chosen picture.
class BillboardSetDefaultFallbackTexture : public engine::Component {
 public:
  std::vector<engine::TextureRef> nativePlaceholders;

 protected:
  void Awake() override;
};

class InTrackAdPlacement;

// On the in-track placement's object: the placement's fallback picture (shown while it loads) and
// its click interactions.
class GadsmeSetDefaultFallbackTexture : public engine::Component {
 public:
  std::vector<engine::TextureRef> nativePlaceholders;

 protected:
  void Awake() override;
};
