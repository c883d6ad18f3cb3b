/*
 * Keeps the open menus as a shared list of type names whose last entry is current. Stash swaps the
 * list for a single placeholder, and Unstash puts it back.
 */
#include "race/core/standins/Menu.h"

namespace {
struct Stack {
  std::vector<std::string> open;
  std::vector<std::string> stashed;
  bool hasStash = false;
};
Stack& State() {
  static Stack stack;
  return stack;
}
}  // namespace

void Menu::Open(const std::string& typeName, const std::function<void()>& onComplete) {
  State().open.push_back(typeName);
  // Runs after the push, so the callback already sees the new menu as current.
  if (onComplete) onComplete();
}

const std::string* Menu::current() { return State().open.empty() ? nullptr : &State().open.back(); }

bool Menu::isMenuStash() {
  const std::string* menu = current();
  return menu && *menu == stashName;
}

void Menu::Stash() {
  Stack& s = State();
  s.stashed = std::move(s.open);
  s.hasStash = true;
  s.open = {stashName};
}

void Menu::Unstash(const std::function<void()>& onComplete) {
  Stack& s = State();
  // Stashing an empty list also ends in the main menu, so Unstash always leaves a menu open.
  if (s.hasStash && !s.stashed.empty()) {
    s.open = std::move(s.stashed);
  } else {
    s.open = {mainMenuName};
  }
  s.stashed.clear();
  s.hasStash = false;
  if (onComplete) onComplete();
}

void Menu::Close() {
  if (!State().open.empty()) State().open.pop_back();
}

const std::vector<std::string>& Menu::openMenus() { return State().open; }

void Menu::Reset() { State() = {}; }
