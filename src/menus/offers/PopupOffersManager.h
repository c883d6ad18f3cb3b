#pragma once
// Which store promotion, if any, interrupts the player on the menus: at most one a call, the
// starter pack's first, then the daily deal's. What it remembers lives in the StoreInfo section;
// the main menu calls it once a second, the career menu every half second and the game-mode menu
// on entry.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/time/DateTime.h"

struct StoreOffer;

struct PopupOffersManager {
  static constexpr const char* kNoTriggerHere = "Must be in Main Menu, Game Mode Menu or Career Menu to trigger popup";

  // The main menu's calls so far (its once-a-second check is tested on them).
  static int64_t& showOffersCalls();
  static void ShowOffers();
  // Each true when it opened its popup.
  static bool ShowStarterPackPromoPopupIfNeeded();
  static bool ShowDailyDealPromoPopupIfNeeded();
  // Why each promotion would not show now (developer diagnostics).
  static std::string GetMissingRequirementsForStarterPackPopup();
  static std::string GetMissingRequirementsForDailyDealPopup();
  // Moves the run's start, the first-install date and a set starter pack cooldown that many
  // minutes into the past; only the run start (a preference) is written at once.
  static void MoveForwardInTime(int32_t minutes);

  // The store's current daily deals that can still be bought.
  static std::vector<std::shared_ptr<StoreOffer>> DailyDealCandidates();
};
