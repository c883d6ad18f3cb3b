/*
 * Runs the battle pass screen: a horizontal list of reward cards, a large preview of the chosen
 * tier, and the buttons that claim, buy or unlock it. BeforeEnter picks the entry tier and fills
 * the list, preview, buttons and labels; claims and unlocks end by calling it again, so the whole
 * screen is redrawn from the tier data. Card clicks and direction keys meet in Select, which
 * stores the selection that the cards read back to decide their highlight. Update fills a preview
 * that had to wait, runs the countdowns once a second and handles the keys.
 */
#include "menus/store/BattlePassMenu.h"

#include "menus/store/BattlePassDisplayReward.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/topbar/TopBarScreens.h"
#include "menus/widgets/RewardsWidget.h"
#include "platform/notifications/Notifications.h"
#include "progression/ProgressionServices.h"
#include "progression/battlepass/BattlePassCSVLoader.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "ui/UIServices.h"
#include "ui/framework/MenuKeys.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "menuscene/MenuBackground.h"
#include "ui/widgets/ProgressBars.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using Tiers = BattlePassRewardTiers;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

std::string Term(const std::string& key) { return LocalizationManager::GetTranslation(key); }

// Null objects are skipped, and SetActive is called only when the object's own flag differs, so
// repeated refreshes cause no redundant switching.
void Show(engine::GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}
void Show(engine::Component* c, bool shown) {
  if (c) Show(&c->gameObject(), shown);
}

// The search resumes behind the inserted value, so a value that itself contains the mark is not
// expanded again. The mark must not be empty, since an empty one is found at every position.
std::string ReplaceAll(std::string text, const std::string& mark, const std::string& value) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
    text.replace(at, mark.size(), value);
  return text;
}

// "N" or, when the next tier lies below it, "next-N": the tiers an unlock reaches.
std::string TierRange(int32_t tier) {
  const int32_t next = Tiers::GetNextTier();
  // With 5 as the next tier, tier 8 gives "5-8" and tier 5 gives "5".
  return next < tier ? std::to_string(next) + "-" + std::to_string(tier) : std::to_string(tier);
}

// The mark here is "{[0]}", not the "{0}" of the other terms on this screen; it has to match the
// translated text or the number is not filled in.
std::string RewardTitle(int32_t tier) {
  return ReplaceAll(Term("Menus/BattlePassMenu/SeasonPassReward"), "{[0]}", std::to_string(tier));
}

void ShowPurchaseResult(const std::string& title, const Reward& reward) {
  if (const auto& show = ProgressionServices::Get().showStorePurchasePopup) show(title, reward);
}

void PlayClaimSound() {
  if (const auto& sound = UIServices::Get().playSound) sound("UI_claim");
}

// What a tier gives: its premium bundle, which normally holds the free one; a tier whose premium
// side was left empty (only its claim marker) would otherwise show nothing, so the free bundle
// is added where the premium one lacks it.
Reward TierBundle(const Tiers::TierInfo& info) {
  Reward bundle = info.premiumReward;
  const Reward& free = info.freeReward;
  // The larger amount is taken, not the sum, because a premium bundle that already holds the free
  // one would count it twice: 500 soft against a free 200 stays 500, while 0 against 200 becomes
  // 200.
  for (auto [have, add] : {std::pair{&bundle.soft, free.soft},
                           {&bundle.hard, free.hard},
                           {&bundle.xp, free.xp},
                           {&bundle.rewind, free.rewind},
                           {&bundle.nitro, free.nitro},
                           {&bundle.modCoin, free.modCoin}})
    *have = std::max(*have, add);
  // Items follow the same rule by topping up: with 1 held and 3 in the free reward, 2 are added.
  for (const auto& [id, n] : free.itemRewards)
    if (const int32_t held = bundle.ItemCount(id); held < n) bundle.AddItem(id, n - held);
  return bundle;
}

