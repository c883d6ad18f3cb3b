/*
 * Puts an image and a scroll view on an existing rect and gives it an empty strip as content.
 */
#include "ui/widgets/SidewaysScroll.h"

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace widgets {

engine::ScrollRect* SidewaysScroll(engine::RectTransform& view) {
  view.gameObject().AddComponent<engine::Image>()->color = {0, 0, 0, 0.01f};
  auto* scroll = view.gameObject().AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", &view));
  // Pinned left and stretched vertically, so a zero size delta means full height but no width
  // until the strip is widened.
  content->SetAnchors({0, 0}, {0, 1});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({0, 0});
  scroll->content = content;
  return scroll;
}

}  // namespace widgets
