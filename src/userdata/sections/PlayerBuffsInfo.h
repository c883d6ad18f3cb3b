/*
 * Plain data for two pairs of boosts, 50 and 100, one pair for experience and one for the battle
 * pass. Each boost has its own dates and switch, so several can be set at once.
 */
#pragma once
// The PlayerBuffsInfo save section's record: the four timed experience boosts.

#include <string_view>

#include "foundation/time/DateTime.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct PlayerBuffsInfo : public IUserData {
  static constexpr std::string_view kTypeName = "PlayerBuffsInfo";

  ZarnothUtils::DateTime xpBoost50StartDate, xpBoost50EndDate;
  // Stored separately from the dates; nothing in this record ties the switch to them or compares
  // them with a clock.
  bool xpBoost50Enabled = false;
  ZarnothUtils::DateTime xpBoost100StartDate, xpBoost100EndDate;
  bool xpBoost100Enabled = false;
  ZarnothUtils::DateTime battlePassXpBoost50StartDate, battlePassXpBoost50EndDate;
  bool battlePassXpBoost50Enabled = false;
  ZarnothUtils::DateTime battlePassXpBoost100StartDate, battlePassXpBoost100EndDate;
  bool battlePassXpBoost100Enabled = false;
};
USERDATA_DECLARE_RECORD_JSON(PlayerBuffsInfo)

}  // namespace ZarnNet::Glimra::UserData
