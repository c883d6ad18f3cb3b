#pragma once
// Stand-in until the main menu's offers come.
// The main menu's offer check: nothing due; its calls are counted in the menus' state
// (MenuObjects.h).
#include <cstdint>

struct PopupOffersManager {
  static int64_t& showOffersCalls();
  static void ShowOffers() { ++showOffersCalls(); }
};
