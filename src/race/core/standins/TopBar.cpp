/*
 * Keeps the top bar's three flags in one static state: the upgrade shortcut sets the minimal and
 * return flags together, RestoreTabs clears both, and Reset also makes the bar active again.
 */
#include "race/core/standins/TopBar.h"

namespace {
struct State {
  bool active = true;
  bool minimal = false;
  bool returnToRace = false;
};
State& Bar() {
  static State state;
  return state;
}
}  // namespace

bool TopBar::isActive() { return Bar().active; }
void TopBar::SetActive(bool active) { Bar().active = active; }
void TopBar::RestoreTabs() {
  Bar().minimal = false;
  Bar().returnToRace = false;
}
void TopBar::OnClickUpgradeFromRace() {
  Bar().minimal = true;
  Bar().returnToRace = true;
}
bool TopBar::showsMinimalTabs() { return Bar().minimal; }
bool TopBar::returnsToRace() { return Bar().returnToRace; }
void TopBar::Reset() { Bar() = {}; }
