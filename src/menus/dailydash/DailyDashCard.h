#pragma once
// Stand-in until the daily dash screens come.
// The hub's daily dash card: its title and whether it is open or locked.
#include <cstdint>
#include <optional>

#include "menus/mainmenu/HubCard.h"

class DailyDashCard : public HubCard {
 public:
  // Rebuilt only when forced or when the state changed.
  void Init(bool unlocked, bool force);
  std::optional<bool> shownUnlocked;
  int32_t rebuilds = 0;
};
