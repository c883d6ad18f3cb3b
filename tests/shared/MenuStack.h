#pragma once
// The menu stack as tests see it: the interface's templates registered, the stack's names
// bottom first, frames stepped until every menu transition has played, and plain menus of a
// test's own types.
#include <string>
#include <vector>

#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/UIResources.h"

namespace menutest {

// The front end's root and hub as the framework knows them: by their type names. The real
// screens live above the layers these tests link.
class MainMenu : public Menu<MainMenu> {};
class GameModeMenu : public Menu<GameModeMenu> {};
// The career menu as the framework opens it by name.
class CareerMenu : public Menu<CareerMenu> {};

template <class T>
void RegisterPlainMenu();
template <class T>
void RegisterFadingMenu();

inline void RegisterInterface() {
  UIResources::RegisterFramework();
  RegisterPlainMenu<MainMenu>();
  RegisterPlainMenu<GameModeMenu>();
  RegisterFadingMenu<CareerMenu>();
}

// A template for a test's menu type: a bare object with the menu, which uses no animation.
template <class T>
void RegisterPlainMenu() {
  UIResources::RegisterMenu<T>([] {
    engine::Handle<engine::GameObject> go = engine::CreateUIObject(UIResources::ShortTypeName<T>());
    go->template AddComponent<T>()->useAnimator = false;
    return go;
  });
}

// A template whose menu fades in and out over the menus' fade time, as the game's screens do.
template <class T>
void RegisterFadingMenu() {
  UIResources::RegisterMenu<T>([] { return MenuShell<T>().go; });
}

// From the bottom of the stack to its top.
inline std::vector<std::string> StackNames() {
  std::vector<std::string> names;
  for (Menu<>* m = Menu<>::current(); m && names.size() < 100; m = m->parent())
    names.insert(names.begin(), m->menuName());
  return names;
}

// True when every transition has played within the frames.
inline bool Settle(int maxFrames = 600) {
  return engine::Engine::StepUntil([] { return !MenuTransition::isTransitioning(); }, maxFrames);
}

}  // namespace menutest

using menutest::GameModeMenu;
using menutest::MainMenu;
