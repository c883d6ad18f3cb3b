#pragma once
// The banner over the hub's event cards: as wide as the cards plus a margin each side, and kept
// over them while the row scrolls.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

class RaceEventCard;
namespace engine {
class RectTransform;
}

class NewEventsTitle : public engine::Component {
 public:
  static constexpr float marginWidth = 65;

  std::vector<engine::Handle<RaceEventCard>> eventCards;
  float offsetFromFirstCard = 0;

  // Sizes the banner over the cards' world extent and places it by the first card.
  void Init(const std::vector<RaceEventCard*>& cards);
  void LateUpdate() override { Place(); }

 private:
  void Place();
};
