/*
 * Turns a card's horizontal distance from the view's centre into one number from 0 to 1, which
 * drives its scale, tint, rim, glow and centred flag.
 */
#include "menus/events/CardScrollEntry.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"

float CardScrollEntry::Distance(float cardCentreX, float halfWidth, float centreX) {
  // A card without width counts as fully off centre, which also avoids dividing by zero.
  if (halfWidth <= 0) return 1;
  return std::min(std::fabs(cardCentreX - centreX), halfWidth) / halfWidth;
}

void CardScrollEntry::UpdateScrollPosition(const engine::Vector3& centre) {
  if (!rectTransform) return;
  engine::Vector3 corners[4];
  rectTransform->GetWorldCorners(corners);
  const float d = Distance((corners[0].x + corners[2].x) / 2, (corners[2].x - corners[0].x) / 2, centre.x);
  // A card 100 off centre with a half width of 200 has d = 0.5, so its scale is 0.9; it is not
  // centred, since that needs d below 0.5.
  const float scale = 1 - 0.2f * d;
  if (scaleRoot) scaleRoot->transform().SetLocalScale({scale, scale, scale});
  const bool rim = d < 0.9f && isGlowEnabled && (!useUnlock || isUnlocked);
  if (rimBackground) rimBackground->SetActive(rim != invertRimLogic);
  if (tintGraphic) {
    const float t = std::clamp(d, 0.0f, 1.0f);
    const engine::Color& a = selectedTintColor;
    const engine::Color& b = deselectedTintColor;
    tintGraphic->color = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  if (glow) glow->SetActive(rim);
  if (rim) {
    const float s = 1 - d;
    if (rimBackground && !invertRimLogic) rimBackground->transform().SetLocalScale({s, s, s});
    if (glow) glow->transform().SetLocalScale({s, s, s});
  }
  isCentered = d < 0.5f;
}
