/*
 * Sizes a tooltip's background from its measured text and shifts the background or the label to
 * make room for the arrow. isDirty counts the layout passes left: Awake, Start and MakeDirty set
 * it to 2, each Layout takes one off, and LateUpdate lays out until it reaches 0.
 */
#include "ui/widgets/Tooltip.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void Tooltip::Awake() {
  isDirty = 2;
  // This pass uses one of the two, leaving one for LateUpdate.
  Layout();
}

void Tooltip::Start() {
  isDirty = 2;
  Layout();
}

void Tooltip::LateUpdate() {
  if (isDirty >= 1) Layout();
}

void Tooltip::Layout() {
  if (text) {
    // Set before measuring, since the size read next depends on it.
    text->fontSize = static_cast<float>(fontSize);
    const engine::Vector2 size = text->textSize();
    // A text of 100 x 30 gives a background of 116 x 46.
    const float height = std::max(size.y, kMinHeight);
    if (backgroundImage)
      if (auto* bg = engine::AsRect(backgroundImage->transform()))
        bg->SetSizeDelta({std::max(size.x, kMinTextWidth) + kPadding, height});
    if (arrowImage && arrowDirection != ArrowDirection::NoArrow) {
      const auto* arrow = engine::AsRect(arrowImage->transform());
      const float d = arrow ? arrow->rect().width : 0.0f;
      auto* bg = backgroundImage ? engine::AsRect(backgroundImage->transform()) : nullptr;
      auto* label = engine::AsRect(text->transform());
      switch (arrowDirection) {
        case ArrowDirection::Left:
          if (bg) bg->SetAnchoredPosition({d, 0});
          break;
        case ArrowDirection::Right:
          if (bg) bg->SetAnchoredPosition({-d, 0});
          break;
        case ArrowDirection::Up:
          // The label moves away from the middle by half the height plus the arrow: 46 high with
          // an arrow width of 10 gives -33.
          if (label) label->SetAnchoredPosition({0, -height / 2 - d});
          break;
        case ArrowDirection::Down:
          if (label) label->SetAnchoredPosition({0, height / 2 + d});
          break;
        case ArrowDirection::NoArrow:
          break;
      }
    }
  }
  // Counted down even without a text, so the passes still run out.
  isDirty = std::max(isDirty - 1, 0);
}

void TooltipHandler::UpdateChildTooltips() {
  for (Tooltip* t : gameObject().GetComponentsInChildren<Tooltip>(true)) {
    t->gameObject().SetActive(areVisible);
    t->fontSize = fontSize;
    t->MakeDirty();
  }
}
