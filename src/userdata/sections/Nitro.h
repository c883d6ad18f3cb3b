#pragma once
// The Nitro save section's record: the tank races burn, filled from the wallet's nitro.

#include <cstdint>
#include <string_view>

#include "core/Object.h"
#include "foundation/time/DateTime.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

// The tank's capacity (from the remote settings at each load) and the boost of a live object (a
// sled mod): the player data's for the run (UserDataManager::nitroTank), not the record's, so
// they stay when a pulled copy replaces the record and every copy of it sees the same tank.
struct NitroTank {
  float maxNitro = 100;
  float boostMultiplier = 1;
  engine::Handle<engine::Object> boostOwner;
};

struct Nitro : public IUserData {
  static constexpr std::string_view kTypeName = "Nitro";

  float nitroLeftInTank = 0;
  float secondsForFullTank = 5;
  float nitroSpeedMultiplier = 1.25f;
  ZarnothUtils::DateTime timeAtLastViewAdToEarnNitroPopup;
  bool didDeclineViewAdToEarnNitroLastTime = false;
  ZarnothUtils::DateTime timeAtLastViewAdToEarnNitroAfterLosing;
  ZarnothUtils::DateTime timeAtLastViewAdToEarnNitroInStore;

  // Not written: the tank after the latest fill.
  float nitroInTankAfterLatestFill = 0;

  // The installed player data's tank (NitroTank): its capacity times the boost.
  static float GetFullTankSize();
  // The boost while its object lives; 1 (and forgotten) once it is gone.
  static float GetNitroMultiplier();
  static void SetBoostAmountMultiplier(const engine::Handle<engine::Object>& owner, float amount);

  // Fills the tank from the wallet (or for free); a tank above capacity gives the surplus
  // back to the wallet. True when the tank changed; the caller saves the section then.
  bool RefillNitroTank(bool getNitroForFree);
  void RefillNitroTankUsingPickup(float fraction);
  void EmptyNitroTank() { nitroLeftInTank = 0; }
  float GetNitroLeftAsPercentage() const;
  float GetNitroSpentInLastAttempt() const { return nitroInTankAfterLatestFill - nitroLeftInTank; }
  void BurnNitro(float seconds);

  void OnLoad() override;
};
USERDATA_DECLARE_RECORD_JSON(Nitro)

}  // namespace ZarnNet::Glimra::UserData
