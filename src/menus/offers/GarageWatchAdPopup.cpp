/*
 * Builds a popup with one row per gear id and unlocks a row's item after its advert has been
 * watched. Each row runs its own advert and keeps its own state, while the popup owns the list,
 * the loading sign and the promise handed to Show's caller. Rows and popup poll advert
 * availability once a second rather than being told of changes. Closing by button and destruction
 * both end in Settle, so the caller is answered either way.
 */
#include "menus/offers/GarageWatchAdPopup.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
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
constexpr float kRowHeight = 130;

// With no availability hook set, adverts count as available; OnClickWatchAd matches this by
// unlocking directly when there is no hook to show one.
bool RewardedAvailable() {
  const auto& available = UIServices::Get().isRewardedAvailable;
  return !available || available();
}

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<GarageWatchAdPopup>("GarageWatchAdPopup", {1000, 760});
  GarageWatchAdPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  widgets::Label(*widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {900, 90}}),
                 {.fontSize = 48, .bold = true, .term = "Popup/GarageWatchAdPopup/Title"});
  popup->adItemListRoot = widgets::Box(
      *panel, {.name = "AdItems", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -140}, .size = {900, 460}});
  engine::RectTransform* spinner =
      widgets::Box(*panel, {.name = "LoadingSpinner", .position = {0, -230}, .size = {400, 50}});
  widgets::Label(*spinner, {.fontSize = 32, .term = "General/Loading"});
  popup->loadingSpinner = &spinner->gameObject();
  L::Button(*panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {0, 80}, .size = {360, 110}},
            LocalizationManager::GetTranslation("General/OK"))
      ->onClick.AddListener([popup] { popup->OnClickBack(); });
  return built.root;
}

GarageWatchAdItem* MakeRow(engine::RectTransform& parent, const std::string& id, int index) {
  // Rows hang from the list's top edge by their centres, one kRowHeight apart: index 0 sits at
  // -65, index 1 at -195. The box is 10 units lower than the step, which leaves the gap between
  // rows.
  engine::RectTransform* box = widgets::Box(parent, {.name = "AdItem_" + id,
                                                     .anchor = {0.5f, 1},
                                                     .position = {0, -kRowHeight / 2 - kRowHeight * index},
                                                     .size = {900, kRowHeight - 10}});
  auto* row = box->gameObject().AddComponent<GarageWatchAdItem>();
  row->itemText = widgets::Label(*widgets::Box(*box, {.name = "Item", .position = {-170, 0}, .size = {540, 110}}),
                                 {.fontSize = 32, .alignment = engine::TextAnchor::MiddleLeft});
  row->adButton = L::Button(*box, {.name = "WatchAdButton", .position = {290, 0}, .size = {300, 100}},
                            LocalizationManager::GetTranslation("Menus/Garage/WatchAd"));
  row->adButton->onClick.AddListener([row] { row->OnClickWatchAd(); });
  engine::RectTransform* done = widgets::Box(*box, {.name = "Completed", .position = {290, 0}, .size = {90, 90}});
  widgets::Icon(*done, "mark_check");
  row->completedIcon = &done->gameObject();
  // The mark shares its place with the advert button, so it stays hidden until UnlockGear swaps
  // the two.
  done->gameObject().SetActive(false);
  return row;
}

}  // namespace

// ---- one row

void GarageWatchAdItem::Init(const std::string& key) {
  // The key is kept even when no decal is found for it; the label then stays empty, but the advert
  // still grants this key.
  itemKey = key;
  if (itemText)
    if (const RiderGearDecal* d = RiderGears().GetRiderGearDecal(key))
      itemText->SetText(LocalizationManager::GetTranslation(d->localizationKey));
  RefreshButton();
}

void GarageWatchAdItem::RefreshButton() {
  // The one place that decides whether the button can be pressed, so it has to be called after
  // each change of adWatched or adPlaying.
  if (adButton) adButton->SetInteractable(!adWatched && !adPlaying && RewardedAvailable());
}

void GarageWatchAdItem::Update() {
  if (adWatched) return;
  // Unscaled time keeps the poll running when game time is slowed or paused.
  updateTimer += engine::Time::unscaledDeltaTime();
  if (updateTimer < 1) return;
  updateTimer = 0;
  RefreshButton();
}

