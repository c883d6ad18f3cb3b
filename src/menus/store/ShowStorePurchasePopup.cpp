/*
 * Shows what a reward contains as a set of display items and tells the caller through a promise
 * when the popup is gone. An Init sorts the reward into lists of ids, has CreateDisplay make an
 * item for the ids and positive currency amounts it handles, and ends in Settle, which reveals the
 * equip-all button and hands out the promise. The items report their equips to
 * OnDisplayWidgetEquip, and once enough have come in, Update closes the popup after a short delay.
 * OnLeave or OnDestroy, whichever runs first, resolves the promise.
 */
#include "menus/store/ShowStorePurchasePopup.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Time.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/store/BattlePassMenu.h"
#include "menus/widgets/DisplayItemWidget.h"
#include "menuscene/MenuBackground.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/economy/StoreManager.h"
#include "race/modes/CareerMode.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"

namespace {

namespace L = PopupLayout;
using ItemType = StoreManager::ItemType;

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<ShowStorePurchasePopup>("ShowStorePurchasePopup", {1500, 760});
  ShowStorePurchasePopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  popup->title = L::Title(*panel, 60, {1300, 90}, {.fontSize = 52, .bold = true});
  engine::RectTransform* content = widgets::Box(*panel, {.name = "Content", .position = {0, 20}, .size = {1400, 420}});
  auto* grid = content->gameObject().AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {240, 300};
  grid->spacing = {16, 16};
  grid->childAlignment = engine::TextAnchor::MiddleCenter;
  popup->contentParent = content;
  popup->displayBlueprint = [](engine::Transform& parent) { return DisplayItemWidget::Build(parent); };
  ShowStorePurchasePopup* p = popup;
  popup->equipAllButton =
      L::Button(*panel, {.name = "EquipAllButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {420, 110}},
                LocalizationManager::GetTranslation("General/Button/EquipAll"));
  popup->equipAllButton->onClick.AddListener([p] { p->OnClickEquipAll(); });
  // Hidden until there is something to equip: Settle shows it, and so does a finished picture
  // load.
  popup->equipAllButton->gameObject().SetActive(false);
  L::Button(*panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X")
      ->onClick.AddListener([p] { p->Close(); });
  return built.root;
}

// Offer titles may be broken over lines, while this title is a single line: "Big\r\nPack" becomes
// "Big Pack", the line feed turning into a space and the carriage return dropping out.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace

void ShowStorePurchasePopup::RegisterTemplate() { UIResources::RegisterPopup<ShowStorePurchasePopup>(&Build); }

// Makes one empty item, which the caller must then fill with one of its Init methods. Returns null
// when the blueprint or the parent is not set or the blueprint yields nothing; callers then skip
// the entry and leave it out of shownItems too.
DisplayItemWidget* ShowStorePurchasePopup::CreateDisplay() {
  if (!displayBlueprint || !contentParent) return nullptr;
  DisplayItemWidget* item = displayBlueprint(*contentParent);
  if (!item) return nullptr;
  item->gameObject().SetActive(true);
  // The item's callback holds a handle and not a raw pointer, so an equip that reports after the
  // popup is gone does nothing.
  engine::Handle<ShowStorePurchasePopup> self(this);
  item->onClickEquipAction = [self] {
    if (ShowStorePurchasePopup* p = self.Get()) p->OnDisplayWidgetEquip();
  };
  // Each item starts kAnimationStagger later than the one before: the first at 0 s, the second at
  // 0.1 s, the third at 0.2 s. The order of the CreateDisplay calls is therefore also the order of
  // appearance.
  item->PlayAnimation(animationDelayOffset);
  animationDelayOffset += kAnimationStagger;
  displayList.emplace_back(item);
  return item;
}

void ShowStorePurchasePopup::AddOther(const std::string& kind, const std::string& id) {
  DisplayItemWidget* item = CreateDisplay();
  if (!item) return;
  shownItems.push_back(kind + ":" + id);
  if (kind == "part")
    item->InitBikePart(id);
  else
    item->InitOther(id);
}

void ShowStorePurchasePopup::AddCurrencies(const Reward& reward) {
  struct Counter {
    const char* kind;
    int32_t amount;
    void (DisplayItemWidget::*init)(int32_t);
  };
  // One row per currency, with the DisplayItemWidget method that fills its item. A reward of 500
  // soft, 0 hard and 20 xp gives two items, recorded as "soft:500" and "xp:20".
  for (const Counter& c : {Counter{"soft", reward.soft, &DisplayItemWidget::InitSoftCurrency},
                           Counter{"hard", reward.hard, &DisplayItemWidget::InitHardCurrency},
                           Counter{"xp", reward.xp, &DisplayItemWidget::InitExperience}}) {
    if (c.amount <= 0) continue;
    DisplayItemWidget* item = CreateDisplay();
    if (!item) continue;
    shownItems.push_back(std::string(c.kind) + ":" + std::to_string(c.amount));
    (item->*c.init)(c.amount);
  }
}

// The item is created at once and its picture filled in when the asset has loaded, so a slow load
// changes neither the order nor the stagger. The offer must not be null; the calling Init checks
// that. With an empty itemId the offer's name is recorded instead.
void ShowStorePurchasePopup::AddPicture(const std::shared_ptr<StoreOffer>& offer, const std::string& kind,
                                        const std::string& itemId, float paddingWidth) {
  DisplayItemWidget* item = CreateDisplay();
  if (!item) return;
  shownItems.push_back(kind + ":" + (itemId.empty() ? offer->offerName : itemId));
  engine::Handle<DisplayItemWidget> target(item);
  engine::Handle<ShowStorePurchasePopup> self(this);
  const std::string name = LocalizationManager::GetTranslation(offer->nameLocKey);
  DownloadableAssetManager::LoadAsset(engine::Handle<engine::Component>(this),
                                      "Store/" + offer->backgroundOverrideLayer1)
      .Done([self, target, name, itemId, paddingWidth](const DownloadableAssetPtr& asset) {
        // The load can finish after the item or the popup has been destroyed, hence the handles. A
        // failed load or an unreadable image leaves the item in place without a picture.
        DisplayItemWidget* shown = target.Get();
        ShowStorePurchasePopup* p = self.Get();
        if (!shown || !p || !asset) return;
        const auto texture = engine::LoadImageFile(asset->path);
        if (!texture) return;
        shown->InitImage(*texture, name, paddingWidth, 0, itemId);
        if (p->equipAllButton) p->equipAllButton->gameObject().SetActive(true);
      });
}

// Last step of both Init overloads. The deferred made here is what OnLeave and OnDestroy look for,
// so a popup that was never initialised has nothing to resolve.
Tessolt::Promise<> ShowStorePurchasePopup::Settle() {
  if (equipAllButton) equipAllButton->gameObject().SetActive(true);
  deferred_.emplace();
  return deferred_->Promise();
}

// For rewards that come without a store offer: there is no offer picture to draw on, so sleds go
// through AddOther like the rest, and they come first.
Tessolt::Promise<> ShowStorePurchasePopup::Init(const std::string& popupTitle, const Reward& shown) {
  reward = shown;
  if (title) title->SetText(popupTitle);
  std::vector<std::string> parts, decals, colors, gear, unknown, sleds, trails, frames, chests;
  reward.GetIndividualParts(parts, decals, colors, gear, unknown, sleds, trails, frames, chests);
  for (const std::string& id : sleds) AddOther("sled", id);
  for (const std::string& id : parts) AddOther("part", id);
  for (const auto& [kind, ids] :
       {std::pair{"decal", &decals}, {"color", &colors}, {"gear", &gear}, {"trail", &trails}, {"frame", &frames}})
    for (const std::string& id : *ids) AddOther(kind, id);
  AddCurrencies(reward);
  return Settle();
}

// For a bought offer: sleds, and each id the reward could not classify, are shown with the offer's
// own picture, so two unknown ids give two such items. With a null offer those are left out and
// the title keeps its text.
Tessolt::Promise<> ShowStorePurchasePopup::Init(const std::shared_ptr<StoreOffer>& offer, const Reward& shown) {
  reward = shown;
  if (title && offer) title->SetText(OneLine(StoreManager::GetStoreTitle(*offer)));
  std::vector<std::string> parts, decals, colors, gear, unknown, sleds, trails, frames, chests;
  reward.GetIndividualParts(parts, decals, colors, gear, unknown, sleds, trails, frames, chests);
  for (const std::string& id : parts) AddOther("part", id);
  for (const auto& [kind, ids] : {std::pair{"decal", &decals}, {"color", &colors}, {"gear", &gear}})
    for (const std::string& id : *ids) AddOther(kind, id);
  if (offer)
    for (const std::string& id : sleds) AddPicture(offer, "sled", id, 50);
  for (const auto& [kind, ids] : {std::pair{"trail", &trails}, {"frame", &frames}})
    for (const std::string& id : *ids) AddOther(kind, id);
  if (offer)
    for (size_t i = 0; i < unknown.size(); ++i) AddPicture(offer, "picture", "", 0);
  AddCurrencies(reward);
  return Settle();
}

// Counts equip reports against all items created, currency items included. With three items the
// third report sets shouldClose, and Update closes the popup shouldCloseInSeconds later.
void ShowStorePurchasePopup::OnDisplayWidgetEquip() {
  anythingWasEquipped = true;
  ++equippedCounter;
  if (equippedCounter >= static_cast<int32_t>(displayList.size())) shouldClose = true;
}

void ShowStorePurchasePopup::OnClickEquipAll() {
  std::vector<DisplayItemWidget*> first, decals;
  for (const auto& handle : displayList) {
    DisplayItemWidget* item = handle.Get();
    if (!item) continue;
    // This is the item's own reward, which hides the popup's member of the same name here. An item
    // without one goes into the first group.
    const auto& reward = item->GetReward();
    const bool hasDecal =
        reward && std::any_of(reward->itemRewards.begin(), reward->itemRewards.end(),
                              [](const auto& r) { return StoreManager::GetItemType(r.first) == ItemType::SledDecal; });
    (hasDecal ? decals : first).push_back(item);
  }
  // Everything else is equipped before the decals; within each group the display order holds.
  for (auto* group : {&first, &decals})
    for (DisplayItemWidget* item : *group) {
      // Keeps each item from refreshing the menu by itself; the background is updated once, after
      // the loop.
      item->shouldUpdateMenuOnEquip = false;
      item->OnClickEquip();
    }
  if (MenuBackground* background = MenuBackground::current()) {
    ++backgroundRefreshes;
    background->UpdateEquipment(true);
    background->UpdateBikeGraphics();
  }
  anythingWasEquipped = true;
}

void ShowStorePurchasePopup::OnClickBattlePassButton() {
  Close();
  if (BattlePassInfo::hasSupportedGameVersion()) {
    BattlePassMenu::OpenIfLoaded();
    return;
  }
  AlertPopup::ShowNonLocalized(DialogType::Ok, "Battle Pass",
                               "You need to update the game to a newer version to join this Battle Pass", "", "", 30);
}

void ShowStorePurchasePopup::Update() {
  if (!shouldClose) return;
  closeTimer += engine::Time::deltaTime();
  if (closeTimer >= shouldCloseInSeconds) {
    // Cleared before closing, so that further updates while the popup is on its way out do not
    // call Close again.
    shouldClose = false;
    Close();
  }
}

void ShowStorePurchasePopup::OnLeave() {
  Popup<ShowStorePurchasePopup>::OnLeave();
  if (deferred_) {
    // Copied out and cleared before resolving: code that runs on the promise finds nothing left to
    // settle, and a later OnDestroy cannot resolve it a second time.
    Tessolt::Deferred<> done = *deferred_;
    deferred_.reset();
    done.Resolve();
  }
  // Equipped during a career race: the racing sled and rider are rebuilt to wear it.
  if (anythingWasEquipped)
    if (auto* career = dynamic_cast<CareerMode*>(GameMode::current())) career->ReloadPlayer();
}

void ShowStorePurchasePopup::OnDestroy() {
  // Gone without leaving (destroyed with every popup): the promise still settles.
  if (deferred_) {
    Tessolt::Deferred<> done = *deferred_;
    deferred_.reset();
    done.Resolve();
  }
  Popup<ShowStorePurchasePopup>::OnDestroy();
}

std::string ShowStorePurchasePopup::StatusLine() {
  ShowStorePurchasePopup* shown = nullptr;
  // The loop has no break, so the last match in the list is the one reported.
  for (Popup<>* p : popupList())
    if (auto* s = dynamic_cast<ShowStorePurchasePopup*>(p)) shown = s;
  if (!shown) return "purchaseresult none";
  std::string items;
  for (const std::string& item : shown->shownItems) items += (items.empty() ? "" : ", ") + item;
  // Reads the button's own active flag, not whether its parents are visible.
  const bool equipAll = shown->equipAllButton && shown->equipAllButton->gameObject().activeSelf();
  return "purchaseresult " + (shown->title ? shown->title->text() : std::string("-")) + " items " +
         (items.empty() ? std::string("-") : items) + " equipall " + (equipAll ? "shown" : "hidden");
}
