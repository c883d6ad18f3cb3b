/*
 * Lends out the menu state by reference, without ownership, filling an empty record first.
 */
#include "menus/MenuObjects.h"

MenuState& Menus() {
  if (const auto& installed = MenuObjects::Get().state) return *installed;
  MenuObjects::Edit([](MenuObjects& r) { r.state = std::make_shared<MenuState>(); });
  return *MenuObjects::Get().state;
}
