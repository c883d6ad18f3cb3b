#pragma once
// Offered right after a part's delivery starts: end it now for hard currency ("HardButton"),
// watch an advert ("WatchAdButton"), or wait ("NoButton", also the back key). What is charged is
// the buy callback's business; a pro pass holder sees a zero price and is never asked to afford.
#include <functional>

#include "ui/framework/Popup.h"
#include "userdata/Reward.h"

namespace engine {
class Text;
}  // namespace engine

class GarageSkipDeliveryTimePopup : public Popup<GarageSkipDeliveryTimePopup> {
 public:
  static constexpr const char* kTitleTerm = "Popup/GarageSkipDeliveryTimePopup/Title";

  engine::Text* priceLabel = nullptr;
  Price skipCost;
  std::function<void()> OnBuySkipDelivery;
  std::function<void()> onWatchedAd;

  void Initialize(const Price& cost, std::function<void()> watched, std::function<void()> buy);
  void OnClickBuySkip();
  void OnClickWatchAdToSkip();
  void OnClickNo() { Close(); }
  void OnClickBackButton() override { Close(); }
  // The price the buy button shows.
  Price shownPrice() const;

  static void RegisterTemplate();
};
