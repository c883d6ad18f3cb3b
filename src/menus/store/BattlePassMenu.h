#pragma once
// The battle pass screen: the season's tiers as a horizontal list of reward cards, the selected
// tier's preview with its claim, claimed, premium-only or buy button, the player's tier and
// experience, the season or grace-period countdown, the experience boost's countdown, the tier
// unlock confirmation, claiming everything after the season, and the store's premium pass and
// boost offers. Every figure comes from the battle pass model (progression/battlepass).
//
// Opened by the season popup, the purchase popups and a race left with the request; never while
// no season is loaded (OpenIfLoaded logs and refuses).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "foundation/time/DateTime.h"
#include "progression/battlepass/BattlePassRewardInfo.h"
#include "progression/battlepass/BattlePassRewardTiers.h"
#include "ui/framework/Menu.h"
#include "userdata/Reward.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RecyclingList;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine
class BattlePassDisplayReward;
class BattlePassMenu;
class RewardsWidget;
class UIProgressBar;

// One card of the list: a piece of a tier (one item or currency) with its state.
class BattlePassRewardCard : public engine::Component {
 public:
  int32_t tier = 0;
  BattlePassRewardInfo::RewardInfo info;
  engine::GameObject* freeBackground = nullptr;
  engine::GameObject* premiumBackground = nullptr;
  engine::GameObject* claimedBackground = nullptr;
  engine::GameObject* claimedPremiumBackground = nullptr;
  engine::GameObject* claimedBackgroundText = nullptr;
  engine::GameObject* instantRewardBackground = nullptr;
  engine::GameObject* selectedImage = nullptr;
  engine::GameObject* selectedTriangleImage = nullptr;
  engine::GameObject* lockImage = nullptr;
  engine::Text* tierLabel = nullptr;
  UIProgressBar* slider = nullptr;
  engine::GameObject* notificationSymbol = nullptr;
  RewardsWidget* rewardWidget = nullptr;
  engine::Image* tierBackground = nullptr;
  engine::Color freeColor{0.55f, 0.72f, 0.86f, 1};
  engine::Color premiumColor{0.96f, 0.74f, 0.25f, 1};
  engine::Color claimedColor{0.42f, 0.46f, 0.5f, 1};
  engine::Color unSelectedColor{0.55f, 0.72f, 0.86f, 1};
  BattlePassMenu* menu = nullptr;

  void Init(const BattlePassRewardInfo::RewardInfo& piece);
  // The highlight on `selected` only.
  void Refresh(const BattlePassRewardCard* selected);
  void OnClickCard();
  int32_t GetTier() const { return tier; }
  const Reward& GetReward() const { return info.reward; }
  bool isHighlighted() const;

  // A card under the list's content (the code template).
  static BattlePassRewardCard* Make(engine::RectTransform& content, BattlePassMenu* menu);

 private:
  void Highlight(bool on);
};

// The list's data source: the season's pieces, one card each, on the toolkit's recycling list.
class BattlePassRewardScroller : public engine::Component {
 public:
  static constexpr float kJumpSeconds = 0.5f;

  engine::RecyclingList* scroller = nullptr;
  engine::ScrollRect* scrollRect = nullptr;
  std::vector<BattlePassRewardInfo::RewardInfo> data;
  std::vector<BattlePassRewardTiers::TierInfo> tierInfoList;
  float cardWidth = 180;
  BattlePassMenu* menu = nullptr;

  // The pieces of tiers 0 to the last, the list reloaded and placed on the start tier.
  void InitializeScroller(int32_t startTier);
  void ReloadData();
  // Every shown card's highlight.
  void Refresh(const BattlePassRewardCard* selected);
  // To the first piece of the tier (position 0 for a tier without pieces): centred or at the
  // start edge; at once, or eased (ease out cubic, 0.5 s) with onEnd.
  void JumpToTierDataIndex(int32_t tier, bool centred);
  void JumpToDataIndexAnimated(int index, float offset, std::function<void()> onEnd = {});
  int FirstIndexOfTier(int32_t tier) const;
  int GetNumberOfCells() const { return static_cast<int>(data.size()); }
  float GetCellViewSize() const { return cardWidth; }
  // The cards on show, left to right.
  std::vector<BattlePassRewardCard*> VisibleCards() const;
  // The card of the last visible cell, or none.
  BattlePassRewardCard* LastVisibleCard() const;
  bool isJumping() const;
};

class BattlePassMenu : public Menu<BattlePassMenu> {
 public:
  static constexpr const char* kPremiumOfferKeyword = "battle.pass.premium";
  static constexpr const char* kBoostOfferKeyword = "battle.pass.xp";
  static constexpr const char* kPremiumOnlyMessage = "This is a premium only reward";

  int32_t selectedTier = 0;
  BattlePassRewardCard* selectedCard = nullptr;
  std::optional<BattlePassRewardTiers::TierInfo> selectedTierInfo;
  // The tier whose record selectedTierInfo is (records are copies here).
  int32_t selectedTierInfoTier = -1;
  std::optional<Reward> selectedReward;
  float oneSecondTimer = 1;

