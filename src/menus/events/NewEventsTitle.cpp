/*
 * Measures the cards' combined world extent once in Init, then keeps the banner at a fixed x
 * offset from the first card, which Place reapplies every LateUpdate.
 */
#include "menus/events/NewEventsTitle.h"

#include <algorithm>
#include <limits>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "menus/events/RaceEventCard.h"

void NewEventsTitle::Init(const std::vector<RaceEventCard*>& cards) {
  eventCards.clear();
  float left = std::numeric_limits<float>::max();
  // Starting with left above right marks an empty extent: without a measured card the banner is
  // just the two margins, 130 wide.
  float right = std::numeric_limits<float>::lowest();
  for (RaceEventCard* card : cards) {
    if (!card) continue;
    eventCards.emplace_back(card);
    auto* rect = engine::AsRect(card->gameObject());
    if (!rect) continue;
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    for (const auto& c : corners) {
      left = std::min(left, c.x);
      right = std::max(right, c.x);
    }
  }
  const bool spans = left <= right;
  const float width = (spans ? right - left : 0) + 2 * marginWidth;
  if (auto* own = engine::AsRect(gameObject()))
    own->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
  // Cards spanning 100 to 700 have their centre at 400; with the first card at 200 the offset is
  // 200.
  if (spans && !eventCards.empty() && eventCards.front())
    offsetFromFirstCard = (left + right) / 2 - eventCards.front()->transform().position().x;
  Place();
}

// Only x changes, and nothing moves once the first card is gone.
void NewEventsTitle::Place() {
  if (eventCards.empty() || !eventCards.front()) return;
  engine::Vector3 p = transform().position();
  p.x = eventCards.front()->transform().position().x + offsetFromFirstCard;
  transform().SetPosition(p);
}
