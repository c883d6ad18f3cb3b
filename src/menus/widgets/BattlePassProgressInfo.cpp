/*
 * Shows the player's battle pass standing: tier number, experience counter, progress bar and a
 * card with one piece of a tier's reward. UpdateProgress reads the tier and experience numbers
 * from BattlePassRewardTiers and pushes them into the widgets that Build created. The card is
 * refilled only when the next tier changes or one of two flags asks for it, so repeated calls stay
 * cheap. During the grace period the card shows the current tier instead of the next, and goes
 * away once that tier's last piece is owned.
 */
#include "menus/widgets/BattlePassProgressInfo.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "menus/widgets/RewardsWidget.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/battlepass/BattlePassRewardInfo.h"
#include "progression/battlepass/BattlePassRewardTiers.h"
#include "ui/widgets/ProgressBars.h"
#include "ui/widgets/WidgetArt.h"

namespace {

using Tiers = BattlePassRewardTiers;

// A null object is ignored, and an object already in the wanted state is left alone, so a repeated
// update causes no needless activation change.
void Show(engine::GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}

// The last piece of a tier, measured against a fresh copy of the table.
std::optional<BattlePassRewardInfo::RewardInfo> LastPiece(int32_t tier) {
  // The tier table is handed over before the split, so the pieces and their owned state are worked
  // out from current data. A tier without rewards gives nullopt, since back() on an empty vector
  // is undefined.
  BattlePassRewardInfo::SetTierInfoList(Tiers::GetTierInfoList());
  const auto pieces = BattlePassRewardInfo::SplitRewards(Tiers::GetTierInfo(tier), tier);
  if (pieces.empty()) return std::nullopt;
  return pieces.back();
}

engine::Slider* BarSlider(engine::RectTransform& parent, const std::string& name, engine::Color color) {
  engine::RectTransform* rt = widgets::Box(parent, {.name = name, .size = {0, 0}});
  rt->Stretch();
  auto* slider = rt->gameObject().AddComponent<engine::Slider>();
  // The bar only displays progress, so the player must not be able to drag it.
  slider->SetInteractable(false);
  engine::RectTransform* fill = engine::AsRect(*engine::CreateUIObject("Fill", rt));
  fill->Stretch();
  auto* image = fill->gameObject().AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = false;
  slider->fillRect = fill;
  slider->SetValueWithoutNotify(0);
  return slider;
}

}  // namespace

// The background's own active flag is the only record of the kind of piece shown, so it has to be
// switched through UpdateProgress to stay true. Without a background the answer is false.
bool BattlePassProgressInfo::showsPremium() const { return premiumBackground && premiumBackground->activeSelf(); }

void BattlePassProgressInfo::UpdateProgress(int64_t gained) {
  const int32_t next = Tiers::GetNextTier();
  const int32_t current = Tiers::GetCurrentTier();
  const auto [have, need] = Tiers::GetCurrentAndNeededXpForTier(next);
  if (XPCounterText) XPCounterText->SetText(std::to_string(have) + "/" + std::to_string(need));
  // Below the top tier the bar starts where the race began: with 120 of 200 experience now and 50
  // gained, it starts at 70. At the top tier the gain is not subtracted and the bar starts at the
  // present value.
  const int64_t start = current >= Tiers::MaxTierIndex() ? have : have - gained;
  if (progressBar) progressBar->Init(static_cast<float>(start), static_cast<float>(need));
  if (tierText) tierText->SetText(std::to_string(current));

  const bool grace = BattlePassInfo::isGracePeriodActive();
  // rewardTier starts at -1 and shouldUpdateReward at true, so the first call fills the card.
  // rewardTier remembers the next tier even in the grace period, when the card shows the current
  // one.
  if (next != rewardTier || shouldForceUpdateReward || shouldUpdateReward) {
    rewardTier = next;
    const int32_t shown = grace ? current : next;
    if (const auto piece = LastPiece(shown)) {
      Show(freeBackground, piece->isFree);
      Show(premiumBackground, !piece->isFree);
      if (rewardWidget) {
        rewardWidget->Reset();
        rewardWidget->isBattlePassReward = true;
        rewardWidget->Initialize(&piece->reward, RewardsWidget::ThroughMode::Cycle, false);
      }
    }
    // Both requests are dropped even when the tier had no piece to show; the card then keeps its
    // earlier content.
    shouldForceUpdateReward = false;
    shouldUpdateReward = false;
  }
  // hasRemovedRewardCard makes the hiding happen once and spares later calls the table lookup.
  // Nothing in this class shows the card again.
  if (grace && !hasRemovedRewardCard)
    if (const auto piece = LastPiece(current); piece && piece->isOwned) {
      hasRemovedRewardCard = true;
      Show(rewardCard, false);
    }
}

BattlePassProgressInfo* BattlePassProgressInfo::Build(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "BattlePassProgressInfo", .size = {760, 150}});
  auto* info = root->gameObject().AddComponent<BattlePassProgressInfo>();
  auto* panel = root->gameObject().AddComponent<engine::Image>();
  panel->color = {0.07f, 0.12f, 0.2f, 0.92f};
  panel->raycastTarget = false;
  info->tierText = widgets::Label(
      *widgets::Box(*root, {.name = "TierText", .anchor = {0, 0.5f}, .position = {70, 0}, .size = {110, 110}}),
      {.fontSize = 52, .bold = true});
  engine::RectTransform* bar = widgets::Box(*root, {.name = "ProgressBar", .position = {-40, -20}, .size = {400, 26}});
  auto* back = bar->gameObject().AddComponent<engine::Image>();
  back->color = {0.02f, 0.04f, 0.08f, 0.9f};
  back->raycastTarget = false;
  info->progressBar = bar->gameObject().AddComponent<ExperienceProgressBar>();
  info->progressBar->newXPSlider = BarSlider(*bar, "NewXPSlider", {0.6f, 1, 0.6f, 1});
  info->progressBar->currentXPSlider = BarSlider(*bar, "CurrentXPSlider", {0.3f, 0.75f, 0.35f, 1});
  info->XPCounterText = widgets::Label(
      *widgets::Box(*root, {.name = "XPCounterText", .position = {-40, 25}, .size = {400, 40}}), {.fontSize = 30});
  engine::RectTransform* card =
      widgets::Box(*root, {.name = "RewardCard", .anchor = {1, 0.5f}, .position = {-80, 0}, .size = {130, 130}});
  info->rewardCard = &card->gameObject();
  auto background = [&](const char* name, engine::Color color) {
    engine::RectTransform* rt = widgets::Box(*card, {.name = name, .size = {130, 130}});
    auto* image = rt->gameObject().AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = false;
    return &rt->gameObject();
  };
  // The two backgrounds have the same size and place, so they overlap until UpdateProgress leaves
  // one of them visible.
  info->freeBackground = background("FreeBackground", {0.13f, 0.27f, 0.42f, 1});
  info->premiumBackground = background("PremiumBackground", {0.42f, 0.28f, 0.06f, 1});
  info->rewardWidget = RewardsWidget::Make(*card, "RewardWidget");
  engine::AsRect(info->rewardWidget->transform())->SetLocalScale({0.3f, 0.3f, 1});
  return info;
}
