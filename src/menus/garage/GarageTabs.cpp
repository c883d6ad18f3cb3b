/*
 * Sizes a row of tabs by their state, builds the two-tab customise and upgrade switch on top of
 * that row, and reports tab clicks to analytics. A tab's value change reaches the row, which
 * resizes its tabs, and also the switch, which calls the action of the tab that came on. Presses
 * raise no value change, so the row polls for them in Update.
 */
#include "menus/garage/GarageTabs.h"

#include "core/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/MultiToggle.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"

// Listens to the toggles that are in the list at this moment, so fill the list first; the flag
// keeps a second run from adding the listeners twice.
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
    // One refresh sizes every tab from its present state, so the loop can stop; a second tab that
    // changed in the same frame is recorded on the next Update.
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

void GarageSwitchButtons::SetSwitchButton(bool customize) {
  if (customizeTab) customizeTab->SetIsOnWithoutNotify(customize);
  if (upgradeTab) upgradeTab->SetIsOnWithoutNotify(!customize);
  // The tabs were set without notifying, so the row's listeners did not run and the sizes must be
  // refreshed by hand.
  if (row) row->RefreshLayout();
}

bool GarageSwitchButtons::customizeShown() const { return customizeTab && customizeTab->isOn(); }

namespace {

MultiToggleWithGraphics* SwitchTab(engine::Transform& row, const char* name, const char* term) {
  engine::RectTransform* box = widgets::Box(row, {.name = name, .size = {240, 72}});
  auto look = [box](const char* state, const char* sprite, engine::Color colour, int states) {
    engine::RectTransform* r = widgets::Box(*box, {.name = state, .stretch = widgets::Insets{}});
    engine::Image* image = widgets::Panel(*r, {.sprite = sprite, .color = colour, .raycastTarget = true});
    r->gameObject().AddComponent<MultiToggleGraphic>()->states = states;
    return image;
  };
  engine::Image* on = look("On", "button_secondary", engine::Color::white(),
                           MultiToggleGraphic::Selected | MultiToggleGraphic::Pressed);
  // Pressed is in both masks, while Disabled belongs to the off look even for a tab that is on.
  look("Off", "garage_part_button", {0.55f, 0.6f, 0.7f, 1},
       MultiToggleGraphic::Normal | MultiToggleGraphic::Pressed | MultiToggleGraphic::Disabled);
  widgets::Label(*widgets::Box(*box, {.name = "Label", .stretch = widgets::Insets{}}),
                 {.fontSize = 30, .bold = true, .term = term});
  auto* toggle = box->gameObject().AddComponent<MultiToggleWithGraphics>();
  toggle->targetGraphic = on;
  return toggle;
}

}  // namespace

GarageSwitchButtons* GarageSwitchButtons::Make(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "GarageSwitchButtons", .size = {560, 90}});
  auto* layout = root->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 20;
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  // The group must not control child sizes, since RefreshLayout sets them. At their largest the
  // tabs take 264 + 20 + 240 = 524 of the 560 width.
  layout->childControlWidth = layout->childControlHeight = false;
  layout->childForceExpandWidth = layout->childForceExpandHeight = false;
  auto* buttons = root->gameObject().AddComponent<GarageSwitchButtons>();
  auto* group = root->gameObject().AddComponent<engine::ToggleGroup>();
  buttons->customizeTab = SwitchTab(*root, "CustomizeTab", "Menus/BikeMenu/Customize");
  buttons->upgradeTab = SwitchTab(*root, "UpgradeTab", "Menus/BikeMenu/Upgrade");
  buttons->row = root->gameObject().AddComponent<CustomizeTabsWidget>();
  buttons->row->defaultSize = {240, 72};
  buttons->row->highlightSize = {264, 84};
  for (MultiToggleWithGraphics* tab : {buttons->customizeTab, buttons->upgradeTab}) {
    tab->Gather();
    tab->SetGroup(group);
    buttons->row->toggles.push_back(tab);
  }
  GarageSwitchButtons* b = buttons;
  // When the tabs swap, the one going off reports false, and the test on `on` ignores it. The
  // action is read when the event comes, so it can be assigned after Make returns.
  buttons->customizeTab->onValueChanged.AddListener([b](bool on) {
    if (on && b->onCustomize) b->onCustomize();
  });
  buttons->upgradeTab->onValueChanged.AddListener([b](bool on) {
    if (on && b->onUpgrade) b->onUpgrade();
  });
  // Runs after the row has its tabs, so upgrade starts at 264 by 84 and customise at 240 by 72,
  // with no action called.
  buttons->SetSwitchButton(false);
  return buttons;
}

void GarageAnalyticsEventOnClick::Start() {
  if (!toggle) return;
  // Remembers which toggle was hooked, so OnDestroy releases that one even if `toggle` is changed
  // later.
  listened_ = toggle;
  // This assignment replaces any handler already in onClicked.
  toggle->onClicked = [this] { SendAnalyticsEventOnClick(); };
}

void GarageAnalyticsEventOnClick::OnDestroy() {
  // The handler captures this component, so it must not outlive it; a toggle destroyed earlier is
  // left alone.
  if (listened_ && !listened_->IsDestroyed()) listened_->onClicked = nullptr;
  listened_ = nullptr;
}

void GarageAnalyticsEventOnClick::SendAnalyticsEventOnClick() { Analytics::EventOnClick("garage", name); }
