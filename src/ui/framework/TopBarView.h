#pragma once
// The menus' top bar as the layers below the screens see it: shown or hidden over the menus, its
// back button, its place above them, its counters, notification dots, tabs, store shortcuts and
// the return-to-race flow. The one bar is the menus' own; it is reached only through
// UIServices::topBar (the bar, or none) and UIServices::setTopBarActive (which makes it).
#include <cstdint>
#include <functional>

#include "core/Math.h"

class CurrencyParticlesToTopBar;
namespace engine {
class Transform;
}  // namespace engine

class TopBarView {
 public:
  enum class Currency { Soft, Hard, Nitro, Rewind, ModCoin };
  enum class Status : int32_t { Minimal = 0, Regular = 1 };
  // The preferences the bar's flag setters write.
  static constexpr const char* kUnseenGarageItemsKey = "hasUnseenGarageItems";
  static constexpr const char* kUnseenDailyGoalsProgressKey = "hasUnseenDailyGoalsProgress";
  static constexpr const char* kUnseenAchievementProgressKey = "hasUnseenAchievementProgress";

  // ---- the one bar, for code that has no bar at hand
  // The bar, or null while there is none; never makes one.
  static TopBarView* Existing();
  // The bar exists and is not being destroyed.
  static bool HasInstance() { return Existing() != nullptr; }
  // The bar's switch: switching on makes the bar when there is none; then the bar object is
  // shown or hidden with it.
  static void Activate(bool active);
  // Switched on (false while there is no bar).
  static bool IsActivated();
  // The back action of the menu canvas: the bar's back button, only when the bar exists, is
  // shown and its back button works.
  static void CloseSafe();
  // Stores the flag (and saves the preferences). The daily goals flag is stored false while the
  // daily goals menu is current; it and the achievement flag are saved only while syncing is
  // allowed; each refreshes its dot when the bar exists.
  static void SetGarageUnseenFlag(bool value);
  static void SetDailyGoalProgressFlag(bool value);
  static void SetAchievementProgressFlag(bool value);
  // The daily goals tab's dot again, when the bar exists (the daily dash's new season).
  static void UpdateDailyDashNotificationIfAny();

  virtual ~TopBarView();

  // ---- showing
  virtual bool isActive() const = 0;
  virtual void SetActive(bool active) = 0;
  // After a menu that wants the bar has opened, and when a mode returns to the menus.
  virtual void Show() = 0;
  // The back button works (false on the main menu).
  virtual void EnableBackButton(bool enabled) = 0;
  // The back action: closes the current menu when the bar is shown and its back button works.
  virtual void OnClickCloseSafe() = 0;
  // Drawn above the menus: last among its siblings.
  virtual void MoveToFront() = 0;
  // Refreshes the mini profile from the player's data (a pending experience gain shows the
  // state before it).
  virtual void InitProfile() = 0;
  // The back button pulses while set.
  virtual void SetHighlightBackButton(bool) {}

  // ---- tabs and the return to the race
  // Shows the regular or the minimal tab set.
  virtual void SetStatus(Status) {}
  virtual void RestoreTabs() { SetStatus(Status::Regular); }
  virtual void ShowBikeSelected() {}
  virtual void ShowRiderSelected() {}
  virtual void ShowNoneSelected() {}
  virtual void OnOpenProfileMenu() {}
  // The race's upgrade and unlock entries: minimal tabs, and the back button of the garage or
  // store returns to the race.
  virtual void OnClickUpgradeFromRace() {}
  // The action that starts the race left again (set by the screens that start races).
  virtual void SetReturnToRace(std::function<void()>) {}
  virtual bool WillReturnToRace() const { return false; }

  // ---- the bar's buttons, for the screens that share them (the main menu's sled and rider)
  virtual void OnClickClose() {}
  virtual void OnClickGarage() {}
  virtual void OnClickBikesMenu(bool /*viaModelClick*/) {}
  virtual void OnClickGarageRider(bool /*viaModelClick*/) {}
  virtual void OnClickDailyGoals() {}
  virtual void OnClickDailyDash() {}
  virtual void OnClickStore() {}
  virtual void OnClickBuySoftCurrency() {}
  virtual void OnClickBuyHardCurrency() {}
  virtual void OnClickBuyNitro() {}
  virtual void OnClickBuyRewind() {}
  virtual void OnClickTeams() {}
  virtual void OnClickOptions() {}
  // The store menu is made (hidden) and its offers are in; then onDone.
  virtual void SetupStoreMenuThenOpenIt(std::function<void()> onDone) {
    if (onDone) onDone();
  }
  // The hidden store menu goes (the main menu's stash before a race); the next showing makes it.
  virtual void DestroyStoreMenu() {}

  // ---- progression and dots
  // An experience gain while the bar exists: kept until the bar goes, merged with a pending one.
  virtual void AddXpProgress(int32_t /*levelBefore*/, int32_t /*levelAfter*/, int64_t /*levelXpBefore*/,
                             int64_t /*levelXpAfter*/) {}
  virtual void RefreshDailyGoalsProgress() {}
  virtual void RefreshProfileNotificationIcon() {}
  virtual void UpdateDailyGoalsButtonLockedState() {}
  virtual void UpdateStoreNotification() {}
  virtual void UpdateDailyDashNotification() {}
  // The garage's dot (the wallet's soft currency changed).
  virtual void UpdateGarageDot() {}

  // ---- the counters, where currency flights land
  // The flight's target: the counter's label (soft, hard, nitro, rewinds) or the mod coins'
  // target; null when there is none.
  virtual engine::Transform* particleTarget(Currency currency);
  // While set, that counter stops following the wallet: the flight sets it as its icons leave and
  // clears it when the first one arrives.
  virtual bool isCountPaused(Currency currency) const;
  virtual void SetCountPaused(Currency currency, bool paused);
  // The number a counter shows now; 0 without counters.
  virtual int64_t displayedAmount(Currency) const { return 0; }
  // The bar's currency flight; null when it has none.
  virtual CurrencyParticlesToTopBar* particlesToTopBar();
  // A gifted ticket's hard currency flies from `start` (screen position) into the hard counter
  // and is earned as it lands, or when the effect goes before it lands.
  virtual void ShowGainHardCurrencyEffectForGiftedTicket(engine::Vector3 /*start*/, int64_t /*amount*/) {}
};
