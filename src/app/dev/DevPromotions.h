#pragma once
// The developer promotions menu (`--dev-menu DevPromotions`): a text field "Field" and the buttons
// "Offers" (one chooser call), "Forward" (the field's minutes of time shift), "Missing" (both
// diagnostics, logged and shown) and "NoAds" (the advert-removal popup on "No Ads Forever").
#include <string>

#include "ui/framework/Menu.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

class DevPromotions : public Menu<DevPromotions> {
 public:
  static constexpr const char* kNoAdsOffer = "No Ads Forever";

  engine::InputField* field = nullptr;
  engine::Text* report = nullptr;

  std::string localizedTitle() const override { return "Developer promotions"; }
  void OnClick(const std::string& button);
  static void Register();

 protected:
  // The promotions need this run's server time, which the ordinary start fetches.
  void BeforeEnter() override;
};
