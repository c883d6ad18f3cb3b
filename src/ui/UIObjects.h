#pragma once
// The screen toolkit's run state in one object: what a run has done that changes later screens
// (the loading screen's first standard layout, the run's one cold start), the menu stack's top
// and the menus' shared transition. The UIObjects record
// holds it; the game leaves it to be made on first use, and a test makes a fresh one
// (tests/shared/FreshUI.h).
#include <memory>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/Services.h"

template <class T>
class Menu;
class MenuTransition;

struct UIState {
  // The loading screen has shown a standard layout in this run: the next one is an inter-level
  // load, not the cold start.
  bool firstLoadDone = false;
  // The recorded top of the menu stack (Menu<>::current()).
  engine::Handle<Menu<void>> currentMenu;
  // The one transition playing or requested (MenuTransition::instance()).
  engine::Handle<MenuTransition> menuTransition;
};

struct UIObjects : engine::ServicesRecord<UIObjects> {
  // Empty: UI() makes one on first use.
  std::shared_ptr<UIState> state;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed state.
UIState& UI();
