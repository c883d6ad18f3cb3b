#pragma once
// Stand-in until the main menu's offers come.
// The main menu's cross-promotion check: nothing due; its calls are counted in the menus' state
// (MenuObjects.h).
#include <cstdint>

struct CrossPromoPopup {
  static int64_t& showIfNeededCalls();
  static void ShowIfNeeded(bool /*force*/) { ++showIfNeededCalls(); }
};
