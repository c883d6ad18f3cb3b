/*
 * Builds one view node that carries the mask, the ScrollRect and the RecyclingList, with the
 * content node as its child. The returned list has only its axis set: the caller still gives it
 * item sizes, createItem, bindItem and an item count.
 */
#include "menus/duels/DuelScrollList.h"

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/widgets/WidgetArt.h"

engine::RecyclingList* BuildDuelScrollList(engine::RectTransform& root, bool horizontal) {
  engine::RectTransform* view = widgets::Box(root, {.name = "View", .stretch = widgets::Insets{}});
  view->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = view;
  scroll->horizontal = horizontal;
  scroll->vertical = !horizontal;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  auto* list = view->gameObject().AddComponent<engine::RecyclingList>();
  list->horizontal = horizontal;
  return list;
}