  // ---- template parts
  std::vector<engine::Text*> daysLeftTexts;
  engine::Text* highestUnlockedLabel = nullptr;
  engine::Text* xpForNextUnlockLabel = nullptr;
  engine::GameObject* battlePassFreeGraphics = nullptr;
  engine::GameObject* battlePassPremiumGraphics = nullptr;
  engine::GameObject* battlePassGracePeriodGraphics = nullptr;
  engine::GameObject* battlePassGracePeriodFreeGraphics = nullptr;
  engine::GameObject* battlePassGracePeriodPremiumGraphics = nullptr;
  engine::Text* freeSeasonNumberText = nullptr;
  engine::Text* premiumSeasonNumberText = nullptr;
  engine::Text* graceFreeSeasonNumberText = nullptr;
  engine::Text* gracePremiumSeasonNumberText = nullptr;
  engine::GameObject* boostTimerObject = nullptr;
  engine::Text* boostTimerLabel = nullptr;
  UIProgressBar* boostSlider = nullptr;
  engine::Button* GetBoostInStoreButton = nullptr;
  engine::Button* ClaimAllUnclaimedButton = nullptr;
  engine::Button* GetPremiumButton = nullptr;
  engine::Text* gracePeriodTimerLabel = nullptr;
  UIProgressBar* gracePeriodTimerSlider = nullptr;
  BattlePassRewardScroller* scroller = nullptr;
  engine::Text* scrollerPageLabel = nullptr;
  engine::GameObject* verificationPopup = nullptr;
  engine::Text* verificationPopupHeaderText = nullptr;
  engine::Text* verificationPopupBuyButtonText = nullptr;
  engine::GameObject* explanationText = nullptr;

  // ---- the preview of the selected tier's reward, with its four buttons (the panel's own,
  // the screen's listeners)
  BattlePassDisplayReward* displayReward = nullptr;
  engine::Button* claimButton = nullptr;
  engine::Button* claimedButton = nullptr;
  engine::Button* premiumOnlyButton = nullptr;
  engine::Button* buyButton = nullptr;
  engine::GameObject* notificationSymbol = nullptr;
  // The bundle and tier the preview shows.
  Reward previewReward;
  int32_t previewTier = 0;

  std::string localizedTitle() const override;
  void BeforeEnter() override;
  void OnClickClose() override;
  void Update() override;

  void OnClickCard(BattlePassRewardCard& card);
  void OnClickClaimSelectedReward();
  void OnClickBuySelectedReward();
  void ShowBuyUnlockTierVerificationPopup(int32_t tier, int64_t cost);
  void ProceedWithUnlockingSelectedReward();
  void OnClickCloseVerificationPopup();
  void OnClickProceedWithBuyUnlockTierInVerificationPopup() { ProceedWithUnlockingSelectedReward(); }
  void OnClickGoToPremium() { GoToStoreOffer(kPremiumOfferKeyword); }
  void OnClickGoToBooster() { GoToStoreOffer(kBoostOfferKeyword); }
  void OnClickToCurrentTier();
  void OnClickClaimAllUnclaimed();
  void OnClickPremiumOnlyButton();
  void OnClickScrollRight();
  void OnClickScrollLeft();
  void UpdateButtons(const BattlePassRewardTiers::TierInfo& info, int32_t tier);
  void UpdateTexts();
  static void CheckUnclaimedRewardsNotification();

  // Selects the tier as a tap on its card would; a tier off the visible cards is selected and
  // the list moves to it.
  void SelectTier(int32_t tier);
  // The preview shows the bundle of the tier.
  void ShowPreview(const Reward& bundle, int32_t tier);
  // The shown button: "claim", "claimed", "premium-only", "buy N" or "none".
  std::string ButtonState() const;

  // The tier the screen enters on, from the player's progress and claims.
  static int32_t EntryTier();
  // "{0} / {1}" for the page label given the last visible card's tier.
  static std::string PageLabel(int32_t lastVisibleTier);
  // The countdown of the experience boosts: the enabled one that ends last (50 or 100 percent),
  // as hours:minutes:seconds left (unpadded) and its share of its run left; none when neither
  // runs or it has no start.
  struct BoostCountdown {
    std::string text;
    float fraction = 0;
  };
  static std::optional<BoostCountdown> BoostCountdownAt(const ZarnothUtils::DateTime& now);
  // "H:M:S" of a span, unpadded, whole hours.
  static std::string Clock(const ZarnothUtils::TimeSpan& left);

  // Opens the screen when a season is loaded; otherwise logs and answers null.
  static BattlePassMenu* OpenIfLoaded();
  // "battlepass LABEL tier C selected S xp P/Q button STATE" for the open screen; "battle pass
  // not open" without one.
  static std::string StatusLine();
  static void RegisterTemplate();

 private:
  void Select(int32_t tier, BattlePassRewardCard* card);
  void MoveSelection(int32_t step);
  void HandleKeys();
  void OneSecondWork();
  void GoToStoreOffer(const std::string& keyword);
  void FillPreview();
  bool stickHeld_ = false;
  bool previewPending_ = false;
};
