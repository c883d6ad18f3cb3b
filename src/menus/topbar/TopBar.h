#pragma once
// The one bar above every front-end menu: the mini profile, the four wallet counters (hard, soft,
// nitro, rewinds) following the wallet on a 0.5 s spring, their buy buttons, the tabs (garage,
// rider, daily goals, store), the notification dots, options and back; the hidden store menu
// the front end reuses, the return to a race left to upgrade, and gifted hard currency flying
// into its counter. Made from "Menu/Widgets/TopBar" under the menu canvas the first time it is
// switched on; lower layers reach it as a TopBarView (UIServices::topBar, setTopBarActive).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "ui/framework/Menu.h"
#include "ui/framework/TopBarView.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class PlayerMiniProfile;
class TopBarStoreMenu;

class TopBar : public engine::Component, public TopBarView {
 public:
  static constexpr const char* templatePath = "Menu/Widgets/TopBar";
  static constexpr float kSmoothTime = 0.5f;
  static constexpr float kStoreLoadingSeconds = 0.7f;
  static constexpr float kGiftFlightSeconds = 0.7f;
  static constexpr float kGiftFadeSeconds = 0.35f;

  // ---- the static side
  // The bar's switch: stored; switching on without a bar makes one (none without a template or
  // menu canvas); then an existing bar is shown or hidden with it.
  static void SetIsActive(bool active);
  static bool isActiveFlag();
  // The bar, or null; never makes one.
  static TopBar* instance();
  static bool hasInstance();
  // The hidden store menu, or null.
  static TopBarStoreMenu* storeMenuView();
  static Menu<void>* storeMenu();

  // ---- the scene's references (set by Build)
  engine::Button* backButton = nullptr;
  PlayerMiniProfile* playerProfile = nullptr;
  engine::Button* dailyGoalsButton = nullptr;
  engine::Button* garageButton = nullptr;
  engine::Button* riderButton = nullptr;
  engine::Image* dailyGoalsButtonIcon = nullptr;
  engine::GameObject* dailyGoalsButtonLock = nullptr;
  engine::GameObject* dailyGoalsNotificationRoot = nullptr;
  engine::Button* shopButton = nullptr;
  engine::Text* hardLabel = nullptr;
  engine::Text* softLabel = nullptr;
  engine::Text* nitroLabel = nullptr;
  engine::Text* rewindLabel = nullptr;
  engine::Transform* modCoinParticleTarget = nullptr;
  engine::GameObject* loading = nullptr;
  CurrencyParticlesToTopBar* currencyParticles = nullptr;
  engine::GameObject* achievementNotification = nullptr;
  engine::GameObject* storeNotification = nullptr;
  engine::GameObject* garageNotification = nullptr;
  engine::Image* backButtonHighlight = nullptr;
  bool highlightBackButton = false;
  engine::GameObject* tabsMinimal = nullptr;
  engine::GameObject* tabsRegular = nullptr;
  engine::Text* hardCurrencyText = nullptr;
  engine::Text* softCurrencyText = nullptr;
  engine::GameObject* gainCurrencyEffectTemplate = nullptr;
  // The animator's "IsMainMenu" as last set.
  bool isMainMenuParameter = false;

  // ---- TopBarView
  bool isActive() const override;
  void SetActive(bool active) override { SetIsActive(active); }
  void Show() override;
  void EnableBackButton(bool enabled) override;
  void OnClickCloseSafe() override;
  void MoveToFront() override;
  void InitProfile() override;
  void SetHighlightBackButton(bool value) override { highlightBackButton = value; }

  void SetStatus(Status status) override;
  void ShowBikeSelected() override;
  void ShowRiderSelected() override;
  void ShowNoneSelected() override;
  void OnOpenProfileMenu() override;
  void OnClickUpgradeFromRace() override;
  void SetReturnToRace(std::function<void()> action) override { returnToRace_ = std::move(action); }
  bool WillReturnToRace() const override { return willReturnToRace_; }

  void OnClickClose() override;
  void OnClickGarage() override;
  void OnClickBikesMenu(bool viaModelClick) override;
  void OnClickGarageRider(bool viaModelClick) override;
  void OnClickDailyGoals() override;
  void OnClickDailyDash() override;
  void OnClickStore() override;
  void OnClickBuySoftCurrency() override;
  void OnClickBuyHardCurrency() override;
  void OnClickBuyNitro() override;
  void OnClickBuyRewind() override;
  void OnClickTeams() override;
  void OnClickOptions() override;
  void SetupStoreMenuThenOpenIt(std::function<void()> onDone) override;
  void DestroyStoreMenu() override;

