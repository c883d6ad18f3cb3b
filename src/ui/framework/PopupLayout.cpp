/*
 * Builds the parts popup templates have in common: a root stretched over its canvas and, under a
 * parent the caller passes in, the panel, the title and the buttons, whose boxes and drawing are
 * left to the widgets' functions.
 */
#include "ui/framework/PopupLayout.h"

#include <utility>

namespace PopupLayout {

namespace {
constexpr engine::Color kPanel{0.08f, 0.12f, 0.22f, 0.97f};
constexpr engine::Color kButton{0.25f, 0.6f, 1.0f, 1.0f};
}  // namespace

engine::RectTransform* Panel(engine::Transform& root, engine::Vector2 size) {
  engine::RectTransform* panel = widgets::Box(root, {.name = "Panel", .size = size});
  widgets::Panel(*panel, {.sprite = nullptr, .color = kPanel, .raycastTarget = true, .plain = true});
  return panel;
}

engine::Button* Button(engine::Transform& parent, const widgets::BoxDef& box, std::string_view text,
                       engine::Text** label) {
  return widgets::Button(parent,
                         {.box = box,
                          .panel = {.sprite = nullptr, .color = kButton, .raycastTarget = true, .plain = true},
                          .label = {.fontSize = 44, .bold = true, .text = std::string(text)}},
                         label);
}

engine::Handle<engine::GameObject> Root(std::string name) {
  auto root = engine::CreateUIObject(std::move(name));
  engine::AsRect(root->transform())->Stretch();
  return root;
}

engine::Text* Title(engine::RectTransform& panel, float y, engine::Vector2 size, widgets::LabelDef label) {
  // The anchor is the middle of the panel's top edge, so a negative y moves the title down into
  // the panel: -70 puts it 70 units below that edge.
  return widgets::Label(*widgets::Box(panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, y}, .size = size}),
                        std::move(label));
}

}  // namespace PopupLayout
