#pragma once
// The developer settings popup with one row of each kind (`--dev-menu DevDebugSettings`): the
// rows go to the categories "Race" and "race", which share one; each row's action prints
// "debug NAME VALUE" (NAME the row's). Under "Store" the developer functions: the selected
// reward key (RewardKey), ResetDailyDeals, RemoteSettings (the text's line count), AnalyticsId,
// and OpenOffer and OpenOfferOnSale (the selected offer's single-offer popup).
#include "ui/framework/Menu.h"

class DevDebugSettings : public Menu<DevDebugSettings> {
 public:
  std::string localizedTitle() const override { return "Developer settings"; }
  // Registers "Menu/Menus/DevDebugSettings".
  static void Register();

 protected:
  void OnEnter() override;

 private:
  bool filled_ = false;
};