void GarageWatchAdItem::OnClickWatchAd() {
  // One advert at a time per row, none once its item is unlocked.
  if (adWatched || adPlaying) return;
  Analytics::EventOnClick(GarageWatchAdPopup::kScreen, "watch_ad");
  // Set before the advert is requested, so a second press during it is turned away by the check
  // above.
  adPlaying = true;
  RefreshButton();
  const auto& show = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  // The advert may outlast the popup; the handle lets the callbacks find out that the row is gone
  // and do nothing, where a plain pointer would dangle.
  engine::Handle<GarageWatchAdItem> self(this);
  // Shared by both ways to success: the advert's promise and the direct call when no show hook is
  // set. If the row is gone by then, nothing is unlocked.
  auto watched = [self] {
    if (GarageWatchAdItem* row = self.Get()) {
      row->adPlaying = false;
      Analytics::EventTrigger("garage_menu_rider_ad_popup", "unlock_rider_gear", row->itemKey);
      row->UnlockGear();
    }
  };
  if (!show) {
    watched();
    return;
  }
  // A failed or unfinished advert grants nothing; the row may be pressed again.
  show(GarageWatchAdPopup::kPlacement).Then(watched).Fail([self](const Tessolt::Value&) {
    if (GarageWatchAdItem* row = self.Get()) {
      row->adPlaying = false;
      row->RefreshButton();
    }
  });
}

// Grants one piece of the item through the wallet at zero price, then saves before synchronizing.
// Only after that does the row switch to its finished look; adWatched also ends the polling in
// Update and blocks further clicks.
void GarageWatchAdItem::UnlockGear() {
  Reward reward;
  reward.AddItem(itemKey, 1);
  PlayerData().equipment.data.AddItemToLookedAtList(itemKey);
  Wallet& wallet = PlayerData().wallet();
  wallet.BuyReward(&reward, Price::zero(), "rider_gear", std::string("garage"), false, true, "");
  wallet.Save();
  wallet.Synchronize();
  if (completedIcon) completedIcon->SetActive(true);
  if (adButton) adButton->gameObject().SetActive(false);
  adWatched = true;
  if (Audio::hasInstance()) Audio::PlaySound("UI_shop_purchase");
}

// ---- the popup

Tessolt::Promise<> GarageWatchAdPopup::Show(const std::vector<std::string>& ids) {
  GarageWatchAdPopup* popup = Popup<GarageWatchAdPopup>::Open();
  // If the popup can't open, the caller gets a promise already resolved, so a chain waiting on it
  // goes on instead of hanging.
  if (!popup) {
    Tessolt::Deferred<> none;
    none.Resolve();
    return none.Promise();
  }
  popup->Init(ids);
  return popup->done_.Promise();
}

void GarageWatchAdPopup::Init(const std::vector<std::string>& ids) {
  if (loadingSpinner) loadingSpinner->SetActive(false);
  // Rows of an earlier Init are removed first, so a second call replaces the list rather than
  // adding to it.
  for (GarageWatchAdItem* row : rows) engine::Destroy(&row->gameObject());
  rows.clear();
  if (!adItemListRoot) return;
  for (const std::string& id : ids) {
    // The count of rows so far serves as the index, which places each new row below the last.
    GarageWatchAdItem* row = MakeRow(*adItemListRoot, id, static_cast<int>(rows.size()));
    row->Init(id);
    rows.push_back(row);
  }
}

void GarageWatchAdPopup::Update() {
  updateTimer += engine::Time::unscaledDeltaTime();
  if (updateTimer < 1) return;
  updateTimer = 0;
  // The loading sign shows while no advert is available; a change can take up to a second to
  // appear.
  if (loadingSpinner) loadingSpinner->SetActive(!RewardedAvailable());
}

void GarageWatchAdPopup::Settle() {
  // OnClickBack settles and the later OnDestroy does so again; the flag keeps the promise from
  // being resolved twice.
  if (settled_) return;
  settled_ = true;
  done_.Resolve();
}

void GarageWatchAdPopup::OnClickBack() {
  Settle();
  Close();
}

void GarageWatchAdPopup::OnDestroy() {
  // Covers a popup torn down without OnClickBack, whose caller would otherwise wait forever.
  Settle();
  Popup<GarageWatchAdPopup>::OnDestroy();
}

void GarageWatchAdPopup::RegisterTemplate() { UIResources::RegisterPopup<GarageWatchAdPopup>(&Build); }
