#pragma once
// What the top bar calls on the screens its tabs and buttons open. The screens are found by their
// template names ("Menu/Menus/<T>", "Menu/Popups/<T>"); each implements the interface of its row
// here, and a screen without it is opened without the call.
#include <string>

#include "foundation/promise/Promise.h"
#include "foundation/promise/PromiseFactory.h"
#include "progression/economy/StoreManager.h"

// "StoreMenu": the one hidden store menu the bar keeps and opens.
class TopBarStoreMenu {
 public:
  virtual ~TopBarStoreMenu();
  // Refreshes the player's current offers; resolves or fails once they are in.
  virtual Tessolt::Promise<> UpdateStoreOffers() {
    return StoreManager::UpdateStoreOffers(engine::Handle<engine::Component>(Tessolt::PromiseFactory::GlobalHost()));
  }
  // Fills the menu once it is open; resolves when it is ready to scroll.
  virtual Tessolt::Promise<> Init() = 0;
  virtual void ScrollToTop() {}
  virtual void ScrollToOffer(const std::string& /*offerName*/) {}
  virtual void ScrollToSection(const std::string& /*section*/) {}
};

// "GarageMenu": the garage tab pressed while it is current goes to the rider's customisation.
class TopBarGarageMenu {
 public:
  virtual ~TopBarGarageMenu();
  virtual void OnClickCustomizeRider() = 0;
};

// The screens the bar opens and fills: "CustomizationMenu" (opened only when it can open),
// "DailyGoalsMenu", "DailyDashMenu", "OptionsPopup".
class TopBarInitScreen {
 public:
  virtual ~TopBarInitScreen();
  virtual bool CanOpen() const { return true; }
  virtual void Init() {}
};
