#pragma once
// The buy button of a store offer: the offer's game-currency price, or the platform store's
// price text for a money offer (looked up again every 2 s until the store knows the product),
// the daily deal's price, the "bought" texts once an offer is used up, and the time left on an
// active experience boost. The host keeps the offer record alive while the button lives.
#include <functional>
#include <optional>
#include <string>

#include "core/Component.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class DiscountProductPriceLabel;

class PurchaseButton : public engine::Component {
 public:
  static constexpr float IapUpdateTime = 2.0f;

  engine::Button* regularOfferButton = nullptr;
  engine::Text* regularOfferButtonText = nullptr;
  engine::GameObject* basePercentageOffRoot = nullptr;
  engine::Text* basePercentageOffText = nullptr;
  DiscountProductPriceLabel* originalPriceLabel = nullptr;
  std::optional<Reward> reward;
  float IapUpdateTimer = 0;
  bool IsIapUpdateCapped = false;
  Price offerPrice;
  // The daily deal's price of an offer; unset: the offer's own price.
  std::function<Price(const StoreOffer&)> dailyDealPrice;

  void Init(StoreOffer& offer);
  void UpdateButton();
  void SetButtonPositions(float x, float y, float z);
  StoreOffer* offer() const { return storeOffer_; }
  std::string text() const;
  bool interactable() const;
  bool buttonShown() const;

  // Whole total hours, minutes and seconds, no padding: 5 h 3 min 9 s is "5:3:9".
  static std::string BoostTimeText(ZarnothUtils::TimeSpan left);
  static PurchaseButton* Make(engine::RectTransform& parent, const std::string& name = "BuyButton");

 private:
  void UpdateIapOffer();
  void InitializeDailyOffer();
  void UpdateDailyOffer();
  void SetText(const std::string& text);
  void SetInteractable(bool on);
  void ShowButton(bool shown);
  Price DailyPrice() const;

  StoreOffer* storeOffer_ = nullptr;
  // The clock of the previous money-price lookup; the retry waits on time, not on calls.
  std::optional<double> lastIapUpdate_;
};
