/*
 * Looks up the reward behind the neighbouring store offer once, at start, and writes its amount as
 * the title if every lookup on the way succeeds.
 */
#include "menus/offers/CurrencyOfferWidget.h"

#include "core/GameObject.h"
#include "engine/ui/Text.h"
#include "menus/store/StoreOfferWidget.h"
#include "progression/economy/CSVRewardManager.h"

std::optional<std::string> CurrencyOfferWidget::TitleOf(const Reward& reward) {
  // Soft wins when both are set: soft 500 with hard 20 gives the soft sprite and "500".
  if (reward.soft != 0) return kSoftTitle + std::to_string(reward.soft);
  if (reward.hard != 0) return kHardTitle + std::to_string(reward.hard);
  return std::nullopt;
}

void CurrencyOfferWidget::Start() {
  const auto* widget = gameObject().GetComponent<StoreOfferWidget>();
  if (!widget || !widget->storeOffer || !titleText) return;
  const auto entry = CSVRewardManager::GetCsvReward(widget->storeOffer->rewardKey);
  const std::optional<Reward> reward = entry ? entry->GetReward() : std::nullopt;
  if (!reward) return;
  if (const auto title = TitleOf(*reward)) titleText->SetText(*title);
}
