#pragma once
// Stand-in until the duels come.
// Start-up's call turning the duel rewards' item groups into items: nothing to turn.

namespace glimra::app::startup {

struct VersusRewards {
  static void ConvertItemGroupsRewardsToActualItems() {}
};

}  // namespace glimra::app::startup
