/*
 * Gives static access to the one top bar through the hooks in UIServices. The bar is looked up
 * afresh on each call and no pointer is kept, so a bar that comes or goes between calls is
 * noticed. The flag setters write the preference before they refresh the bar, so the flag is
 * stored even while there is no bar.
 */
#include "ui/framework/TopBarView.h"

#include "core/Preferences.h"
#include "foundation/prefs/StoredPrefsUtil.h"
#include "net/NetObjects.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"

TopBarView::~TopBarView() = default;

engine::Transform* TopBarView::particleTarget(Currency) { return nullptr; }
bool TopBarView::isCountPaused(Currency) const { return false; }
void TopBarView::SetCountPaused(Currency, bool) {}
CurrencyParticlesToTopBar* TopBarView::particlesToTopBar() { return nullptr; }

TopBarView* TopBarView::Existing() {
  const auto& topBar = UIServices::Get().topBar;
  return topBar ? topBar() : nullptr;
}

void TopBarView::Activate(bool active) {
  // A set hook handles the whole switch; the fallback below can only switch a bar that already
  // exists.
  if (const auto& set = UIServices::Get().setTopBarActive) {
    set(active);
    return;
  }
  if (TopBarView* bar = Existing()) bar->SetActive(active);
}

bool TopBarView::IsActivated() {
  TopBarView* bar = Existing();
  return bar && bar->isActive();
}

void TopBarView::CloseSafe() {
  if (TopBarView* bar = Existing()) bar->OnClickCloseSafe();
}

void TopBarView::SetGarageUnseenFlag(bool value) {
  StoredPrefsUtil::SetBool(kUnseenGarageItemsKey, value);
  engine::Preferences::Save();
}

void TopBarView::SetDailyGoalProgressFlag(bool value) {
  const Menu<>* menu = Menu<>::current();
  // Progress made while the player looks at the goals is seen already.
  const bool onGoals = menu && menu->menuName() == "DailyGoalsMenu";
  StoredPrefsUtil::SetBool(kUnseenDailyGoalsProgressKey, value && !onGoals);
  if (TopBarView* bar = Existing()) bar->RefreshDailyGoalsProgress();
  // Only this explicit save depends on syncing; the flag itself has been set above either way.
  if (ZarnNet::Net().isSyncingAllowed) engine::Preferences::Save();
}

void TopBarView::SetAchievementProgressFlag(bool value) {
  StoredPrefsUtil::SetBool(kUnseenAchievementProgressKey, value);
  if (TopBarView* bar = Existing()) bar->RefreshProfileNotificationIcon();
  if (ZarnNet::Net().isSyncingAllowed) engine::Preferences::Save();
}

void TopBarView::UpdateDailyDashNotificationIfAny() {
  if (TopBarView* bar = Existing()) bar->UpdateDailyDashNotification();
}
