#pragma once
// The developer main-menu offers (`--dev-menu DevMainMenuOffers`): the carousel and the offer
// folder as the main menu has them, side by side, with the folder's override field
// "FolderDebug" shown (a reward key whose catalogue offer joins the pile last).
#include <string>

#include "ui/framework/Menu.h"

class StoreOfferMainMenuFolder;
class StoreOfferScrollerController;

class DevMainMenuOffers : public Menu<DevMainMenuOffers> {
 public:
  StoreOfferScrollerController* carousel = nullptr;
  StoreOfferMainMenuFolder* folder = nullptr;

  std::string localizedTitle() const override { return "Developer main-menu offers"; }
  static void Register();

 protected:
  // The offers need this run's server time, which the ordinary start fetches.
  void BeforeEnter() override;
};
