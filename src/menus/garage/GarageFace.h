#pragma once
// The garage popups' look: the tint of their light panel under white texts, and a button on one
// of the interface atlas's faces, its label the text.
#include <string>
#include <string_view>

#include "ui/widgets/WidgetArt.h"

inline const engine::Color kGaragePopupTint{0.1f, 0.13f, 0.2f, 1};

inline engine::Button* GarageFace(engine::RectTransform& parent, const widgets::BoxDef& box, const char* sprite,
                                  std::string_view text) {
  return widgets::Button(parent, {.box = box,
                                  .panel = {.sprite = sprite, .raycastTarget = true},
                                  .label = {.fontSize = 44, .bold = true, .text = std::string(text)}});
}
