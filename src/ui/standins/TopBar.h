#pragma once
// The menus' top bar, until the front end's comes: a strip along the top of the menu canvas
// with the current menu's title and a back button that closes the current menu. Made from
// "Menu/Widgets/TopBar" under the menu canvas the first time it is switched on; app installs it
// as UIServices::topBar, the one way to it.
#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/framework/TopBarView.h"

class TopBar : public engine::Component, public TopBarView {
 public:
  static constexpr const char* templatePath = "Menu/Widgets/TopBar";

  // The bar made so far, or null.
  static TopBar* existing();
  // The one bar as UIServices hands it out: the bar, or a switch that makes it when turned on.
  static TopBarView& view();

  engine::Handle<engine::Button> backButton;
  engine::Handle<engine::Text> title;

  bool isActive() const override;
  void SetActive(bool active) override;
  void Show() override;
  void EnableBackButton(bool enabled) override;
  void OnClickCloseSafe() override;
  void MoveToFront() override;
  void InitProfile() override {}

  bool backButtonEnabled() const;

  // The template's objects (a factory for UIResources).
  static engine::Handle<engine::GameObject> Build();

 protected:
  void Awake() override;
  void OnDestroy() override;
};
