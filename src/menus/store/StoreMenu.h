#pragma once
// Stand-in until the store screen comes.
// The store menu: a panel on the menu canvas with its title; it keeps the last scroll asked for
// and records its opening in StandinPopupCalls.
#include <functional>
#include <string>

#include "foundation/promise/Promise.h"
#include "menus/store/StoreRewardEquip.h"
#include "menus/topbar/TopBarScreens.h"
#include "ui/framework/Menu.h"

class StoreMenu : public Menu<StoreMenu>, public TopBarStoreMenu, public StoreMenuStatics {
 public:
  std::function<void()> onClose;
  // The last scroll asked for: "top", "offer NAME", "section NAME" or "propass".
  std::string scrolledTo;

  // Laid out: resolves the next frame.
  Tessolt::Promise<> Init() override;
  void ScrollToOffer(const std::string& offerName) override;
  void ScrollToSection(const std::string& section) override;
  void ScrollToTop() override;
  void ScrollToProPass();
  std::string localizedTitle() const override;
  // The top bar's soft, hard, nitro and rewind counters follow the wallet again.
  void BeforeLeave() override;
  void OnClose() override;
};
