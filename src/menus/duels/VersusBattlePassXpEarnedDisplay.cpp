/*
 * Shows what one duel's experience did for the battle pass. Build makes the widgets hidden and
 * wires them to the fields; Show then fills the texts, picks one of three tier messages, and may
 * start the pop-in and the reminder. Tier and progress are read from BattlePassRewardTiers, so the
 * gain must be counted there before Show runs, or the test for a crossed tier compares against old
 * progress.
 */
#include "menus/duels/VersusBattlePassXpEarnedDisplay.h"

#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/time/TimeUtil.h"
#include "menus/widgets/BattlePassProgressInfo.h"
#include "platform/notifications/Notifications.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/battlepass/BattlePassRewardTiers.h"
#include "progression/economy/PlayerBuffs.h"
#include "ui/widgets/WidgetArt.h"

namespace {
void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
}  // namespace

// The amount already includes the multiplier, so the base comes from dividing: 150 at 1.5 shows
// 100 and a green +50. The bonus is the remainder by subtraction, so the two numbers add up to the
// amount however the base was rounded.
std::string VersusBattlePassXpEarnedDisplay::EarnedText(int32_t amount, float multiplier) {
  // A zero, negative or non-finite multiplier cannot be divided out, so the amount is then shown
  // whole.
  if (multiplier == 1.0f || multiplier <= 0.0f || !std::isfinite(multiplier))
    return fmt::format("+<sprite name=battlepass_xp>{}", amount);
  // rint rounds halves to the even neighbour.
  const auto base = static_cast<int32_t>(std::rint(static_cast<float>(amount) / multiplier));
  return fmt::format("+<sprite name=battlepass_xp>{}<color=green>+{}</color>", base, amount - base);
}

int32_t VersusBattlePassXpEarnedDisplay::DaysLeft(const ZarnothUtils::TimeSpan& left) {
  // Half a day decides: 2.5 days give 2, 3.5 give 4, and less than half a day gives 0.
  return static_cast<int32_t>(std::rint(static_cast<float>(left.TotalDays())));
}

bool VersusBattlePassXpEarnedDisplay::isMaxed() const {
  return BattlePassRewardTiers::GetCurrentTier() >= BattlePassRewardTiers::MaxTierIndex();
}

void VersusBattlePassXpEarnedDisplay::Show(int32_t battlePassXpGained, bool animateXP) {
  bpXpGained = battlePassXpGained;
  gameObject().SetActive(true);
  if (bpInfo) bpInfo->UpdateProgress(battlePassXpGained);
  if (battlePassTimerText) {
    const ZarnothUtils::TimeSpan left = BattlePassInfo::endDate() - ZarnothUtils::TimeUtil::serverTime();
    battlePassTimerText->SetText(LocalizationUtil::Translate(endsInDaysTerm, {std::to_string(DaysLeft(left))}));
  }
  if (battlepassXpGainedText)
    battlepassXpGainedText->SetText(EarnedText(battlePassXpGained, PlayerBuffs::GetBattlePassXpMultiplier()));
  // Comes after the text is set, so the new amount is what pops in. At the last tier TextAnimation
  // returns at once and the text simply stands there.
  if (animateXP) TextAnimation();
  const bool maxed = isMaxed();
  SetShown(maxedText, maxed);
  // The amount crossed into a new tier when less of it is gathered in the next tier.
  const auto [gathered, needed] =
      BattlePassRewardTiers::GetCurrentAndNeededXpForTier(BattlePassRewardTiers::GetNextTier());
  (void)needed;
  // With a gain of 100 and 30 gathered, 70 must have gone into the tier before, so one was
  // crossed. With 250 gathered none was. Equal amounts do not count: the gain then began exactly
  // at the tier's start.
  const bool crossed = gathered < battlePassXpGained;
  // Together with maxedText these two conditions leave exactly one of the three messages on. The
  // icon and the reminder follow the crossing alone, so they can appear at the last tier too.
  SetShown(newTierUnlockedText, crossed && !maxed);
  SetShown(toNextTierLocalised, !crossed && !maxed);
  SetShown(notificationIcon, crossed);
  if (crossed) RemindOfUnclaimedRewards();
}

