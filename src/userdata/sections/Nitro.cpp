/*
 * Moves nitro between the wallet and the tank and burns it during a race. The amount left belongs
 * to the record, while capacity and boost come from the player data's shared NitroTank, so the
 * full size can change between two calls. Refilling settles the wallet first and then the tank.
 */
#include "userdata/sections/Nitro.h"

#include <algorithm>
#include <cmath>

#include "foundation/time/DateTimeJson.h"
#include "foundation/remote/GameABTests.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/Wallet.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(Nitro, nitroLeftInTank, secondsForFullTank, nitroSpeedMultiplier, timeAtLastViewAdToEarnNitroPopup,
                     didDeclineViewAdToEarnNitroLastTime, timeAtLastViewAdToEarnNitroAfterLosing,
                     timeAtLastViewAdToEarnNitroInStore)

float Nitro::GetFullTankSize() { return PlayerData().nitroTank().maxNitro * GetNitroMultiplier(); }

float Nitro::GetNitroMultiplier() {
  auto& tank = PlayerData().nitroTank();
  if (tank.boostOwner.IsAlive()) return tank.boostMultiplier;
  // Forgetting the dead owner here means no one has to remove the boost; the next question about
  // the tank size does it.
  tank.boostOwner = nullptr;
  tank.boostMultiplier = 1;
  return 1;
}

void Nitro::SetBoostAmountMultiplier(const engine::Handle<engine::Object>& owner, float amount) {
  auto& tank = PlayerData().nitroTank();
  tank.boostOwner = owner;
  // The floor keeps the multiplier above zero, since BurnNitro divides by it.
  tank.boostMultiplier = std::max(0.01f, amount);
}

bool Nitro::RefillNitroTank(bool getNitroForFree) {
  const float full = GetFullTankSize();
  auto& wallet = PlayerData().wallet();
  // Only a whole unit or more goes back: at 130.5 with a full size of 100 the wallet gets 30 and
  // the tank drops to 100. At 100.4 nothing moves and the result is false.
  if (nitroLeftInTank >= full + 1) {
    const auto surplus = static_cast<int64_t>(nitroLeftInTank - full);
    nitroInTankAfterLatestFill = nitroLeftInTank;
    // The registered section holds the tank whichever copy is asked.
    PlayerData().nitro.data.nitroLeftInTank = full;
    if (this != &PlayerData().nitro.data) nitroLeftInTank = full;
    PlayerData().nitro.Save();
    wallet.BuyNitro(surplus, std::string("Refill tank"));
    wallet.Save();
    wallet.Synchronize();
    return true;
  }
  const auto need = static_cast<int64_t>(std::ceil(full - nitroLeftInTank));
  if (need <= 0) {
    nitroInTankAfterLatestFill = nitroLeftInTank;
    return false;
  }
  int64_t amount = need;
  if (!getNitroForFree) {
    amount = std::min(need, wallet.nitroAmount());
    if (amount <= 0) {
      nitroInTankAfterLatestFill = nitroLeftInTank;
      return false;
    }
    wallet.SpendNitro(amount);
    wallet.Save();
    wallet.Synchronize();
  }
  // Rounding the need up matches dropping the fraction here: 42.3 of 100 needs 58, and 42 + 58 is
  // exactly 100. With only 10 in the wallet the tank ends at 52.
  nitroLeftInTank = std::clamp(std::trunc(nitroLeftInTank) + static_cast<float>(amount), 0.0f, full);
  nitroInTankAfterLatestFill = nitroLeftInTank;
  return true;
}

void Nitro::RefillNitroTankUsingPickup(float fraction) {
  const float full = GetFullTankSize();
  nitroLeftInTank = std::min(nitroLeftInTank + full * fraction, full);
}

float Nitro::GetNitroLeftAsPercentage() const {
  const float full = GetFullTankSize();
  if (full <= 0) return 0;
  return std::clamp(nitroLeftInTank / full, 0.0f, 1.0f);
}

void Nitro::BurnNitro(float seconds) {
  if (nitroLeftInTank <= 0) return;
  const float full = GetFullTankSize();
  // The boost cancels out of the rate, so a larger tank lasts longer. With capacity 100, 5 seconds
  // and boost 2, one second burns 200 / 10 = 20, and the tank of 200 lasts 10 seconds.
  nitroLeftInTank = std::max(0.0f, nitroLeftInTank - full * seconds / (secondsForFullTank * GetNitroMultiplier()));
}

void Nitro::OnLoad() {
  const auto& remote = GameABTests::nitro();
  PlayerData().nitroTank().maxNitro = remote.tankCapacity.Get();
  // The remote values replace those read from the save at each load.
  secondsForFullTank = remote.secondsForFullTank.Get();
  nitroSpeedMultiplier = remote.speedMultiplier.Get();
}

}  // namespace ZarnNet::Glimra::UserData
