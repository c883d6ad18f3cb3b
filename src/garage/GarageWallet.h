#pragma once
// The garage's calls into the wallet and the equipment record, through GarageServices, with the
// inert defaults documented there.
#include <string>

#include "foundation/util/Log.h"
#include "garage/GarageServices.h"

namespace GarageWallet {

inline bool Owns(const std::string& id) {
  const auto& s = GarageServices::Get();
  return s.ownsItem && s.ownsItem(id);
}
inline void Earn(const std::string& id, int count, const std::string& source) {
  const auto& s = GarageServices::Get();
  if (s.earnItems)
    s.earnItems(id, count, source);
  else
    ZarnothUtils::Log::Warning("No wallet to earn " + id + " (" + source + ")");
}
inline void EarnReward(const std::string& id, const std::string& source) {
  const auto& s = GarageServices::Get();
  if (s.earnReward)
    s.earnReward(id, source);
  else
    Earn(id, 1, source);
}
inline void Save() {
  if (const auto& f = GarageServices::Get().saveWallet) f();
}
inline void Synchronize() {
  if (const auto& f = GarageServices::Get().synchronizeWallet) f();
}
inline bool IsLookedAt(const std::string& id) {
  const auto& f = GarageServices::Get().isLookedAt;
  return f && f(id);
}
inline bool ProPassActive() {
  const auto& f = GarageServices::Get().proPassActive;
  return f && f();
}
// Owned by its own id and not yet looked at; a pro pass holder sees nothing as new.
inline bool IsNew(const std::string& id) { return Owns(id) && !IsLookedAt(id) && !ProPassActive(); }

}  // namespace GarageWallet
