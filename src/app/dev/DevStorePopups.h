#pragma once
// The developer store popups menu (`--dev-menu DevStorePopups`): a text field "Field" and a button
// per opener, each reading the field: "GetCurrency" ("SOFT HARD"), "MoreSoft", "MoreHard",
// "MoreNitro", "MoreRewind", "MoreModCoins" (N), "NewOffers" (offer names, comma separated),
// "Result" (a reward as "soft=500&hard=20&xp=100", titled "Reward"), "Single" (an offer name: the
// player's current record, else the catalogue's), "Preview" (an offer name, found the same way),
// "StarterPack", "BuyGear" and "BuyColor" (ids,
// blank separated). A field that does not read refuses the press and logs why.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/framework/Menu.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class InputField;
}

class DevStorePopups : public Menu<DevStorePopups> {
 public:
  engine::InputField* field = nullptr;

  std::string localizedTitle() const override { return "Developer store popups"; }
  void OnClick(const std::string& opener);

  // "soft=500&hard=20&xp=100": currencies by name, other keys as item ids; none when a part does
  // not read.
  static std::optional<Reward> ParseReward(const std::string& text);
  // The player's current offer of that name, else the catalogue's; null when neither has it.
  static std::shared_ptr<StoreOffer> FindOffer(const std::string& name);
  static void Register();
};
