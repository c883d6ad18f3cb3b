#include "app/EconomyWiring.h"

#include "net/NetServices.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/PlayerBuffs.h"
#include "progression/economy/StoreManager.h"
#include "race/RaceServices.h"
#include "userdata/Reward.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/StoreInfo.h"

namespace glimra::app {

void WireEconomyServices() {
  UserDataServices::Edit([](UserDataServices& s) {
    s.battlePassExperienceName = BattlePassExperience::experienceName;
    s.battlePassXpMultiplier = PlayerBuffs::GetBattlePassXpMultiplier;
    s.storeOnLevelUp = StoreManager::OnLevelUp;
  });
  ZarnNet::NetServices::Edit([](ZarnNet::NetServices& s) {
    s.isRewardTableKey = [](const std::string& key) { return CSVRewardManager::GetReward(key).has_value(); };
  });
  // The race's buy-more-rewinds popup lists the current offers of the consumables section that
  // give rewinds and are available, in the store's order.
  RaceServices::Edit([](RaceServices& s) {
    s.rewindOffers = [] {
      std::vector<std::string> names;
      for (const auto& offer : PlayerData().storeInfo.data.currentStoreOffers) {
        if (!offer || offer->offerType == OfferType::Freebie) continue;
        if (!StoreManager::CompareStringToSection(offer->section, StoreManager::StoreSection::Consumables)) continue;
        const std::optional<Reward> reward = CSVRewardManager::GetReward(offer->rewardKey);
        if (reward && reward->rewind > 0 && StoreManager::IsAvailable(*offer)) names.push_back(offer->offerName);
      }
      return names;
    };
  });
}

}  // namespace glimra::app
