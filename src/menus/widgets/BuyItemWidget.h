#pragma once
// One row of the rider-customisation buy popup: a rider gear item or a colour with its name, its
// picture (fading in when it arrives) and an owned mark.
#include <functional>
#include <memory>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "foundation/promise/Promise.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RawImage;
class Text;
class Transform;
}  // namespace engine
class ItemColor;
class RiderGearDecal;

// Where a gear item's picture comes from: the icon cache of the rider gear screens.
struct RiderGearIconSource {
  // The cached picture, none when it has not been drawn.
  std::function<engine::TextureRef(const RiderGearDecal&)> cached;
  // Draws the picture at width x height.
  std::function<Tessolt::Promise<engine::TextureRef>(const RiderGearDecal&, int width, int height)> render;
};

class BuyItemWidget : public engine::Component {
 public:
  static constexpr int kIconSize = 185;
  static constexpr float kGearFadeSeconds = 0.5f;
  static constexpr float kColorFadeSeconds = 0.3f;

  engine::Text* nameLabel = nullptr;
  engine::RawImage* picture = nullptr;
  engine::CanvasGroup* pictureGroup = nullptr;
  engine::CanvasGroup* glowGroup = nullptr;
  engine::Handle<engine::GameObject> ownedMark;
  engine::TextureRef circleTexture;
  std::shared_ptr<RiderGearIconSource> iconCache;

  void Init(const RiderGearDecal& decal);
  void Init(const ItemColor& colour);

  // A row "BuyItemWidget" under parent.
  static BuyItemWidget* Make(engine::Transform& parent);
};