void VersusBattlePassXpEarnedDisplay::RemindOfUnclaimedRewards() {
  using ZarnothUtils::TimeUtil;
  // A reminder that is already pending keeps its time: a second duel an hour later does not push
  // it back. Without server time there is nothing to count the three hours from.
  if (!BattlePassRewardTiers::HasAnyUnclaimedRewardsThatCanBeClaimed() ||
      platform::Notifications::HaveScheduledNotification(BattlePassInfo::notificationID) || !TimeUtil::hasServerTime())
    return;
  platform::Notifications::Schedule(
      BattlePassInfo::notificationID,
      (TimeUtil::serverTimeLocal() + ZarnothUtils::TimeSpan::FromHours(reminderHours)).Ticks(),
      LocalizationManager::GetTranslation(unclaimedRewardsTerm), unclaimedRewardsIntent);
}

void VersusBattlePassXpEarnedDisplay::TextAnimation() {
  if (isMaxed() || !battlepassXpGainedText) return;
  engine::GameObject& text = battlepassXpGainedText->gameObject();
  text.SetActive(true);
  engine::Transform* t = &text.transform();
  // Set to nothing right away, so the text is not seen at full size before the tween's first step.
  t->SetLocalScale({0, 0, 1});
  // A pop still running from an earlier call would write the same scale as the new one.
  pop_.Kill();
  // The tween can outlive the text. The lambda holds a raw transform pointer, which it may touch
  // only while this handle finds the object alive.
  engine::Handle<engine::GameObject> alive(&text);
  pop_ = engine::Tween::Create(popInSeconds, [alive, t](float p) {
           if (alive) t->SetLocalScale({p, p, 1});
         }).SetEase(engine::Ease::OutBack);
}

VersusBattlePassXpEarnedDisplay* VersusBattlePassXpEarnedDisplay::Build(engine::Transform& parent) {
  using widgets::Box;
  using widgets::Label;
  engine::RectTransform* root = Box(parent, {.name = "BattlePassXpEarned", .size = {700, 220}});
  auto* display = root->gameObject().AddComponent<VersusBattlePassXpEarnedDisplay>();
  display->battlepassXpGainedText =
      Label(*Box(*root, {.name = "XpGained", .position = {-200, 60}, .size = {280, 70}}), {.fontSize = 44});
  display->battlePassTimerText =
      Label(*Box(*root, {.name = "Timer", .position = {200, 60}, .size = {280, 60}}), {.fontSize = 30});
  // This label, NewTierUnlocked and Maxed share one position and size, which works because Show
  // leaves only one of them active.
  display->toNextTierLocalised = &Label(*Box(*root, {.name = "ToNextTier", .position = {0, -10}, .size = {660, 50}}),
                                        {.fontSize = 28, .term = "Menus/VersusEndRaceMenu/ToNextTier"})
                                      ->gameObject();
  display->newTierUnlockedText =
      &Label(*Box(*root, {.name = "NewTierUnlocked", .position = {0, -10}, .size = {660, 50}}),
             {.fontSize = 28, .term = "Menus/VersusEndRaceMenu/NewTierUnlocked"})
           ->gameObject();
  display->maxedText = &Label(*Box(*root, {.name = "Maxed", .position = {0, -10}, .size = {660, 50}}),
                              {.fontSize = 28, .term = "Menus/VersusEndRaceMenu/BattlePassMaxed"})
                            ->gameObject();
  display->notificationIcon = &Label(*Box(*root, {.name = "Notification", .position = {320, 90}, .size = {50, 50}}),
                                     {.fontSize = 36, .text = "!"})
                                   ->gameObject();
  display->bpInfo =
      BattlePassProgressInfo::Build(*Box(*root, {.name = "Progress", .position = {0, -80}, .size = {660, 80}}));
  // Stays hidden until Show activates it.
  root->gameObject().SetActive(false);
  return display;
}
