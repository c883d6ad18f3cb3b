/*
 * Turns an existing rectangle into a working dropdown entirely in code: a panel with a caption,
 * plus an inactive child list whose single item row is the template. The component finds these
 * parts only through captionText, itemText and templateRect.
 */
#include "ui/widgets/DropdownBox.h"

#include "core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetArt.h"

namespace widgets {

engine::Dropdown* Dropdown(engine::RectTransform& box, const DropdownDef& def) {
  Panel(box, {.color = def.color, .raycastTarget = true, .plain = true});
  auto* d = box.gameObject().AddComponent<engine::Dropdown>();
  d->captionText = Label(*Box(box, {.name = "Caption", .stretch = Insets{}}), {.fontSize = def.captionFontSize});
  engine::RectTransform* list = Box(box, {.name = "Template", .active = false});
  // Hangs below the box: anchored along its bottom edge, pivot at the list's own top, as wide as
  // the box.
  list->SetAnchors({0, 0}, {1, 0});
  list->SetPivot({0.5f, 1});
  list->SetSizeDelta({0, def.listHeight});
  Panel(*list, {.color = def.listColor, .raycastTarget = true, .plain = true});
  engine::RectTransform* item = Box(*list, {.name = "Item"});
  // Stretched along the list's top edge, 5 below it and 5 short of each side.
  item->SetAnchors({0, 1}, {1, 1});
  item->SetPivot({0.5f, 1});
  item->SetSizeDelta({-10, 60});
  item->SetAnchoredPosition({0, -5});
  Panel(*item, {.color = def.color, .raycastTarget = true, .plain = true});
  item->gameObject().AddComponent<engine::Toggle>();
  d->itemText = Label(*Box(*item, {.name = "ItemLabel", .stretch = Insets{}}), {.fontSize = def.itemFontSize});
  d->templateRect = list;
  return d;
}

}  // namespace widgets
