#include "menus/store/WatchAdRewards.h"

#include "engine/ui/Selectable.h"
#include "ui/UIServices.h"

void WatchAdRewards::WatchVideo(const std::string& placement, bool usePoolAdvert) {
  const auto& ui = UIServices::Get();
  const auto& show = usePoolAdvert ? ui.showRewardedAdFromPool : ui.showRewardedAdFromPoolNoAdConsumed;
  engine::Handle<WatchAdRewards> self(this);
  auto watched = [self] {
    WatchAdRewards* w = self.Get();
    if (!w) return;
    if (w->rewardStep) w->rewardStep();
    if (w->onAdWatched) w->onAdWatched();
  };
  if (!show) {
    watched();
    return;
  }
  show(placement).Then(watched).Fail([self](const Tessolt::Value&) {
    if (WatchAdRewards* w = self.Get(); w && w->onAdFailed) w->onAdFailed();
  });
}

void WatchAdRewards::Update() {
  if (forceDisableAdButton && button && button->interactable()) button->SetInteractable(false);
}
