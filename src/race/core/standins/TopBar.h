#pragma once
// The menus' top bar, until the front end's comes: hidden while a race runs, shown again over the
// menus; the upgrade shortcut from a race switches it to its minimal tabs and remembers that the
// player goes back to the race. Nothing is drawn.
class TopBar {
 public:
  static bool hasInstance() { return true; }
  static bool isActive();
  static void SetActive(bool active);
  static void Show() { SetActive(true); }
  // The mini profile shown again from the player's data (nothing drawn yet).
  static void InitProfile() {}
  // Regular tabs back.
  static void RestoreTabs();
  static void OnClickUpgradeFromRace();
  static bool showsMinimalTabs();
  static bool returnsToRace();
  // Tests: shown, regular tabs.
  static void Reset();
};
