#pragma once
// Scales, tints and rims a card by its distance from its scroll view's centre, and tells
// whether it is centred.
#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

class CardScrollEntry : public engine::Component {
 public:
  engine::RectTransform* rectTransform = nullptr;
  engine::Handle<engine::GameObject> scaleRoot;
  engine::Handle<engine::GameObject> glow;
  engine::Handle<engine::GameObject> rimBackground;
  engine::Handle<engine::Graphic> tintGraphic;
  engine::Color selectedTintColor = engine::Color::white();
  engine::Color deselectedTintColor = engine::Color::white();
  bool invertRimLogic = false;
  bool useUnlock = false;
  bool isGlowEnabled = false;
  bool isCentered = false;
  bool isUnlocked = false;

  // 0 with the card's centre on x, 1 at half a card's width away or farther.
  static float Distance(float cardCentreX, float halfWidth, float centreX);
  void UpdateScrollPosition(const engine::Vector3& scrollViewCenter);
};