// Until the server time is known the device's UTC clock stands in, so a countdown may shift when
// the server time arrives.
DateTime ServerNow() { return TimeUtil::hasServerTime() ? TimeUtil::serverTime() : DateTime::UtcNow(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// A card

bool BattlePassRewardCard::isHighlighted() const {
  if (!menu) return false;
  // Once Select has run, the tier it recorded decides; before that, the tier chosen on entry does.
  if (tier > 0) return menu->selectedTierInfo ? menu->selectedTierInfoTier == tier : menu->selectedTier == tier;
  // Several cards can share tier 0, so the reward itself tells them apart. Before a selection
  // exists, each of them lights up if the entry tier is 0.
  return menu->selectedReward ? *menu->selectedReward == info.reward : menu->selectedTier == 0;
}

// Switching off restores unSelectedColor, so Init has to choose that colour before it calls this.
void BattlePassRewardCard::Highlight(bool on) {
  Show(selectedImage, on);
  Show(selectedTriangleImage, on);
  if (tierBackground) tierBackground->color = on ? engine::Color::white() : unSelectedColor;
}

// Both branches set all five claimed and unclaimed elements, so a card filled again with another
// piece keeps nothing from the previous one.
void BattlePassRewardCard::Init(const BattlePassRewardInfo::RewardInfo& piece) {
  info = piece;
  tier = piece.tier;
  // The lock and the slider share one value: 0.4 shows the lock and a bar at 40 percent, while 1.7
  // hides the lock and is clamped to a full bar.
  Show(lockImage, piece.canAffordSliderValue < 1);
  Show(instantRewardBackground, false);
  if (piece.isOwned) {
    Show(freeBackground, false);
    Show(premiumBackground, false);
    Show(claimedBackground, piece.isFree);
    Show(claimedPremiumBackground, !piece.isFree);
    Show(claimedBackgroundText, true);
    unSelectedColor = claimedColor;
  } else {
    Show(freeBackground, piece.isFree);
    Show(premiumBackground, !piece.isFree);
    Show(claimedBackground, false);
    Show(claimedPremiumBackground, false);
    Show(claimedBackgroundText, false);
    unSelectedColor = piece.isFree ? freeColor : premiumColor;
  }
  if (tierBackground) tierBackground->color = unSelectedColor;
  if (tierLabel) tierLabel->SetText(std::to_string(tier));
  if (rewardWidget) {
    rewardWidget->Reset();
    rewardWidget->isBattlePassReward = true;
    // The pointer goes to the card's own copy of the reward, not to the caller's piece, which may
    // not outlive this call.
    rewardWidget->Initialize(&info.reward, RewardsWidget::ThroughMode::Cycle, false);
  }
  if (slider) slider->SetNormalizedValue(std::clamp(piece.canAffordSliderValue, 0.0f, 1.0f));
  Show(notificationSymbol, Tiers::CanClaimTier(tier));
  // Comes after info, tier and unSelectedColor are set, because isHighlighted reads the first two
  // and Highlight the third.
  Highlight(isHighlighted());
  // Tiers 0 and 1 have no progress bar, and tier 0 has no number either: it shows the instant
  // reward background instead.
  Show(slider, tier > 1);
  Show(tierLabel, tier > 0);
  if (tier == 0) Show(instantRewardBackground, true);
}

// The comparison is by address, so passing null turns the card's highlight off.
void BattlePassRewardCard::Refresh(const BattlePassRewardCard* selected) { Highlight(selected == this); }

void BattlePassRewardCard::OnClickCard() {
  if (menu) menu->OnClickCard(*this);
}

// ---------------------------------------------------------------------------------------------
// The list

void BattlePassRewardScroller::InitializeScroller(int32_t startTier) {
  tierInfoList = Tiers::GetTierInfoList();
  BattlePassRewardInfo::SetTierInfoList(tierInfoList);
  data.clear();
  // Pieces are appended tier by tier, so a tier's cards lie side by side in rising order. A tier
  // index beyond the end of the tier list is split from an empty TierInfo rather than read out of
  // range.
  for (int32_t t = 0; t <= Tiers::MaxTierIndex(); ++t) {
    const std::vector<BattlePassRewardInfo::RewardInfo> pieces = BattlePassRewardInfo::SplitRewards(
        t < static_cast<int32_t>(tierInfoList.size()) ? tierInfoList[static_cast<size_t>(t)] : Tiers::TierInfo{}, t);
    data.insert(data.end(), pieces.begin(), pieces.end());
  }
  // The cell count has to be set before the jump, which addresses a cell of the new data.
  ReloadData();
  // Starting at tier 1 shows the list from its very beginning, so the tier 0 cards stay in view;
  // any other start tier is centred.
  if (startTier == 1)
    JumpToTierDataIndex(0, false);
  else
    JumpToTierDataIndex(startTier, true);
}

void BattlePassRewardScroller::ReloadData() {
  if (!scroller) return;
  scroller->horizontal = true;
  scroller->itemWidth = GetCellViewSize();
  scroller->SetItemCount(GetNumberOfCells());
}

// A tier number is not a data index, because one tier can yield several cards: if tier 0 has
// three, tier 1 starts at index 3. A tier that is not found, or an empty list, gives 0.
int BattlePassRewardScroller::FirstIndexOfTier(int32_t tier) const {
  for (size_t i = 0; i < data.size(); ++i)
    if (data[i].tier == tier) return static_cast<int>(i);
  return 0;
}

void BattlePassRewardScroller::JumpToTierDataIndex(int32_t tier, bool centred) {
  if (!scroller) return;
  const float offset = centred ? 0.5f : 0.0f;
  scroller->JumpToDataIndex(FirstIndexOfTier(tier), offset, offset);
}

// Without a scroller nothing moves and onEnd is not called, so callers must not rely on it for
// cleanup.
void BattlePassRewardScroller::JumpToDataIndexAnimated(int index, float offset, std::function<void()> onEnd) {
  if (!scroller) return;
  scroller->JumpToDataIndex(index, offset, offset, kJumpSeconds, engine::Ease::OutCubic, std::move(onEnd));
}

bool BattlePassRewardScroller::isJumping() const { return scroller && scroller->isJumping(); }

// lastVisible is an exclusive end. Cells without an item or a card are left out, so a position in
// the result is not a data index.
std::vector<BattlePassRewardCard*> BattlePassRewardScroller::VisibleCards() const {
  std::vector<BattlePassRewardCard*> cards;
  if (!scroller) return cards;
  for (int i = scroller->firstVisible(); i < scroller->lastVisible(); ++i)
    if (engine::RectTransform* cell = scroller->ItemFor(i))
      if (auto* card = cell->gameObject().GetComponent<BattlePassRewardCard>()) cards.push_back(card);
  return cards;
}

// Because lastVisible is exclusive, the last cell is one below it, and 0 means that nothing is on
// show.
BattlePassRewardCard* BattlePassRewardScroller::LastVisibleCard() const {
  if (!scroller || scroller->lastVisible() <= 0) return nullptr;
  engine::RectTransform* cell = scroller->ItemFor(scroller->lastVisible() - 1);
  return cell ? cell->gameObject().GetComponent<BattlePassRewardCard>() : nullptr;
}

void BattlePassRewardScroller::Refresh(const BattlePassRewardCard* selected) {
  for (BattlePassRewardCard* card : VisibleCards()) card->Refresh(selected);
}

// ---------------------------------------------------------------------------------------------
// The screen

std::string BattlePassMenu::localizedTitle() const { return Term("Menus/BattlePassMenu/Title"); }

int32_t BattlePassMenu::EntryTier() {
  // Raising the maximum to 0 keeps the bounds of std::clamp in order even if the highest tier
  // index is negative.
  const int32_t max = std::max(Tiers::MaxTierIndex(), 0);
  const int32_t next = std::clamp(Tiers::GetNextTier(), 0, max);
  const int32_t current = std::clamp(Tiers::GetCurrentTier(), 0, max);
  const int32_t last = Tiers::GetLastClaimedTier();
  int32_t tier = next;
  // Each reached tier is claimed already, so the screen opens on the next one to earn.
  if (last >= current) {
    tier = next;
  } else if (BattlePassPremium::hasPremium()) {
    tier = current;
  } else {
    // The highest free tier still to claim; with only premium ones left, the next tier.
    for (int32_t t = current; t > last; --t)
      if (!Tiers::GetTierInfo(t).IsPremiumReward()) {
        // The search runs down from the current tier and stops above the last claimed one. With
        // current 6, last claimed 3, premium tiers 5 and 6 and a free tier 4, it opens on 4.
        tier = t;
        break;
      }
  }
  return std::clamp(tier, 0, max);
}

std::string BattlePassMenu::PageLabel(int32_t lastVisibleTier) {
  const int32_t max = Tiers::MaxTierIndex();
  // Except at the end of the list, the tier before the last visible one is shown: with 50 tiers, a
  // last visible 12 gives "11 / 50" and a last visible 50 gives "50 / 50".
  const int32_t shown = lastVisibleTier == max ? lastVisibleTier : lastVisibleTier - 1;
  return std::to_string(shown) + " / " + std::to_string(max);
}

std::string BattlePassMenu::Clock(const TimeSpan& left) {
  // An end already passed (before the menu closes on it) has nothing left.
  if (left.ticks < 0) return "0:0:0";
  // Hours are the total and do not wrap at a day, and no part is padded: 2 days, 3 hours, 4
  // minutes and 5 seconds give "51:4:5".
  const int64_t hours = left.ticks / TimeSpan::TicksPerHour;
  return std::to_string(hours) + ":" + std::to_string(left.Minutes()) + ":" + std::to_string(left.Seconds());
}

std::optional<BattlePassMenu::BoostCountdown> BattlePassMenu::BoostCountdownAt(const DateTime& now) {
  const auto& buffs = PlayerData().playerBuffsInfo.data;
  struct Boost {
    bool enabled;
    DateTime start, end;
  };
  // Both may run at once: the countdown is the one that lasts longest.
  const Boost boosts[2] = {
      {buffs.battlePassXpBoost50Enabled, buffs.battlePassXpBoost50StartDate, buffs.battlePassXpBoost50EndDate},
      {buffs.battlePassXpBoost100Enabled, buffs.battlePassXpBoost100StartDate, buffs.battlePassXpBoost100EndDate}};
  const Boost* shown = nullptr;
  for (const Boost& b : boosts)
    if (b.enabled && (!shown || b.end > shown->end)) shown = &b;
  // A start on the minimum date counts as no start at all, so there is no countdown even though
  // the boost is enabled.
  if (!shown || shown->start.Date() == DateTime::MinValue().Date()) return std::nullopt;
  const TimeSpan left = shown->end - now;
  // The fraction is the share still left: a two-hour boost with 30 minutes to go gives 0.25. A run
  // of zero or less gives 0 instead of a division by zero. Past the end the fraction turns
  // negative, and OneSecondWork clamps it.
  const double run = (shown->end - shown->start).TotalSeconds();
  BoostCountdown countdown;
  countdown.text = Clock(left);
  countdown.fraction = run > 0 ? static_cast<float>(left.TotalSeconds() / run) : 0.0f;
  return countdown;
}

// All buttons are cleared first and the first matching case wins, so at most one is switched on.
// Claimable comes before claimed; the premium-only button needs a tier already reached, and an
// unreached tier can get the buy button. If no case matches, none shows.
void BattlePassMenu::UpdateButtons(const Tiers::TierInfo& info, int32_t tier) {
  if (!displayReward) return;
  displayReward->DeactivateAllButtons();
  if (Tiers::CanClaimTier(tier)) {
    displayReward->SetClaimButton();
  } else if (Tiers::IsTierClaimed(tier)) {
    displayReward->SetClaimedButton();
  } else if (tier <= Tiers::GetCurrentTier() && info.IsPremiumReward() && !BattlePassPremium::hasPremium()) {
    displayReward->SetPremiumOnlyButton();
  } else if (Tiers::CanUnlockTierWithGold(tier)) {
    displayReward->SetBuyButton("<sprite name=currency hard>" + std::to_string(Tiers::GetTierUnlockGoldCost(tier)));
  }
}

// Reads the buttons' active flags, so it reports what the screen last switched on, not a fresh
// evaluation of the tier.
std::string BattlePassMenu::ButtonState() const {
  auto shown = [](const engine::Button* b) { return b && b->gameObject().activeSelf(); };
  if (shown(claimButton)) return "claim";
  if (shown(claimedButton)) return "claimed";
  if (shown(premiumOnlyButton)) return "premium-only";
  if (shown(buyButton)) return "buy " + std::to_string(Tiers::GetTierUnlockGoldCost(selectedTier));
  return "none";
}

void BattlePassMenu::UpdateTexts() {
  if (highestUnlockedLabel) highestUnlockedLabel->SetText(std::to_string(Tiers::GetCurrentTier()));
  const auto [have, need] = Tiers::GetCurrentAndNeededXpForTier(Tiers::GetNextTier());
  if (xpForNextUnlockLabel) xpForNextUnlockLabel->SetText(std::to_string(have) + " / " + std::to_string(need));
}

void BattlePassMenu::ShowPreview(const Reward& bundle, int32_t tier) {
  previewReward = bundle;
  previewTier = tier;
  // The request is stored first. An active screen fills it at once, while an inactive one leaves
  // the flag set for its next Update; a later request simply replaces the stored one.
  previewPending_ = true;
  if (gameObject().activeInHierarchy()) FillPreview();
}

void BattlePassMenu::FillPreview() {
  previewPending_ = false;
  // Its widget and rigs run on later frames, which an inactive screen never reaches.
  if (displayReward) displayReward->Init(previewReward, previewTier);
}

void BattlePassMenu::BeforeEnter() {
  const float days = static_cast<float>(BattlePassInfo::timeLeft().TotalDays());
  // nearbyint follows the thread's current rounding mode, so round-to-nearest is set for this one
  // call and the old mode put back for other code. Halves go to the even number: 2.5 days show as
  // 2 and 3.5 as 4.
  const int prior = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const std::string daysLeft = std::to_string(static_cast<int64_t>(std::nearbyint(days)));
  std::fesetround(prior);
  for (engine::Text* t : daysLeftTexts)
    if (t) t->SetText(ReplaceAll(Term("Menus/BattlePassMenu/DaysLeft"), "{0}", daysLeft));
  // This also closes the popup after a confirmed unlock, because that path ends in this method.
  Show(verificationPopup, false);

  // Has to be set before the list is filled: a card with no selection recorded yet compares itself
  // with this tier to decide its highlight.
  selectedTier = EntryTier();
  const Tiers::TierInfo info = Tiers::GetTierInfo(selectedTier);
  ShowPreview(TierBundle(info), selectedTier);
  if (scroller) scroller->InitializeScroller(selectedTier);

  const bool active = BattlePassInfo::isBattlePassActive();
  const bool premium = BattlePassPremium::hasPremium();
  // Outside the season the shared grace graphics show together with either the free or the premium
  // variant; during it just one of the two season graphics shows.
  Show(battlePassGracePeriodGraphics, !active);
  Show(battlePassGracePeriodFreeGraphics, !active && !premium);
  Show(battlePassGracePeriodPremiumGraphics, premium && !active);
  Show(battlePassFreeGraphics, active && !premium);
  Show(battlePassPremiumGraphics, active && premium);
  Show(explanationText, active);

  // Must follow ShowPreview, since the start of a preview changes the buttons itself.
  UpdateButtons(info, selectedTier);
  UpdateTexts();

  const auto& buffs = PlayerData().playerBuffsInfo.data;
  Show(boostTimerObject, buffs.battlePassXpBoost50Enabled || buffs.battlePassXpBoost100Enabled);
  Show(GetBoostInStoreButton, active);
  Show(GetPremiumButton, !premium);
  // Claiming everything at once is offered only after the season has ended, and only while
  // something is left to claim.
  Show(ClaimAllUnclaimedButton, !active && !Tiers::GetAllRewardsThatCanBeClaimed().isEmpty());

  const std::string label = BattlePassInfo::SeasonLabel(BattlePassInfo::versionName());
  for (engine::Text* t :
       {freeSeasonNumberText, premiumSeasonNumberText, graceFreeSeasonNumberText, gracePremiumSeasonNumberText})
    if (t) t->SetText(label);

  auto& progression = PlayerData().playerProgression;
  const std::string season = BattlePassInfo::versionName();
  // The mark is written only into a loaded section and once per season name. Without the count
  // test the section would be saved again after each claim, since claims come back through here.
  if (progression.isLoaded && !season.empty() && !progression.data.battlepassHasShownMenu.count(season)) {
    progression.data.battlepassHasShownMenu[season] = true;
    progression.Save();
  }
}

void BattlePassMenu::OneSecondWork() {
  // Checked first, so that a screen closing for new season data does no further work with the old.
  if (BattlePassCSVLoader::NeedsReload()) {
    OnClickClose();
    return;
  }
  const DateTime now = ServerNow();
  if (const auto countdown = BoostCountdownAt(now)) {
    if (boostTimerLabel) boostTimerLabel->SetText(countdown->text);
    if (boostSlider) boostSlider->SetNormalizedValue(std::clamp(countdown->fraction, 0.0f, 1.0f));
  }
  if (!BattlePassInfo::isBattlePassActive()) {
    const TimeSpan left = BattlePassInfo::gracePeriodEndDate() - now;
    // The bar measures from the season's end to the end of the grace period: with 4 days of grace
    // and 1 left it stands at 0.25. An empty span shows 0 instead of dividing by zero.
    const double span = (BattlePassInfo::gracePeriodEndDate() - BattlePassInfo::endDate()).TotalSeconds();
    if (gracePeriodTimerLabel) gracePeriodTimerLabel->SetText(Clock(left));
    if (gracePeriodTimerSlider)
      gracePeriodTimerSlider->SetNormalizedValue(
          span > 0 ? std::clamp(static_cast<float>(left.TotalSeconds() / span), 0.0f, 1.0f) : 0.0f);
  }
}

void BattlePassMenu::Update() {
  Menu<BattlePassMenu>::Update();
  if (previewPending_) {
    FillPreview();
    // The preview's own start hides the premium-only button and the mark: the tier's button again.
    UpdateButtons(Tiers::GetTierInfo(previewTier), previewTier);
  }
  oneSecondTimer += engine::Time::deltaTime();
  if (scroller && scrollerPageLabel)
    if (BattlePassRewardCard* last = scroller->LastVisibleCard()) scrollerPageLabel->SetText(PageLabel(last->tier));
  if (oneSecondTimer >= 1) {
    // Subtracting keeps the remainder, so the beat does not drift: 1.02 leaves 0.02. The work runs
    // at most once per frame, and after a long stall the missed seconds are caught up over the
    // following frames.
    oneSecondTimer -= 1;
    OneSecondWork();
  }
  HandleKeys();
}

void BattlePassMenu::HandleKeys() {
  // Keys count only when this is the current menu, with no popup over it and no transition
  // running, so a press meant for something else does not also act here.
  if (Popup<>::current() || Menu<>::current() != this || MenuTransition::isTransitioning()) return;
  if (const int32_t step = menukeys::HorizontalStep(stickHeld_)) MoveSelection(step);
  using engine::Input;
  const bool enter =
      Input::GetKeyDown(engine::KeyCode::Return) || Input::GetPadButtonDown(Input::kAnyPad, engine::PadButton::A);
  if (!enter) return;
  // Tested first because the buy button stays active beneath the open verification popup; the
  // other order would open the popup again instead of confirming it.
  if (verificationPopup && verificationPopup->activeSelf()) {
    OnClickProceedWithBuyUnlockTierInVerificationPopup();
  } else if (claimButton && claimButton->gameObject().activeSelf()) {
    OnClickClaimSelectedReward();
  } else if (buyButton && buyButton->gameObject().activeSelf()) {
    OnClickBuySelectedReward();
  }
}

void BattlePassMenu::MoveSelection(int32_t step) {
  // Presses during the list's eased jump count: a later jump takes over from where it got to.
  if (!scroller || (verificationPopup && verificationPopup->activeSelf())) return;
  const int32_t tier = std::clamp(selectedTier + step, 0, std::max(Tiers::MaxTierIndex(), 0));
  // At either end the clamp returns the tier already selected, and the preview is not rebuilt.
  if (tier != selectedTier) SelectTier(tier);
}

void BattlePassMenu::SelectTier(int32_t tier) {
  if (!scroller) return;
  // A visible card is preferred because Select can then record it; if a tier has several, the
  // first one visible is taken.
  std::vector<BattlePassRewardCard*> cards = scroller->VisibleCards();
  for (size_t i = 0; i < cards.size(); ++i)
    if (cards[i]->tier == tier) {
      OnClickCard(*cards[i]);
      // A card at the view's edge is only partly on show: the list brings it in.
      if (i == 0 || i + 1 == cards.size()) scroller->JumpToDataIndexAnimated(scroller->FirstIndexOfTier(tier), 0.5f);
      return;
    }
  // The selection is stored before the list moves, so cards filled on the way find it in
  // isHighlighted and light up by themselves.
  Select(tier, nullptr);
  scroller->JumpToDataIndexAnimated(scroller->FirstIndexOfTier(tier), 0.5f);
}

void BattlePassMenu::Select(int32_t tier, BattlePassRewardCard* card) {
  const Tiers::TierInfo info = Tiers::GetTierInfo(tier);
  Reward bundle = TierBundle(info);
  // Tier 0 previews a single piece, not the whole bundle: the clicked card's, or without a card
  // the first piece in the list.
  if (tier == 0) {
    if (card) {
      bundle = card->info.reward;
    } else if (scroller && !scroller->data.empty() && scroller->data.front().tier == 0) {
      bundle = scroller->data.front().reward;
    }
  }
  ShowPreview(bundle, tier);
  // These fields must be up to date before the cards are refreshed below, because isHighlighted
  // reads them.
  selectedReward = bundle;
  UpdateButtons(info, tier);
  selectedTier = tier;
  selectedCard = card;
  selectedTierInfo = info;
  selectedTierInfoTier = tier;
  if (scroller) {
    // A given card is lit by its address, which singles it out even among cards of the same tier.
    // Without one, each visible card decides for itself from the stored selection.
    if (card)
      scroller->Refresh(card);
    else
      for (BattlePassRewardCard* c : scroller->VisibleCards()) c->Refresh(c->isHighlighted() ? c : nullptr);
  }
  UpdateTexts();
}

void BattlePassMenu::OnClickCard(BattlePassRewardCard& card) {
  if (selectedCard == &card) return;
  Select(card.tier, &card);
}

// The reminder is removed only when nothing claimable remains, so this has to run after the claim
// and not before it.
void BattlePassMenu::CheckUnclaimedRewardsNotification() {
  if (platform::Notifications::HaveScheduledNotification(BattlePassInfo::notificationID) &&
      !Tiers::HasAnyUnclaimedRewardsThatCanBeClaimed())
    platform::Notifications::Unschedule(BattlePassInfo::notificationID);
}

void BattlePassMenu::OnClickClaimSelectedReward() {
  const Reward claimed = Tiers::ClaimTier(selectedTier);
  PlayClaimSound();
  if (!claimed.isEmpty()) {
    CheckUnclaimedRewardsNotification();
    ShowPurchaseResult(RewardTitle(selectedTier), claimed);
  }
  // Comes last because it moves selectedTier to the new entry tier, while the title above still
  // needs the tier just claimed.
  BeforeEnter();
}

void BattlePassMenu::OnClickBuySelectedReward() {
  // Without premium, each tier the purchase would unlock is checked: with current 4 and selected 7
  // these are 5, 6 and 7. The first premium tier among them asks for confirmation; otherwise the
  // unlock goes straight through.
  if (!BattlePassPremium::hasPremium())
    for (int32_t t = Tiers::GetCurrentTier() + 1; t <= selectedTier; ++t)
      if (Tiers::GetTierInfo(t).IsPremiumReward()) {
        ShowBuyUnlockTierVerificationPopup(selectedTier, Tiers::GetTierUnlockGoldCost(selectedTier));
        return;
      }
  ProceedWithUnlockingSelectedReward();
}

void BattlePassMenu::ShowBuyUnlockTierVerificationPopup(int32_t tier, int64_t cost) {
  if (verificationPopupBuyButtonText)
    verificationPopupBuyButtonText->SetText("<sprite name=currency hard> " + std::to_string(cost));
  if (verificationPopupHeaderText)
    verificationPopupHeaderText->SetText(
        ReplaceAll(Term("Menus/BattlePassMenu/UnlockTiersVerification"), "{0}", TierRange(tier)));
  Show(verificationPopup, true);
}

void BattlePassMenu::ProceedWithUnlockingSelectedReward() {
  const std::optional<Reward> bought = Tiers::UnlockTierWithGold(selectedTier);
  // Not enough hard currency: the wallet has said so; the panel stays.
  if (!bought) return;
  PlayClaimSound();
  // An unlock may succeed with an empty reward: there is nothing to show, yet the screen still has
  // to be refreshed for the new tier.
  if (!bought->isEmpty()) ShowPurchaseResult(RewardTitle(selectedTier), *bought);
  BeforeEnter();
}

void BattlePassMenu::OnClickCloseVerificationPopup() { Show(verificationPopup, false); }

void BattlePassMenu::GoToStoreOffer(const std::string& keyword) {
  std::optional<std::string> offerName;
  // The keyword is looked for in productName, but the store scrolls by offerName, so the latter is
  // kept. The first match wins and null entries are skipped; without a match the store still
  // opens, just unscrolled.
  for (const auto& offer : PlayerData().storeInfo.data.currentStoreOffers)
    if (offer && offer->productName.find(keyword) != std::string::npos) {
      offerName = offer->offerName;
      break;
    }
  Menu<>* store = Menu<>::OpenNamed("StoreMenu");
  auto* view = dynamic_cast<TopBarStoreMenu*>(store);
  if (!view) return;
  // The store's Init may finish after that menu is gone. The handle then yields null, the cast of
  // null stays null, and nothing is scrolled.
  engine::Handle<engine::Component> alive(store);
  view->Init().Done([alive, offerName] {
    auto* shown = dynamic_cast<TopBarStoreMenu*>(alive.Get());
    if (shown && offerName) shown->ScrollToOffer(*offerName);
  });
}

void BattlePassMenu::OnClickToCurrentTier() {
  if (!scroller || scroller->isJumping()) return;
  const int32_t current = Tiers::GetCurrentTier();
  // The callback runs when the jump ends, by which time this menu may have been destroyed, hence a
  // handle instead of a plain this.
  engine::Handle<BattlePassMenu> self(this);
  scroller->JumpToDataIndexAnimated(current, 0, [self, current] {
    BattlePassMenu* menu = self.Get();
    if (!menu || !menu->scroller) return;
    // The card is looked up only now because it may have had no cell before the jump brought it
    // into view.
    for (BattlePassRewardCard* card : menu->scroller->VisibleCards())
      if (card->tier == current) {
        if (menu->selectedCard != card) menu->OnClickCard(*card);
        return;
      }
  });
}

void BattlePassMenu::OnClickScrollRight() {
  if (!scroller || scroller->isJumping() || !scroller->scroller) return;
  const int last = scroller->scroller->lastVisible() - 1;
  // With cell 9 the last on show, cell 10 moves to the centre.
  scroller->JumpToDataIndexAnimated(std::clamp(last + 1, 0, std::max(Tiers::MaxTierIndex(), 0)), 0.5f);
}

void BattlePassMenu::OnClickScrollLeft() {
  if (!scroller || scroller->isJumping() || !scroller->scroller) return;
  const int last = scroller->scroller->lastVisible() - 1;
  // The step back is also counted from the last visible cell: with cell 9 last, cell 2 is centred,
  // and near the start it stops at 0.
  scroller->JumpToDataIndexAnimated(std::clamp(last - 7, 0, std::max(Tiers::MaxTierIndex(), 0)), 0.5f);
}

// Unlike a single claim, this plays no sound and shows no result popup.
void BattlePassMenu::OnClickClaimAllUnclaimed() {
  Tiers::ClaimAllRewardsThatCanBeClaimed();
  CheckUnclaimedRewardsNotification();
  BeforeEnter();
}

void BattlePassMenu::OnClickPremiumOnlyButton() { AlertPopup::ShowNonLocalized(kPremiumOnlyMessage); }

void BattlePassMenu::OnClickClose() {
  // A close forced by OneSecondWork takes this path as well, so the background's equipment is
  // reset then too.
  if (MenuBackground* background = MenuBackground::current()) background->ResetEquipment();
  Menu<BattlePassMenu>::OnClickClose();
}

// Returns null when no season is loaded, so callers must check the result.
BattlePassMenu* BattlePassMenu::OpenIfLoaded() {
  if (!BattlePassCSVLoader::IsLoaded()) {
    engine::Log::Warning("The battle pass screen opens only with a loaded season");
    return nullptr;
  }
  return Menu<BattlePassMenu>::Open();
}

// Looks only at the current menu, so a battle pass screen lying beneath another one counts as not
// open. A typical line ends in "tier 4 selected 7 xp 120/500 button buy 30".
std::string BattlePassMenu::StatusLine() {
  auto* menu = dynamic_cast<BattlePassMenu*>(Menu<>::current());
  if (!menu) return "battle pass not open";
  const auto [have, need] = Tiers::GetCurrentAndNeededXpForTier(Tiers::GetNextTier());
  return "battlepass " + BattlePassInfo::SeasonLabel(BattlePassInfo::versionName()) + " tier " +
         std::to_string(Tiers::GetCurrentTier()) + " selected " + std::to_string(menu->selectedTier) + " xp " +
         std::to_string(have) + "/" + std::to_string(need) + " button " + menu->ButtonState();
}
