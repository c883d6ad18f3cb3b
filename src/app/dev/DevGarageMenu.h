#pragma once
// The developer garage menu (`--dev-menu DevGarageMenu`): "SledChoice" opens the sled choice
// with its rarities as the level editor asks for it and prints "choice V" when it calls back;
// "UpgradeUnlock_T" (T 1 to 10) sets the upgrade-or-unlock button for a race asking for tier T
// and activates it, so its press opens the sled list or the garage; "Compare_ID" (the first
// tier's engines) opens the part comparison for that part.
#include <string>

#include "ui/framework/Menu.h"

class UpgradeUnlockBikeButton;

class DevGarageMenu : public Menu<DevGarageMenu> {
 public:
  static constexpr const char* kSledChoice = "SledChoice";

  UpgradeUnlockBikeButton* upgradeUnlock = nullptr;

  std::string localizedTitle() const override { return "Developer garage"; }
  void OpenSledChoice();
  void SetUpgradeUnlock(int tier);
  void OpenComparison(const std::string& itemId);

  static void Register();
};
