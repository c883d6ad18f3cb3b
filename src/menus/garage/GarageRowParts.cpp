/*
 * Builds the garage's plain coloured marks and its two-colour toggles, leaving it to the caller to
 * show a mark or to label and wire a toggle.
 */
#include "menus/garage/GarageRowParts.h"

#include "core/GameObject.h"
#include "ui/widgets/MultiToggle.h"

namespace garageparts {

// The result is a handle, not a pointer, so an item can find out whether its mark still exists.
engine::Handle<engine::GameObject> Mark(engine::RectTransform& parent, const std::string& name,
                                        engine::Vector2 position, engine::Vector2 size, engine::Color color) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .position = position, .size = size});
  widgets::Panel(*box, {.color = color, .plain = true});
  box->gameObject().SetActive(false);
  return engine::Handle<engine::GameObject>(&box->gameObject());
}

TintToggle MakeTintToggle(engine::Transform& parent, const std::string& name, engine::Vector2 position,
                          engine::Vector2 size, engine::Color off, engine::Color on) {
  TintToggle made;
  made.box = widgets::Box(parent, {.name = name, .position = position, .size = size});
  made.back = widgets::Panel(*made.box, {.sprite = "garage_part_button", .raycastTarget = true});
  made.toggle = made.box->gameObject().AddComponent<MultiToggle>();
  made.toggle->targetGraphic = made.back;
  // One image serves every state. All three show flags are set so that it stays visible
  // throughout, and only its colour tells on from off.
  made.toggle->toggleGraphics.push_back({.graphic = made.back,
                                         .showIfOn = true,
                                         .showIfOff = true,
                                         .showIfPressed = true,
                                         .normalColor = off,
                                         .selectedColor = on});
  return made;
}

}  // namespace garageparts
