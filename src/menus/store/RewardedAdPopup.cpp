#include "menus/store/RewardedAdPopup.h"

#include <memory>
#include <string>

#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"

namespace RewardedAdPopup {

void Open(int32_t softAmount, int32_t multiplier, std::function<void(bool watched)> answer) {
  auto reply = std::make_shared<std::function<void(bool)>>(std::move(answer));
  const std::vector<LocalizationParameter> params = {{"0", std::to_string(softAmount)},
                                                     {"1", std::to_string(multiplier)}};
  GenericPopup::Show(DialogType::YesNo, "Popup/RewardedAdPopup/Title", "Popup/RewardedAdPopup/Message", std::nullopt,
                     std::nullopt, params)
      .Then([reply](int32_t chosen) {
        if (chosen != static_cast<int32_t>(DialogResult::Yes)) {
          (*reply)(false);
          return;
        }
        const auto& show = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
        if (!show) {
          (*reply)(false);
          return;
        }
        show(placement).Then([reply] { (*reply)(true); }).Fail([reply](const Tessolt::Value&) { (*reply)(false); });
      })
      .Fail([reply](const Tessolt::Value&) { (*reply)(false); });
}

}  // namespace RewardedAdPopup
