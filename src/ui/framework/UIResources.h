#pragma once
// The one registry of the interface's templates: code factories by resource path, over the
// engine's resources (core/Resources.h). Menus are "Menu/Menus/<type name>", popups
// "Menu/Popups/<type name>", widgets "Menu/Widgets/<name>"; the canvases "Menu/MenuCanvas" and
// "Menu/FXCanvas", the input system "EventSystem", the loading screen "LoadingScreen". Every
// part of the interface registers its templates here and loads them from here; a path with no
// template answers none.
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/GameObject.h"
#include "core/Object.h"
#include "core/Resources.h"
#include "core/Transform.h"

namespace UIResources {

inline constexpr std::string_view kMenus = "Menu/Menus/";
inline constexpr std::string_view kPopups = "Menu/Popups/";
inline constexpr std::string_view kWidgets = "Menu/Widgets/";
inline constexpr std::string_view kMenuCanvas = "Menu/MenuCanvas";
inline constexpr std::string_view kFXCanvas = "Menu/FXCanvas";
inline constexpr std::string_view kEventSystem = "EventSystem";
inline constexpr std::string_view kLoadingScreen = "LoadingScreen";

using Factory = std::function<engine::Handle<engine::GameObject>()>;

// A type's name without its namespaces ("MainMenu"): the name of its object and template.
std::string ShortTypeName(const std::type_info& type);
template <class T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}

std::string MenuPath(std::string_view typeName);
std::string PopupPath(std::string_view typeName);
std::string WidgetPath(std::string_view name);

// Replaces an earlier factory of the same path.
void Register(std::string path, Factory factory);
template <class T>
void RegisterMenu(Factory factory) {
  Register(MenuPath(ShortTypeName<T>()), std::move(factory));
}
template <class T>
void RegisterPopup(Factory factory) {
  Register(PopupPath(ShortTypeName<T>()), std::move(factory));
}
bool Has(std::string_view path);
// A new object tree from the template (its components wake once the whole tree exists), or
// none when the path has no template. With a parent, the root keeps its local placement.
engine::Handle<engine::GameObject> Instantiate(std::string_view path, engine::Transform* parent = nullptr);
// The new tree's first component T; none (and the tree destroyed) when it has none.
template <class T>
T* Load(std::string_view path, engine::Transform* parent = nullptr) {
  engine::Handle<engine::GameObject> go = Instantiate(path, parent);
  if (!go) return nullptr;
  if (T* found = go->GetComponent<T>()) return found;
  engine::Destroy(go);
  return nullptr;
}

// The framework's own templates: the canvases and the input system. Start-up calls it once
// (the stand-in screens register theirs themselves); again is harmless.
void RegisterFramework();

}  // namespace UIResources
