#pragma once
// The pieces the garage's inventory lists and category toggles are built from.
#include <string>

#include "core/Object.h"
#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetArt.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class MultiToggle;

namespace garageparts {

// A flat mark under parent, hidden until its item shows it.
engine::Handle<engine::GameObject> Mark(engine::RectTransform& parent, const std::string& name,
                                        engine::Vector2 position, engine::Vector2 size, engine::Color color);

// A toggle "name" whose back panel takes `on` while on and `off` otherwise; the label is the caller's.
struct TintToggle {
  engine::RectTransform* box = nullptr;
  engine::Image* back = nullptr;
  MultiToggle* toggle = nullptr;
};
TintToggle MakeTintToggle(engine::Transform& parent, const std::string& name, engine::Vector2 position,
                          engine::Vector2 size, engine::Color off, engine::Color on);

// A list's row item: a button of the item's size with a label, the selection strip and the icon
// (hidden until it has a picture).
template <class T>
T* MakeItem(engine::Transform& row, engine::Vector2 size, engine::Text** label, engine::Vector2 iconSize) {
  engine::Button* button = widgets::Button(
      row,
      {.box = {.name = "Item", .size = size},
       .panel = {.sprite = "garage_part_button", .color = {0.18f, 0.22f, 0.3f, 1}, .raycastTarget = true},
       .label = {.fontSize = 24, .bold = true}},
      label);
  engine::RectTransform* box = engine::AsRect(button->transform());
  T* item = box->gameObject().template AddComponent<T>();
  item->selected = Mark(*box, "Selected", {0, -(size.y / 2 - 6)}, {size.x - 20, 6}, {1, 0.8f, 0.2f, 1});
  engine::RectTransform* iconBox = widgets::Box(*box, {.name = "Icon", .size = iconSize});
  item->icon = iconBox->gameObject().template AddComponent<engine::RawImage>();
  item->icon->raycastTarget = false;
  iconBox->gameObject().SetActive(false);
  button->onClick.AddListener([item] { item->OnClickItem(); });
  return item;
}

// The lock and new marks in an item's top corners.
template <class T>
void AddCornerMarks(T& item, engine::Vector2 size) {
  engine::RectTransform& box = *engine::AsRect(item.transform());
  item.lockIcon = Mark(box, "LockIcon", {size.x / 2 - 24, size.y / 2 - 20}, {28, 28}, {0.6f, 0.6f, 0.65f, 1});
  item.newItemIcon = Mark(box, "NewIcon", {-(size.x / 2 - 24), size.y / 2 - 20}, {28, 28}, {1, 0.3f, 0.2f, 1});
}

// A colour item's swatch over its middle.
template <class T>
void AddSwatch(T& item, engine::Vector2 size, float height) {
  engine::RectTransform* swatch =
      widgets::Box(*engine::AsRect(item.transform()), {.name = "Swatch", .size = {size.x - 40, height}});
  item.swatch = widgets::Panel(*swatch, {.plain = true});
}

// A list of rows under parent on a dark panel, items as wide as the list less a margin.
template <class T>
T* AttachList(engine::Transform& parent, const std::string& name, engine::Vector2 size, float rowHeight) {
  engine::RectTransform* root = widgets::Box(parent, {.name = name, .size = size});
  widgets::Panel(*root, {.color = {0.06f, 0.08f, 0.12f, 0.9f}, .raycastTarget = true});
  T* list = root->gameObject().template AddComponent<T>();
  list->cellViewSize = rowHeight;
  list->itemWidth = size.x - 20;
  return list;
}

}  // namespace garageparts
