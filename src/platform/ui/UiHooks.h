#pragma once
// The popups and top-bar calls the player data makes, as recording hooks: each call is kept
// (in order) so tools and tests can read what the player would have been shown, and logged.
// The preference write of the unseen-garage flag is real; a failed save is logged. Main thread
// only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/UnboxedChest.h"

namespace platform {

struct UiCall {
  std::string kind;    // "alert", "levelUp", "unboxing", "buyMoreModCoins", "garageDot", ...
  std::string detail;  // the call's arguments as one text
  int32_t fontSize = 0;
};

class UiHooks {
 public:
  static constexpr const char* kUnseenGarageItemsKey = "hasUnseenGarageItems";

  static const std::vector<UiCall>& calls();
  static void Clear();

  // An alert shown without localisation; type 1 is a single OK button. Recorded, then shown
  // through PlatformServices::showNonLocalizedAlert.
  static void ShowNonLocalizedAlert(int32_t type, const std::string& title, const std::string& message,
                                    const std::string& yes, const std::string& no, int32_t largestFontSize);
  // Recorded, then opened through PlatformServices::showLevelUpPopup.
  static void ShowLevelUpPopup(int32_t oldLevel, int32_t newLevel);
  // Recorded ("KIND|coins C cards ID:N,..."), then opened through
  // PlatformServices::showModUnboxingPopup and initBuyMoreModCoins.
  static void ShowModUnboxingPopup(const std::string& chestId, const UnboxedChest& content);
  static void InitBuyMoreModCoins(int64_t coinsNeeded);
  static void UpdateGarageDot();

  // The top bar exists only where a menu made it (PlatformServices::topBarExists); without that
  // entry, the flag set here (false at first).
  static bool TopBarHasInstance();
  static void SetTopBarHasInstance(bool value);
  // Recorded, then given to the bar (PlatformServices::topBarAddXpProgress, topBarUpdateGarageDot).
  static void TopBarAddXpProgress(int32_t levelBefore, int32_t levelAfter, int64_t xpBefore, int64_t xpAfter);
  // Stores the preference and saves the preferences; false when the save failed (logged).
  static bool SetGarageUnseenFlag(bool value);
};

}  // namespace platform
