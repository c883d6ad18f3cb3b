#include "ui/framework/PopupLayout.h"

#include "engine/ui/DrawnGraphics.h"

namespace PopupLayout {

engine::RectTransform* Box(engine::Transform& parent, std::string name, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(std::move(name), &parent));
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return rt;
}

engine::Text* Label(engine::RectTransform& rect, float size, bool bold, std::string_view text) {
  auto* t = rect.gameObject().AddComponent<engine::Text>();
  t->fontSize = size;
  t->bold = bold;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = engine::Color::white();
  t->raycastTarget = false;
  t->SetText(text);
  return t;
}

engine::RectTransform* Panel(engine::Transform& root, engine::Vector2 size) {
  engine::RectTransform* panel = Box(root, "Panel", {0.5f, 0.5f}, {0, 0}, size);
  panel->gameObject().AddComponent<engine::Image>()->color = {0.08f, 0.12f, 0.22f, 0.97f};
  panel->gameObject().AddComponent<engine::PlainColour>();
  return panel;
}

engine::Button* Button(engine::Transform& parent, std::string name, engine::Vector2 anchor, engine::Vector2 position,
                       engine::Vector2 size, std::string_view text, engine::Text** label) {
  engine::RectTransform* rect = Box(parent, std::move(name), anchor, position, size);
  rect->gameObject().AddComponent<engine::Image>()->color = {0.25f, 0.6f, 1.0f, 1.0f};
  rect->gameObject().AddComponent<engine::PlainColour>();
  auto* button = rect->gameObject().AddComponent<engine::Button>();
  engine::Text* t = Label(*Box(*rect, "Label", {0.5f, 0.5f}, {0, 0}, size), 44, true, text);
  if (label) *label = t;
  return button;
}

engine::Handle<engine::GameObject> Root(std::string name) {
  auto root = engine::CreateUIObject(std::move(name));
  engine::AsRect(root->transform())->Stretch();
  return root;
}

}  // namespace PopupLayout
