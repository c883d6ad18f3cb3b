#pragma once
// Timed battle-pass experience boosts. The store sells them as wallet items, one per hour:
// UpdateXpBoosts spends every such item and turns it into time on the boost's buff in the buffs
// save section, measured on the server clock (the periodic timers call it every 10 s, the store
// after each purchase). A buff is in force while its flag is set and the time lies within
// [start, end]; the two kinds run independently and stack in time with their own kind.
//
// A buff whose end has passed is switched off (flag cleared, section saved) the first time it is
// asked about, but only against the server clock: before a server time is known the device's
// clock answers, and a wrong device clock must not take away a paid boost.
#include <cstdint>

#include "foundation/time/DateTime.h"

class PlayerBuffs {
 public:
  static constexpr const char* xpBoost50ItemId = "battle_pass_xp_boost_50";
  static constexpr const char* xpBoost100ItemId = "battle_pass_xp_boost_100";
  // A fresh buff starts this long before the purchase.
  static constexpr int32_t startLeadMinutes = 10;

  // Nothing before every section has loaded, without boost items, or before a
  // server time has arrived in this run (the items wait in the wallet).
  static void UpdateXpBoosts();
  // Calls of UpdateXpBoosts in this run, converting or not (the periodic timers' check).
  static int64_t updateCalls();
  static bool HasBattlePassXpBuff50();
  static bool HasBattlePassXpBuff100();
  // 1, plus 0.5 while the 50 boost is in force, plus 1 while the 100 boost is.
  static float GetBattlePassXpMultiplier();
};
