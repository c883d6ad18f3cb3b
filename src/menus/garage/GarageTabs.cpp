#include "menus/garage/GarageTabs.h"

#include "engine/ui/RectTransform.h"
#include "ui/widgets/MultiToggle.h"
#include "userdata/Analytics.h"

void CustomizeTabsWidget::Start() {
  if (subscribed_) return;
  subscribed_ = true;
  for (MultiToggleWithGraphics* toggle : toggles)
    if (toggle) toggle->onValueChanged.AddListener([this](bool on) { OnToggleChanged(on); });
  RefreshLayout();
}

void CustomizeTabsWidget::OnEnable() { RefreshLayout(); }

void CustomizeTabsWidget::OnToggleChanged(bool) { RefreshLayout(); }

void CustomizeTabsWidget::Update() {
  // A press changes the size without a value change: releasing a held tab enlarges it again.
  pressed_.resize(toggles.size(), false);
  for (size_t i = 0; i < toggles.size(); ++i) {
    const bool held = toggles[i] && toggles[i]->isPressed();
    if (held == pressed_[i]) continue;
    pressed_[i] = held;
    RefreshLayout();
    return;
  }
}

void CustomizeTabsWidget::RefreshLayout() {
  for (MultiToggleWithGraphics* toggle : toggles) {
    if (!toggle || toggle->IsDestroyed()) continue;
    engine::RectTransform* rect = engine::AsRect(toggle->transform());
    if (!rect) continue;
    rect->SetSizeDelta(toggle->isOn() && !toggle->isPressed() ? highlightSize : defaultSize);
  }
}

void GarageAnalyticsEventOnClick::Start() {
  if (!toggle) return;
  listened_ = toggle;
  toggle->onClicked = [this] { SendAnalyticsEventOnClick(); };
}

void GarageAnalyticsEventOnClick::OnDestroy() {
  if (listened_ && !listened_->IsDestroyed()) listened_->onClicked = nullptr;
  listened_ = nullptr;
}

void GarageAnalyticsEventOnClick::SendAnalyticsEventOnClick() { Analytics::EventOnClick("garage", name); }
