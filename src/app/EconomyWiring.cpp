/*
 * Gives the player data record the battle-pass experience name, its multiplier and the store's
 * level-up handler, and the backend client's record a test for reward keys. A key passes that test
 * exactly when looking it up in the reward tables yields a reward.
 */
#include "app/EconomyWiring.h"

#include "net/NetServices.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/PlayerBuffs.h"
#include "progression/economy/StoreManager.h"
#include "userdata/Reward.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"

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
}

}  // namespace glimra::app
