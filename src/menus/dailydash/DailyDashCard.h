#pragma once
// The hub's daily dash card: its title, whether it is open or locked and, once a day of the
// season is completed, the completed days against the season's rewards.
#include <cstdint>
#include <optional>
#include <string>

#include "menus/mainmenu/HubCard.h"

class DailyDashCard : public HubCard {
 public:
  // Rebuilt only when forced or when the state changed.
  void Init(bool unlocked, bool force);
  // "<color=#23D13E>completed</color>/rewards".
  static std::string ProgressText(int32_t completed, size_t rewards);
  std::optional<bool> shownUnlocked;
  int32_t rebuilds = 0;
  engine::GameObject* progressRoot = nullptr;
  engine::Text* progressText = nullptr;

 private:
  void ShowProgress();
};
