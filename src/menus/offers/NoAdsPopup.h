#pragma once
// The advert removal for real money in a popup of its own: one purchase button bought through the
// platform's billing, then the store's removal confirmation.
#include <memory>

#include "ui/framework/Popup.h"
#include "userdata/StoreOffer.h"

class PurchaseButton;

class NoAdsPopup : public Popup<NoAdsPopup> {
 public:
  static constexpr const char* kScreen = "noad_popup";
  static constexpr const char* kSource = "NoAds_Popup";

  PurchaseButton* purchaseButton = nullptr;
  std::shared_ptr<StoreOffer> storeOffer;

  void Init(const std::shared_ptr<StoreOffer>& offer);
  void OnClickBuy();
  // Back and the back key play the exit and close.
  void OnClickBack() override { Close(); }
  void OnClickBackButton() override { Close(); }

  static void RegisterTemplate();
};
