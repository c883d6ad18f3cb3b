#include "menus/endrace/EndRaceView.h"

#include "core/GameObject.h"
#include "foundation/localization/LocalizationManager.h"
#include "userdata/UserDataServices.h"

namespace EndRaceView {

engine::RectTransform* Box(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return rt;
}

engine::RectTransform* Layer(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->Stretch();
  rt->gameObject().SetActive(false);
  return rt;
}

engine::Image* Panel(engine::RectTransform& rt, engine::Color color) {
  auto* image = rt.gameObject().AddComponent<engine::Image>();
  image->color = color;
  return image;
}

engine::Text* Label(engine::RectTransform& rt, float size, engine::TextAnchor align, engine::Color color) {
  engine::RectTransform* box = &rt;
  // A label beside a graphic gets a child of its own.
  if (rt.gameObject().GetComponent<engine::Graphic>()) {
    box = engine::AsRect(*engine::CreateUIObject("Label", &rt));
    box->Stretch();
  }
  auto* t = box->gameObject().AddComponent<engine::Text>();
  t->fontSize = size;
  t->alignment = align;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

engine::Button* Button(engine::Transform& parent, const std::string& name, engine::Vector2 position,
                       engine::Vector2 size, const std::string& term, std::function<void()> onClick) {
  engine::RectTransform* rt = Box(parent, name, {0.5f, 0.5f}, position, size);
  Panel(*rt, {0.25f, 0.6f, 1.0f, 1.0f});
  Label(*rt, 40, engine::TextAnchor::MiddleCenter)->SetText(LocalizationManager::GetTranslation(term));
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  button->onClick.AddListener(std::move(onClick));
  return button;
}

std::string BattlePassXpName() {
  const auto& name = UserDataServices::Get().battlePassExperienceName;
  return name ? name() : std::string();
}

}  // namespace EndRaceView
