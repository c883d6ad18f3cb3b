#pragma once
// The customisation panel's tab column, which draws the selected tab larger, the garage's
// customise / upgrade switch buttons, and the click event a garage tab sends when it is selected.
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

class MultiToggleWithGraphics;

class CustomizeTabsWidget : public engine::Component {
 public:
  std::vector<MultiToggleWithGraphics*> toggles;
  engine::Vector2 defaultSize{160, 120};
  engine::Vector2 highlightSize{200, 150};

  // The tab on and not held down is drawn at highlightSize, every other at defaultSize.
  void RefreshLayout();
  void OnToggleChanged(bool on);

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool subscribed_ = false;
  std::vector<bool> pressed_;
};

// The sled garage's customise and upgrade tabs: two groups, each an on and an off look, in a row
// whose on tab is drawn larger. Pressing the off one switches and calls its action.
class GarageSwitchButtons : public engine::Component {
 public:
  MultiToggleWithGraphics* customizeTab = nullptr;
  MultiToggleWithGraphics* upgradeTab = nullptr;
  CustomizeTabsWidget* row = nullptr;
  std::function<void()> onCustomize;
  std::function<void()> onUpgrade;

  // true: the customise group on and the upgrade group off; false the other way round. Raises
  // neither action.
  void SetSwitchButton(bool customize);
  bool customizeShown() const;

  // The row under parent ("GarageSwitchButtons": "CustomizeTab", "UpgradeTab"), upgrade on.
  static GarageSwitchButtons* Make(engine::Transform& parent);
};

class GarageAnalyticsEventOnClick : public engine::Component {
 public:
  std::string name;
  MultiToggleWithGraphics* toggle = nullptr;

  // "on_click" on the screen "garage" with the button `name`.
  void SendAnalyticsEventOnClick();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  MultiToggleWithGraphics* listened_ = nullptr;
};
