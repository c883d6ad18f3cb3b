#pragma once
// The menus' top bar as the framework sees it: shown or hidden over the menus, its back button,
// its place above them, its currency counters. The one bar is reached through UIServices::topBar.
class CurrencyParticlesToTopBar;
namespace engine {
class Text;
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

  // The currency counters, where the currency flight lands. The bar sets these when it is built
  // (null while it has none): the counters' labels of soft, hard, nitro and rewinds, and the
  // mod coins' target.
  engine::Text* softLabel = nullptr;
  engine::Text* hardLabel = nullptr;
  engine::Text* nitroLabel = nullptr;
  engine::Text* rewindLabel = nullptr;
  engine::Transform* modCoinParticleTarget = nullptr;
  // While one is set, that counter stops following the wallet: the flight sets it as its icons
  // leave and clears it when the first one arrives.
  bool pauseSoftCount = false;
  bool pauseHardCount = false;
  bool pauseNitroCount = false;
  bool pauseRewindCount = false;
  bool pauseModCoinCount = false;
  // The bar's currency flight; null while it has none.
  CurrencyParticlesToTopBar* particlesToTopBar = nullptr;
};
