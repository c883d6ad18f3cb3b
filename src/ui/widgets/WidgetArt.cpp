#include "ui/widgets/WidgetArt.h"

#include <string>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlasFile.h"

namespace widgets {

const engine::SpriteAtlasRef& Icons() {
  static engine::SpriteAtlasRef atlas = [] {
    const std::string dir = engine::Application::ContentPath() + "/UI/";
    auto a = engine::LoadSpriteAtlas(dir + "Icons.png", dir + "Icons.json");
    if (!a) engine::Log::Warning("Widget icons not loaded: " + a.error());
    return a.value_or(nullptr);
  }();
  return atlas;
}

const engine::SpriteAtlasRef& Framework() {
  static engine::SpriteAtlasRef atlas = [] {
    const std::string dir = engine::Application::ContentPath() + "/UI/";
    auto a = engine::LoadSpriteAtlas(dir + "Framework.png", dir + "Framework.json");
    if (!a) engine::Log::Warning("Interface sprites not loaded: " + a.error());
    return a.value_or(nullptr);
  }();
  return atlas;
}

engine::SpriteRef FrameworkSprite(std::string_view name) {
  const auto& atlas = Framework();
  return atlas ? atlas->GetSprite(name) : nullptr;
}

engine::RectTransform* Box(engine::Transform& parent, const char* name, engine::Vector2 anchor, engine::Vector2 pivot,
                           engine::Vector2 position, engine::Vector2 size) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return rt;
}

engine::Image* Icon(engine::RectTransform& box, std::string_view sprite) {
  auto* image = box.gameObject().AddComponent<engine::Image>();
  image->raycastTarget = false;
  image->preserveAspect = true;
  if (const auto& icons = Icons()) image->sprite = icons->GetSprite(sprite);
  return image;
}

engine::Text* Label(engine::RectTransform& box, float fontSize, engine::TextAnchor alignment) {
  auto* text = box.gameObject().AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->alignment = alignment;
  text->wrap = false;
  text->raycastTarget = false;
  return text;
}

}  // namespace widgets
