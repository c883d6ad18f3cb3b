#pragma once
// The menu stack, until the front end's menus come: menus are open by type name ("MainMenu",
// "EndRaceMenu", ...), the last opened is current. A race stashes the stack behind a placeholder
// and unstashes it on the way back. Nothing is drawn.
#include <functional>
#include <string>
#include <vector>

class Menu {
 public:
  static constexpr const char* stashName = "MenuStash";
  static constexpr const char* mainMenuName = "MainMenu";

  static void Open(const std::string& typeName, const std::function<void()>& onComplete = {});
  static void OpenImmediate(const std::string& typeName, const std::function<void()>& onComplete = {}) {
    Open(typeName, onComplete);
  }
  // The current menu's type name, or null when none is open.
  static const std::string* current();
  // The race's stash placeholder is current.
  static bool isMenuStash();
  // Moves the open menus aside behind the stash placeholder.
  static void Stash();
  // Back to the stashed menus (the main menu when nothing was stashed), then onComplete.
  static void Unstash(const std::function<void()>& onComplete = {});
  static void Close();
  static void CloseImmediate() { Close(); }
  static void DidStartRace() {}
  static const std::vector<std::string>& openMenus();
  // Tests: no menus, no stash.
  static void Reset();
};
