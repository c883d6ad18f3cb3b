#pragma once
// The starter pack in a popup of its own, which the promotions offer to players who have not
// bought it: a purchase flies the currencies to the top bar, puts the items to use and closes.
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Math.h"
#include "core/Object.h"
#include "ui/framework/Popup.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine
class StoreOfferTemplateList;
class StoreOfferWidget;

class StarterPackPromoPopup : public Popup<StarterPackPromoPopup> {
 public:
  static constexpr const char* kOfferName = "Big Starter Pack";
  static constexpr const char* kContext = "starter_pack_promo";

  // Read by the promotions from the remote setting's "settings".
  struct StarterPackPopupSettings {
    int32_t zone = 0;
    int32_t track = 0;
    bool enabled = false;
    // Hours.
    std::vector<int32_t> cooldowns;
  };

  const StoreOfferTemplateList* templateList = nullptr;
  engine::RectTransform* widgetRoot = nullptr;
  engine::Transform* flightStart = nullptr;
  engine::Handle<StoreOfferWidget> widget;

  // Shows the catalogue's starter pack; without one the popup closes at once (logged).
  void Init();
  void OnPurchaseCompleted(const std::shared_ptr<StoreOffer>& offer, const Reward& reward, engine::Vector3 at);
  void OnClickBackButton() override;

  static void RegisterTemplate();
};

void to_json(nlohmann::json& j, const StarterPackPromoPopup::StarterPackPopupSettings& s);
void from_json(const nlohmann::json& j, StarterPackPromoPopup::StarterPackPopupSettings& s);
