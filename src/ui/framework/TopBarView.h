#pragma once
// The menus' top bar as the framework sees it: shown or hidden over the menus, its back button,
// its place above them, its currency counters. The one bar is reached through UIServices::topBar.
class CurrencyParticlesToTopBar;
class PlayerMiniProfile;
namespace engine {
class Transform;
}  // namespace engine

class TopBarView {
 public:
  virtual ~TopBarView();
  virtual bool isActive() const = 0;
  virtual void SetActive(bool active) = 0;
  virtual void Show() = 0;
  // The back button works (false on the main menu).
  virtual void EnableBackButton(bool enabled) = 0;
  // The back action: closes the current menu when the bar is shown and its back button works.
  virtual void OnClickCloseSafe() = 0;
  // Drawn above the menus: last among its siblings.
  virtual void MoveToFront() = 0;
  // Refreshes the mini profile from the player's data.
  virtual void InitProfile() = 0;

  // The currency counters, where the currency flight lands. The bar (not a stand-in for one
  // not made yet) overrides these; by default it has no counters.
  enum class Currency { Soft, Hard, Nitro, Rewind, ModCoin };
  // The flight's target: the counter's label (soft, hard, nitro, rewinds) or the mod coins'
  // target; null when there is none.
  virtual engine::Transform* particleTarget(Currency currency);
  // While set, that counter stops following the wallet: the flight sets it as its icons leave and
  // clears it when the first one arrives.
  virtual bool isCountPaused(Currency currency) const;
  virtual void SetCountPaused(Currency currency, bool paused);
  // The bar's currency flight; null when it has none.
  virtual CurrencyParticlesToTopBar* particlesToTopBar();

  // The garage shortcuts; the main menu's taps on the scene's sled and rider pass true. By
  // default nothing.
  virtual void OnClickBikesMenu(bool viaModelClick);
  virtual void OnClickGarageRider(bool viaModelClick);
  // The main menu's stash destroys the bar's hidden store menu instance. By default nothing.
  virtual void DestroyStoreMenu();
  // The bar's mini profile; null when it has none.
  virtual PlayerMiniProfile* playerProfile();
};
