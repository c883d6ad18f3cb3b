#pragma once
// The customisation panel's tab column, which draws the selected tab larger, and the click event
// a garage tab sends when it is selected.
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