  void AddXpProgress(int32_t levelBefore, int32_t levelAfter, int64_t levelXpBefore, int64_t levelXpAfter) override;
  void RefreshDailyGoalsProgress() override;
  void RefreshProfileNotificationIcon() override;
  void UpdateDailyGoalsButtonLockedState() override;
  void UpdateStoreNotification() override;
  void UpdateDailyDashNotification() override;
  void UpdateGarageDot() override;

  engine::Transform* particleTarget(Currency currency) override;
  bool isCountPaused(Currency currency) const override;
  void SetCountPaused(Currency currency, bool paused) override;
  int64_t displayedAmount(Currency currency) const override;
  CurrencyParticlesToTopBar* particlesToTopBar() override { return currencyParticles; }
  void ShowGainHardCurrencyEffectForGiftedTicket(engine::Vector3 start, int64_t amount) override;

  // ---- the bar's own
  bool canOpenStore() const;
  void DoOpenStore();
  // The first current store offer whose name holds the keyword (ordinal, case-sensitive).
  static std::optional<std::string> FindOfferToScroll(const std::string& keyword);
  // A smoothed counter as shown: the nearest integer, halves to the even neighbour.
  static int64_t RoundHalfEven(float value);
  // Sets a displayed amount and writes it into its label (a plain decimal, no grouping).
  void SetDisplayedAmount(Currency currency, int64_t amount);
  Status status() const { return status_; }
  bool isOpeningStore() const { return isOpeningStore_; }
  // Which of the garage, rider, daily goals and store tab buttons is selected (not
  // interactable); null for none.
  engine::Button* selectedTab() const { return selectedTab_; }
  // The dots as shown now.
  bool dailyGoalsDotShown() const;
  bool storeDotShown() const;
  bool profileDotShown() const;
  // The pending experience gain: level and level experience before, level and experience after.
  struct XpProgress {
    int32_t levelBefore = 0, levelAfter = 0, levelsGained = 0;
    int64_t levelXpBefore = 0, levelXpAfter = 0;
  };
  const std::optional<XpProgress>& xpProgress() const { return xpProgress_; }

  // The harness's line: "topbar shown|hidden hard H soft S nitro N rewind R tabs
  // regular|minimal dots G S P" (the daily goals, store and profile dots, 0 or 1).
  std::string DescribeLine() const;

  // The template's objects (a factory for the resources).
  static engine::Handle<engine::GameObject> Build();
  // Registers "Menu/Widgets/TopBar".
  static void Register();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Counter {
    float velocity = 0;
    float smoothed = 0;
    int64_t displayed = 0;
    bool paused = false;
  };
  Counter& counter(Currency currency);
  const Counter& counter(Currency currency) const;
  engine::Text* LabelOf(Currency currency) const;
  void UpdateCounters();
  // The tab buttons interactable except the selected one.
  void TabButtonSelected(engine::Button* selected);
  // Makes the hidden store menu when it is missing; offers refreshed when asked.
  void CreateStoreMenuIfMissing(bool updateOffers);
  // Selects the tab, frees unused assets, closes the current menu and opens the menu.
  void SwitchToMenu(const std::string& typeName, engine::Button* tab, bool initScreen);
  // The buy buttons' shared flow; an empty target scrolls nowhere.
  enum class ScrollTarget { Offer, Section };
  void BuyFlow(const std::string& analyticsButton, ScrollTarget kind, const std::string& target);
  void ScrollStore(ScrollTarget kind, const std::string& target);
  void OnClickRiderTab() { OnClickGarageRider(false); }
  bool isDestroyed_ = false;
  bool backEnabled_ = true;
  float oneSecondTimer_ = 0;
  Counter counters_[5];
  std::function<void()> returnToRace_;
  bool willReturnToRace_ = false;
  const Menu<void>* menu_ = nullptr;
  bool menuSeen_ = false;
  bool isOpeningStore_ = false;
  std::optional<XpProgress> xpProgress_;
  Status status_ = Status::Regular;
  engine::Button* selectedTab_ = nullptr;
};
