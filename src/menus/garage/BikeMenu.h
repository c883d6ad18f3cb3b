#pragma once
// Stand-in until the garage screens come.
// The garage of one sled tier: other screens open it and say, through the entry point, which
// tier and which part to show first.
#include <cstdint>
#include <functional>
#include <string>

#include "garage/BikePartTypes.h"
#include "ui/framework/Menu.h"

class BikeMenu : public Menu<BikeMenu> {
 public:
  // What the lower right half of the screen shows.
  enum class GarageStatus : int32_t { UpgradeAll = 0, UpgradePart = 1, Customize = 2, Mods = 3 };

  struct EntryPoint {
    int32_t tier = -1;  // -1 keeps the tier the background shows
    bool showBikePart = false;
    BikePartType showBikePartType = BikePartType::Ecu;
    bool showMods = false;
  };

  std::function<void()> onClose;

  // Opens on `tier`; with `showPart` the part buttons select `type` and its upgrade panel shows.
  void SetEntryPoint(int32_t tier, bool showPart, BikePartType type);
  void SetEntryPointMods();
  const EntryPoint& entryPoint() const { return entryPoint_; }
  GarageStatus GetStatus() const { return menuStatus_; }
  static bool SledTierExists(int32_t tier) { return tier >= 1 && tier <= 10; }

  std::string localizedTitle() const override;
  void OnClose() override;

 private:
  EntryPoint entryPoint_;
  GarageStatus menuStatus_ = GarageStatus::UpgradeAll;
};
