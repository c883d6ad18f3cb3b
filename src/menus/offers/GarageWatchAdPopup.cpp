#include "menus/offers/GarageWatchAdPopup.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/RiderGearManager.h"
#include "race/presentation/audio/Audio.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/Reward.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

namespace L = PopupLayout;

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<GarageWatchAdPopup>("GarageWatchAdPopup", {900, 560});
  GarageWatchAdPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  widgets::Label(*widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {800, 90}}),
                 {.fontSize = 48, .bold = true, .term = "Popup/GarageWatchAdPopup/Title"});
  popup->itemsLabel = widgets::Label(*widgets::Box(*panel, {.name = "Items", .position = {0, 40}, .size = {800, 200}}),
                                     {.fontSize = 32});
  popup->watchAdButton =
      L::Button(*panel, {.name = "WatchAdButton", .anchor = {0.5f, 0}, .position = {-200, 90}, .size = {360, 120}},
                LocalizationManager::GetTranslation("Menus/Garage/WatchAd"));
  popup->watchAdButton->onClick.AddListener([popup] { popup->OnClickWatchAd(); });
  L::Button(*panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {200, 90}, .size = {360, 120}},
            LocalizationManager::GetTranslation("General/OK"))
      ->onClick.AddListener([popup] { popup->OnClickBack(); });
  return built.root;
}

}  // namespace

Tessolt::Promise<> GarageWatchAdPopup::Show(const std::vector<std::string>& ids) {
  GarageWatchAdPopup* popup = Popup<GarageWatchAdPopup>::Open();
  if (!popup) {
    Tessolt::Deferred<> none;
    none.Resolve();
    return none.Promise();
  }
  popup->Init(ids);
  return popup->done_.Promise();
}

void GarageWatchAdPopup::Init(const std::vector<std::string>& ids) {
  itemKeys = ids;
  adWatched = false;
  std::string names;
  for (const std::string& id : ids)
    if (const RiderGearDecal* d = RiderGears().GetRiderGearDecal(id))
      names += (names.empty() ? "" : "\n") + LocalizationManager::GetTranslation(d->localizationKey);
  if (itemsLabel) itemsLabel->SetText(names);
  if (watchAdButton) watchAdButton->SetInteractable(!ids.empty());
}

void GarageWatchAdPopup::OnClickWatchAd() {
  // One advert at a time, and none once the gear is granted.
  if (adWatched || adPlaying || itemKeys.empty()) return;
  adPlaying = true;
  Analytics::EventOnClick(kScreen, "watch_ad");
  if (watchAdButton) watchAdButton->SetInteractable(false);
  const auto& show = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  engine::Handle<GarageWatchAdPopup> self(this);
  auto watched = [self] {
    if (GarageWatchAdPopup* p = self.Get()) {
      p->adPlaying = false;
      Analytics::EventTrigger("garage_menu_rider_ad_popup", "unlock_rider_gear", p->itemKeys.front());
      p->UnlockGear();
    }
  };
  if (!show) {
    watched();
    return;
  }
  // A failed or unfinished advert grants nothing; the button may be pressed again.
  show(kPlacement).Then(watched).Fail([self](const Tessolt::Value&) {
    GarageWatchAdPopup* p = self.Get();
    if (!p) return;
    p->adPlaying = false;
    if (p->watchAdButton) p->watchAdButton->SetInteractable(true);
  });
}

void GarageWatchAdPopup::UnlockGear() {
  Reward reward;
  auto& equipment = PlayerData().equipment;
  for (const std::string& id : itemKeys) {
    reward.AddItem(id, 1);
    equipment.data.AddItemToLookedAtList(id);
  }
  Wallet& wallet = PlayerData().wallet();
  wallet.BuyReward(&reward, Price::zero(), "rider_gear", std::string("garage"), false, true, "");
  wallet.Save();
  wallet.Synchronize();
  adWatched = true;
  if (Audio::hasInstance()) Audio::PlaySound("UI_shop_purchase");
}

void GarageWatchAdPopup::Settle() {
  if (settled_) return;
  settled_ = true;
  done_.Resolve();
}

void GarageWatchAdPopup::OnClickBack() {
  Settle();
  Close();
}

void GarageWatchAdPopup::OnDestroy() {
  Settle();
  Popup<GarageWatchAdPopup>::OnDestroy();
}

void GarageWatchAdPopup::RegisterTemplate() { UIResources::RegisterPopup<GarageWatchAdPopup>(&Build); }
