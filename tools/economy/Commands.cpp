/*
 * Pairs each subcommand's name with the function that registers it; a new command needs its
 * declaration in Commands.h and a row here.
 */
#include "Commands.h"

namespace economy {

const std::vector<CommandRow>& CommandTable() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<CommandRow> table = {
      {"reward", AddRewardCommand},          // RewardCommand.cpp
      {"key", AddKeyCommand},                // KeyCommand.cpp
      {"product", AddProductCommand},        // ProductCommand.cpp
      {"rewards", AddRewardsCommand},        // RewardsCommand.cpp
      {"buffs", AddBuffsCommand},            // BuffsCommand.cpp
      {"store", AddStoreCommand},            // StoreCommand.cpp
      {"battlepass", AddBattlePassCommand},  // BattlePassCommand.cpp
  };
  return table;
}

}  // namespace economy
