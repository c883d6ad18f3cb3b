#pragma once
// The menus' top bar, until the front end's comes: a strip along the top of the menu canvas
// with the current menu's title, a back button that closes the current menu, and the currency
// counters at its right, which the currency flight lands in (TopBarCounters.h), and the
// player's mini profile beside the back button. Made from
// "Menu/Widgets/TopBar" under the menu canvas on first use and shown while switched on; app
// installs it as UIServices::topBar, the one way to it.
#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/framework/TopBarView.h"
#include "ui/standins/TopBarCounters.h"
#include "ui/widgets/PlayerMiniProfile.h"

class TopBar : public engine::Component, public TopBarView {
 public:
  static constexpr const char* templatePath = "Menu/Widgets/TopBar";

  // The bar, made (switched off) when there is none; null without its template.
  static TopBar* instance();
  static bool hasInstance();

  engine::Handle<engine::Button> backButton;
  engine::Handle<engine::Text> title;
  engine::Handle<TopBarCounters> counters;
  engine::Handle<PlayerMiniProfile> miniProfile;

  bool isActive() const override { return active_; }
  void SetActive(bool active) override;
  // Refreshes the title for the current menu; shown when switched on and the menu wants it.
  void Show() override;
  void EnableBackButton(bool enabled) override;
  void OnClickCloseSafe() override;
  void MoveToFront() override;
  // The mini profile again from the player's data: name, own picture and frame, team.
  void InitProfile() override;
  engine::Transform* particleTarget(Currency currency) override;
  bool isCountPaused(Currency currency) const override;
  void SetCountPaused(Currency currency, bool paused) override;
  CurrencyParticlesToTopBar* particlesToTopBar() override;
  PlayerMiniProfile* playerProfile() override { return miniProfile.Get(); }

  bool backButtonEnabled() const { return backEnabled_; }
  // Drawn now: switched on and the current menu shows it.
  bool isShown() const;

  // The template's objects (a factory for UIResources).
  static engine::Handle<engine::GameObject> Build();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnClickBack();
  bool active_ = false;
  bool backEnabled_ = false;
};
