#include "ui/framework/UIResources.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "enginekit/scene/UIHelpers.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/SafeArea.h"

namespace UIResources {

std::string ShortTypeName(const std::type_info& type) {
  const std::string full = engine::TypeName(type);
  const size_t colon = full.rfind("::");
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

std::string MenuPath(std::string_view typeName) { return std::string(kMenus) + std::string(typeName); }
std::string PopupPath(std::string_view typeName) { return std::string(kPopups) + std::string(typeName); }
std::string WidgetPath(std::string_view name) { return std::string(kWidgets) + std::string(name); }

void Register(std::string path, Factory factory) { engine::Resources::Register(std::move(path), std::move(factory)); }

bool Has(std::string_view path) { return engine::Resources::Has(path); }

engine::Handle<engine::GameObject> Instantiate(std::string_view path, engine::Transform* parent) {
  return engine::Resources::Instantiate(path, parent);
}

namespace {

// A screen canvas with a safe-area child that every screen on it lives under.
template <class Holder>
engine::Handle<engine::GameObject> CanvasTemplate(const char* name, int sortingOrder) {
  engine::Handle<engine::GameObject> go = engine::CreateUIObject(name);
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->sortingOrder = sortingOrder;
  // Expand on 1920 x 1080 inside the safe area; the screens go under its inset rectangle.
  engine::RectTransform* safe = engine::AsRect(ui::AddSafeAreaFit(*go)->transform());
  auto* holder = go->AddComponent<Holder>();
  holder->canvas = engine::Handle<engine::Canvas>(canvas);
  holder->safeArea = engine::Handle<engine::RectTransform>(safe);
  return go;
}

}  // namespace

void RegisterFramework() {
  // The menus draw under the popups and the loading screen; the effects fly above the menus.
  Register(std::string(kMenuCanvas), [] { return CanvasTemplate<MenuCanvas>("MenuCanvas", 10); });
  Register(std::string(kFXCanvas), [] { return CanvasTemplate<FXCanvas>("FXCanvas", 40); });
  Register(std::string(kLoadingScreen), [] { return LoadingScreen::BuildTemplate(); });
  Register(std::string(kEventSystem), [] {
    engine::Handle<engine::GameObject> go = engine::GameObject::Create("EventSystem");
    go->AddComponent<engine::EventSystem>();
    go->AddComponent<EventSystemManager>();
    return go;
  });
}

}  // namespace UIResources
