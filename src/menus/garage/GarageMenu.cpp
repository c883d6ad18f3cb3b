/*
 * Runs the rider garage by comparing the previewed rider with the saved one, pricing what is not
 * owned and showing the matching buttons. UpdateOfferToBuyUnownedParts is the hub: it rebuilds the
 * lists, both prices and the button visibility, and the buy, advert and info handlers work from
 * what it left. After a purchase or unlock the order is offer refresh, tab update, sound, then
 * copying the owned previews to the save. The preview lives in MenuBackground, which may be
 * absent, so code here checks it for null first. BuildGarageMenu creates the widgets and wires
 * their clicks to the handlers.
 */
#include "menus/garage/GarageMenu.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "enginekit/scene/UIHelpers.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/Log.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "menus/garage/BikeGarageShopWidget.h"
#include "menus/garage/DeliveryPopup.h"
#include "menus/garage/GarageItemInfoPopup.h"
#include "menus/garage/InventoryRiderTab.h"
#include "menus/offers/GarageWatchAdPopup.h"
#include "menus/store/CurrencyButton.h"
#include "menuscene/MenuBackground.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/graphics/SledGraphics.h"
#include "ui/UIServices.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/framework/TopBarView.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

using Rider = GarageMenu::Equipment::Rider;

// ReplaceZero fills the first term with the item's name when one item is listed, and the second
// with the count when there are more.
constexpr const char* kBuyItem = "Menus/Garage/buyItem";
constexpr const char* kBuyItems = "Menus/Garage/buyItems";
constexpr const char* kNonPurchasableDefault = "CSV/non_purchasable_default";

std::string Tr(const std::string& term) { return LocalizationManager::GetTranslation(term); }

// Replaces each "{[0]}" in a translated text, so "Buy {[0]} items" with "3" becomes "Buy 3 items".
// A text without the key comes back unchanged.
std::string ReplaceZero(std::string text, const std::string& with) {
  const std::string key = "{[0]}";
  // The search resumes after the inserted text, so a replacement that itself contains the key
  // cannot loop forever.
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + with.size()))
    text.replace(at, key.size(), with);
  return text;
}

// Accepts null, and compares with activeSelf rather than the state in the hierarchy, so an object
// under a hidden parent still gets its own flag set correctly.
void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

void SetActive(engine::Button* b, bool on) {
  if (b) SetActive(&b->gameObject(), on);
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

void PlayPurchase() {
  if (Audio::hasInstance()) Audio::PlaySound("UI_shop_purchase");
}

// CannotBuyInfoText uses this to pick the refused items that get an extra sentence.
bool IsDefaultBrand(const std::string& id) {
  return GarageStore().GetBrandFromItem(id) == GarageStoreManager::BrandType::Default;
}

// The garage menu shown, or none.
const GarageMenu* ShownGarage() {
  const GarageMenu* shown = nullptr;
  for (GarageMenu* m : engine::FindObjectsOfType<GarageMenu>(false))
    if (m->gameObject().activeInHierarchy()) shown = m;
  // The loop does not stop at the first match, so with several active menus the last one found is
  // returned.
  return shown;
}

}  // namespace

// ---------------------------------------------------------------- entering and leaving

std::string GarageMenu::localizedTitle() const { return Tr("Menus/Garage/Title"); }

// Stores the entry options and returns this for chaining. It also resets isClosing, which
// OnClickClose sets and nothing else here clears.
GarageMenu* GarageMenu::Init(std::optional<int> showBike, bool showCustomize) {
  isClosing = false;
  showBikeWhenEnter = showBike;
  openCustomizeOnEnter = showCustomize;
  // Without garage art the menu keeps the brands it already had. Init follows the assignment
  // because the copy would overwrite anything it had set up.
  if (const auto& art = CurrentGarageArt()) brandsData = art->brands;
  brandsData.Init();
  return this;
}

// Does not change the page itself. It sets isUsingRiderButton, which BeforeEnter reads, so it has
// to run before the menu is entered to have that effect.
void GarageMenu::EnterGarageToRider() {
  if (auto& bar = UIServices::Get().topBar)
    if (TopBarView* view = bar()) view->ShowRiderSelected();
  isUsingRiderButton = true;
  if (MenuBackground* background = MenuBackground::current())
    if (SledGraphics* sled = background->selectedSnowmobileGraphics()) sled->ClearGlow();
}

// Static and usable without a menu instance, since the previews belong to the background. Without
// a background it does nothing.
void GarageMenu::ResetNonOwnedPreviews() {
  if (MenuBackground* background = MenuBackground::current()) background->ResetEquipment();
}

void GarageMenu::BeforeEnter() {
  if (MenuBackground* background = MenuBackground::current()) {
    background->HideNotViewedBikes(true);
    background->ShowBikesDetails(false, false);
  }
  for (InventoryTab* tab : garageTabs)
    if (tab) tab->gameObject().SetActive(false);
  ChangePage(0);
  TopBarView::SetGarageUnseenFlag(false);
  if (isUsingRiderButton) {
    if (MenuBackground* background = MenuBackground::current()) background->ShowRider(true, true);
    OnClickCustomizeRider();
  }
}

void GarageMenu::OnEnter() {
  if (MenuBackground* background = MenuBackground::current()) background->ShowBikesDetails(false, false);
  PlayerData().ShowDiskFullIfNeeded();
}

// Switches tabs. An index outside garageTabs gives a null tab, which keeps the current page.
void GarageMenu::ChangePage(int page) {
  InventoryTab* tab =
      page >= 0 && page < static_cast<int>(garageTabs.size()) ? garageTabs[static_cast<size_t>(page)] : nullptr;
  // Comes before the early return on purpose of order: choosing the current page again, or an
  // invalid one, still drops the previews.
  ResetNonOwnedPreviews();
  if (!tab || tab == currentTab) return;
  if (currentTab) {
    // The old tab is told to leave while its object is still active, and the new one is activated
    // before its OnEnter, so both callbacks run on an active object.
    currentTab->OnLeave();
    currentTab->gameObject().SetActive(false);
  }
  currentTab = tab;
  tab->gameObject().SetActive(true);
  tab->OnEnter();
  if (MenuBackground* background = MenuBackground::current()) background->ShowRider(true, true);
  SetActive(riderTabSelected, true);
  SetActive(leftPanelRiderGear, true);
}

void GarageMenu::OnClickCustomizeRider() {
  ClearEquippedItemsData();
  UpdateOfferToBuyUnownedParts();
  ChangePage(0);
}

void GarageMenu::BeforeLeave() {
  ResetNonOwnedPreviews();
  Menu<GarageMenu>::BeforeLeave();
  if (currentTab) currentTab->BeforeLeave();
}

void GarageMenu::OnLeave() { ResourcesUtil::UnloadUnusedAssets(); }

// With onClose set, Close is not called here, so the callback decides what happens to the menu.
// isClosing is already true and the previews are already dropped when it runs.
void GarageMenu::OnClickClose() {
  isClosing = true;
  ResetNonOwnedPreviews();
  if (onClose) {
    onClose();
    return;
  }
  Close();
}

// Checks for parts to deliver about once a second. The cooldown starts at 0, so the first fixed
// step checks at once.
void GarageMenu::FixedUpdate() {
  refreshCooldown -= engine::Time::fixedDeltaTime();
  if (refreshCooldown > 0) return;
  // Adding the interval instead of assigning it keeps the overshoot: a cooldown of -0.01 becomes
  // 0.99, so the checks do not drift.
  refreshCooldown += kDeliveryCheckSeconds;
  // While another popup or a menu transition is showing, the delivery is left for a later check
  // rather than stacked on top.
  if (DeliveryPopup::hasPartsToDeliver() && !Popup<>::isShowingPopup() && !MenuTransition::isTransitioning())
    DeliveryPopup::ShowDeliveryPopup();
}

// ---------------------------------------------------------------- the offer

std::vector<std::string> GarageMenu::ListNotOwnedRider(const Rider& preview, const Rider& saved) {
  std::vector<std::string> out;
  // The same id can sit on several gear types or in both colour maps. Listing it once keeps the
  // item count and the list passed to pricing free of repeats.
  auto add = [&out](const std::string& id) {
    if (!Contains(out, id)) out.push_back(id);
  };
  auto colours = [&](const Rider::GearMap& mine, const Rider::GearMap& theirs) {
    for (const auto& [type, id] : mine) {
      // An id the catalogue does not know gives null and is left out of the offer, as are owned
      // colours. A colour counts as new when the saved rider has none for that type or a different
      // one.
      const ItemColor* c = ItemColors().GetItemColor(id);
      auto other = theirs.find(type);
      if (c && !c->isOwned() && (other == theirs.end() || other->second != id)) add(id);
    }
  };
  colours(preview.riderGearColor0, saved.riderGearColor0);
  colours(preview.riderGearColor1, saved.riderGearColor1);
  for (const auto& [type, id] : preview.riderGearDecal) {
    const RiderGearDecal* g = RiderGears().GetRiderGearDecal(id);
    // Decals are matched by id under any type, unlike colours, which are compared type by type. A
    // decal the saved rider wears in another slot is therefore not offered.
    const bool worn = std::any_of(saved.riderGearDecal.begin(), saved.riderGearDecal.end(),
                                  [&](const auto& kv) { return kv.second == id; });
    if (g && !g->isOwned() && !worn) add(id);
  }
  return out;
}

// Soft 0 and hard 50 against a hard-only price of 50 gives Single, as two buttons would ask for
// the same amount. Soft 200 and hard 0 against hard 50 gives SoftHard.
GarageMenu::Buttons GarageMenu::ButtonsFor(const Price& shown, const Price& hardOnly) {
  return shown.soft == 0 && shown.hard == hardOnly.hard ? Buttons::Single : Buttons::SoftHard;
}

void GarageMenu::ClearEquippedItemsData() {
  equippedNotOwnedItems.clear();
  equippedItemsThatCannotBeBought.clear();
  price = Price::zero();
  hardCurrencyPrice = Price::zero();
  DropPreviewedSledPartLooks();
}

// Recomputes the whole offer from the current preview, so it must run again whenever the preview
// or ownership changes. Nothing is carried over from the previous call, and without a background
// the lists stay empty and the prices zero.
void GarageMenu::UpdateOfferToBuyUnownedParts() {
  equippedNotOwnedItems.clear();
  equippedItemsRewardedAd.clear();
  equippedItemsThatCannotBeBought.clear();
  price = Price::zero();
  hardCurrencyPrice = Price::zero();
  MenuBackground* background = MenuBackground::current();
  if (background && background->visualEquipment)
    equippedNotOwnedItems = ListNotOwnedRider(background->visualEquipment->rider, PlayerData().equipment.data.rider);
  GarageStoreManager& store = GarageStore();
  // Returns the mixed price, the hard-only price and the refused items with their explanations,
  // all for the same list.
  PreviewedItemsPrice priced =
      PricePreviewedItems(equippedNotOwnedItems, [&store](const std::string& id) { return store.CanBuyItem(id); });
  price = priced.price;
  hardCurrencyPrice = priced.hardCurrencyPrice;
  equippedItemsThatCannotBeBought = std::move(priced.cannotBeBought);
  // Advert items are those on sale.
  for (const std::string& id : equippedNotOwnedItems)
    if (store.IsRewardedAdItem(id) &&
        std::none_of(equippedItemsThatCannotBeBought.begin(), equippedItemsThatCannotBeBought.end(),
                     [&id](const auto& refused) { return refused.first == id; }))
      equippedItemsRewardedAd.push_back(id);

  const size_t listed = equippedNotOwnedItems.size();
  // One refused item is enough to block the offer: with three items listed and one refused, the
  // buy bar is hidden and the explanation bar shown instead.
  const bool blocked = !equippedItemsThatCannotBeBought.empty();
  SetActive(buyDecalsRoot, listed > 0 && !blocked);
  SetActive(cannotBuyDecalsRoot, blocked);
  // Stays None when nothing is listed or the offer is blocked, which is what StatusLine reports.
  buttons_ = Buttons::None;
  if (listed > 0 && !blocked) {
    if (buyItemsLabel)
      buyItemsLabel->SetText(listed == 1 ? ReplaceZero(Tr(kBuyItem), GetLocalizedNameFromId(equippedNotOwnedItems[0]))
                                         : ReplaceZero(Tr(kBuyItems), std::to_string(listed)));
    buttons_ = ButtonsFor(price, hardCurrencyPrice);
  }
  if (buyDecalsSoftCurrency) buyDecalsSoftCurrency->SetPrice(price, false);
  if (buyDecalsHardCurrency) buyDecalsHardCurrency->SetPrice(hardCurrencyPrice, false);
  if (buyDecalsSingleOfferButton) buyDecalsSingleOfferButton->SetPrice(hardCurrencyPrice, false);
  // Worked out apart from buttons_, because the widgets are set even while their bar is hidden.
  // With an empty list both prices are zero and this yields Single, though buttons_ stays None.
  const bool single = ButtonsFor(price, hardCurrencyPrice) == Buttons::Single;
  SetActive(singleOfferButton, single);
  SetActive(softButton, !single);
  SetActive(hardButton, !single);
  SetActive(adPopupButton, !equippedItemsRewardedAd.empty());
}

std::string GarageMenu::GetLocalizationIfNotPurchasable(const std::string& id) {
  return BikeGarageShopWidget::GetLocalizationIfNotPurchasable(id);
}

std::string GarageMenu::GetLocalizedNameFromId(const std::string& id) {
  return BikeGarageShopWidget::GetLocalizedNameFromId(id);
}

// ---------------------------------------------------------------- buying

void GarageMenu::OnClickBuyRegular() {
  // By now Buy has refreshed the offer and may have hidden this button, but its transform still
  // gives the position for the burst.
  if (Buy(price)) PlayBuyParticles(softButton->transform().position());
}
void GarageMenu::OnClickBuyHardCurreny() {
  if (Buy(hardCurrencyPrice)) PlayBuyParticles(hardButton->transform().position());
}
void GarageMenu::OnClickBuySingleButton() {
  if (Buy(hardCurrencyPrice)) PlayBuyParticles(singleOfferButton->transform().position());
}

// Moves the shared parent first, so the particle systems under it start at the given place. Null
// entries are skipped.
void GarageMenu::PlayBuyParticles(engine::Vector3 position) {
  if (particlesParent) particlesParent->SetPosition(position);
  for (engine::ParticleSystem* system : particles)
    if (system) system->Play();
}

// The cost parameter refers to the member price or hardCurrencyPrice, and the offer refresh below
// overwrites both. Do not read cost after that call expecting the amount paid.
bool GarageMenu::Buy(const Price& cost) {
  // The number of refused items goes along so that a blocked offer is turned down. On failure
  // nothing below runs, so the offer, the tab and the saved rider stay as they were.
  if (!PayForPreviewedItems(equippedNotOwnedItems, equippedItemsThatCannotBeBought.size(), cost, "rider items"))
    return false;
  // Runs after payment, so that the refresh sees the new ownership and the bought items leave the
  // list.
  UpdateOfferToBuyUnownedParts();
  if (riderTab) riderTab->UpdateAfterPurchase();
  PlayPurchase();
  EquipAllOwnedFromVisualRider();
  return true;
}

// Merges the preview into the save slot by slot: unowned items are skipped, and types missing from
// the preview keep their saved value. It has to follow the purchase, since isOwned decides what is
// copied.
void GarageMenu::EquipAllOwnedFromVisualRider() {
  MenuBackground* background = MenuBackground::current();
  if (!background || !background->visualEquipment) return;
  auto& record = PlayerData().equipment;
  const Rider& shown = background->visualEquipment->rider;
  Rider& saved = record.data.rider;
  for (const auto& [type, id] : shown.riderGearDecal) {
    const RiderGearDecal* g = RiderGears().GetRiderGearDecal(id);
    if (!g) {
      // Another device's save may name gear this build does not have.
      ZarnothUtils::Log::Warning("Garage: the preview rider's gear \"" + id + "\" is unknown; not copied");
      continue;
    }
    if (!g->isOwned()) continue;
    saved.riderGearDecal[type] = id;
    // Equipped items also count as looked at.
    record.data.AddItemToLookedAtList(id);
  }
  // Shared by both colour layers. The source is the preview and the target the saved map, so the
  // argument order matters.
  auto colours = [&](const Rider::GearMap& from, Rider::GearMap& to) {
    for (const auto& [type, id] : from) {
      const ItemColor* c = ItemColors().GetItemColor(id);
      if (!c) {
        ZarnothUtils::Log::Warning("Garage: the preview rider's colour \"" + id + "\" is unknown; not copied");
        continue;
      }
      if (!c->isOwned()) continue;
      to[type] = id;
      record.data.AddItemToLookedAtList(id);
    }
  };
  colours(shown.riderGearColor0, saved.riderGearColor0);
  colours(shown.riderGearColor1, saved.riderGearColor1);
  // One save after all the loops covers the decals, both colour layers and the looked-at list.
  record.Save();
}

// ---------------------------------------------------------------- adverts and explanations

void GarageMenu::OnClickAdPopup() {
  // The popup may finish after the menu is gone, so the callback holds a handle and does nothing
  // if it no longer resolves.
  engine::Handle<GarageMenu> self(this);
  GarageWatchAdPopup::Show(equippedItemsRewardedAd).Done([self] {
    if (GarageMenu* menu = self.Get()) {
      // The popup works on the advert list, so ownership may have changed by the time it is done.
      // The offer is rebuilt and whatever is now owned is equipped.
      menu->UpdateOfferToBuyUnownedParts();
      EquipAllOwnedFromVisualRider();
    }
  });
}

void GarageMenu::OnClickWatchAd() {
  // Logged before the check for an advert function, so the click is counted even when no advert
  // can be shown.
  Analytics::EventOnClick(kClickScreen, "watch_ad");
  const auto& show = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  if (!show) return;
  engine::Handle<GarageMenu> self(this);
  show(kAdPlacement).Then([self] {
    GarageMenu* menu = self.Get();
    // The list is read again here because the offer may have been rebuilt while the advert ran.
    // The empty check also protects the front() call below.
    if (!menu || menu->equippedItemsRewardedAd.empty()) return;
    // Has to precede UnlockGear, which rebuilds the list this id is read from. Only the first item
    // is named in the event, though UnlockGear grants them all.
    Analytics::EventTrigger(kClickScreen, "unlock_rider_gear", menu->equippedItemsRewardedAd.front());
    menu->UnlockGear();
    if (menu->buyDecalsSingleOfferButton)
      menu->PlayBuyParticles(menu->buyDecalsSingleOfferButton->transform().position());
  });
}

void GarageMenu::UnlockGear() {
  Reward reward;
  auto& equipment = PlayerData().equipment;
  // Collects the ids before the offer refresh below, which clears this same list.
  for (const std::string& id : equippedItemsRewardedAd) {
    reward.AddItem(id, 1);
    equipment.data.AddItemToLookedAtList(id);
  }
  Wallet& wallet = PlayerData().wallet();
  // Goes through the wallet's purchase path with a zero price, so the items are granted as one
  // reward at no charge.
  wallet.BuyReward(&reward, Price::zero(), kRewardId, std::string(kSource), false, true, "");
  wallet.Save();
  wallet.Synchronize();
  // Same sequence as after a paid purchase in Buy: refresh the offer, update the tab, play the
  // sound, then equip.
  UpdateOfferToBuyUnownedParts();
  if (riderTab) riderTab->UpdateAfterPurchase();
  PlayPurchase();
  EquipAllOwnedFromVisualRider();
}

// Builds one "- text" line per distinct reason. Two items refused with the same text give a single
// line, and an empty list gives an empty string.
std::string GarageMenu::CannotBuyInfoText() const {
  std::vector<std::string> lines;
  for (const auto& [id, text] : equippedItemsThatCannotBeBought) {
    // The extra sentence is added before the duplicate check, so a default-brand item and another
    // item with the same base text still get separate lines.
    const std::string line = IsDefaultBrand(id) ? text + Tr(kNonPurchasableDefault) : text;
    if (!Contains(lines, line)) lines.push_back(line);
  }
  std::string out;
  for (const std::string& line : lines) out += "- " + line + "\n";
  return out;
}

void GarageMenu::OnClickCannotBuyInfo() {
  // Open can return null, in which case no text is set.
  if (GarageItemInfoPopup* popup = Popup<GarageItemInfoPopup>::Open()) popup->Init(CannotBuyInfoText());
}

std::string GarageMenu::StatusLine() {
  const GarageMenu* menu = ShownGarage();
  if (!menu) return "offer none";
  std::string items;
  for (const std::string& id : menu->equippedNotOwnedItems) items += (items.empty() ? "" : ",") + id;
  const char* buttons = menu->buttons_ == Buttons::Single     ? "single"
                        : menu->buttons_ == Buttons::SoftHard ? "softhard"
                                                              : "none";
  // The soft amount comes from the mixed price and the hard amount from the hard-only price. A
  // hard part within the mixed price is therefore not visible in this line.
  return fmt::format("offer items {} soft {} hard {} buttons {}", items.empty() ? "none" : items, menu->price.soft,
                     menu->hardCurrencyPrice.hard, buttons);
}

// ---------------------------------------------------------------- the template

namespace {

engine::Handle<engine::GameObject> BuildGarageMenu() {
  MenuShell<GarageMenu> shell;
  GarageMenu* menu = shell.menu;
  engine::RectTransform& root = *shell.rect;
  menu->riderTab = InventoryRiderTab::Build(root, menu);
  // ChangePage(0) is used to reach the rider page, so the rider tab has to stay first in this
  // list.
  menu->garageTabs = {menu->riderTab};

  engine::RectTransform* selected = widgets::Box(
      root, {.name = "RiderTabSelected", .anchor = {0, 1}, .pivot = {0, 1}, .position = {40, -110}, .size = {400, 50}});
  widgets::Label(
      *selected,
      {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft, .bold = true, .term = "Menus/Garage/RiderTab"});
  menu->riderTabSelected = &selected->gameObject();
  menu->leftPanelRiderGear = &engine::AsRect(menu->riderTab->transform())->gameObject();

  // The buy bar along the bottom.
  engine::RectTransform* bar = widgets::Box(
      root, {.name = "BuyBar", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 20}, .size = {1100, 130}});
  // Both groups fill the same bar and lie on top of each other. That works because
  // UpdateOfferToBuyUnownedParts shows at most one of them.
  auto group = [bar](const char* name) {
    engine::RectTransform* g = widgets::Box(*bar, {.name = name, .stretch = widgets::Insets{}});
    widgets::Panel(*g, {.sprite = "popup_panel", .color = {0.06f, 0.09f, 0.16f, 0.92f}});
    return g;
  };
  engine::RectTransform* buy = group("BuyDecals");
  engine::RectTransform* cannot = group("CannotBuyDecals");
  menu->buyDecalsRoot = &buy->gameObject();
  menu->cannotBuyDecalsRoot = &cannot->gameObject();
  menu->buyItemsLabel = widgets::Label(
      *widgets::Box(
          *buy, {.name = "Label", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {24, 0}, .size = {420, 110}}),
      {.fontSize = 28, .alignment = engine::TextAnchor::MiddleLeft, .bold = true});
  // Makes a button with a price display inside it. The display is handed back through the last
  // argument, because the menu keeps the button for visibility and the display for its price.
  auto priceButton = [](engine::RectTransform& at, const char* name, float x, CurrencyButton** currency) {
    engine::Button* b =
        widgets::Button(at, {.box = {.name = name, .anchor = {1, 0.5f}, .position = {x, 0}, .size = {200, 100}},
                             .panel = {.sprite = "button_primary", .raycastTarget = true}});
    *currency = CurrencyButton::Make(*engine::AsRect(b->transform()), "Price");
    return b;
  };
  menu->softButton = priceButton(*buy, "BuySoftCurrencyButton", -340, &menu->buyDecalsSoftCurrency);
  menu->hardButton = priceButton(*buy, "BuyHardCurrencyButton", -120, &menu->buyDecalsHardCurrency);
  // Shares its position with the hard-currency button, and the offer update never shows both at
  // once.
  menu->singleOfferButton = priceButton(*buy, "SingleOfferButton", -120, &menu->buyDecalsSingleOfferButton);
  menu->softButton->onClick.AddListener([menu] { menu->OnClickBuyRegular(); });
  menu->hardButton->onClick.AddListener([menu] { menu->OnClickBuyHardCurreny(); });
  menu->singleOfferButton->onClick.AddListener([menu] { menu->OnClickBuySingleButton(); });
  menu->adPopupButton = widgets::Button(
      *buy, {.box = {.name = "WatchAdButton", .anchor = {1, 0.5f}, .position = {-580, 0}, .size = {200, 100}},
             .panel = {.sprite = "button_primary", .raycastTarget = true},
             .label = {.fontSize = 26, .bold = true, .term = "Menus/Garage/WatchAd"}});
  menu->adPopupButton->onClick.AddListener([menu] { menu->OnClickAdPopup(); });
  widgets::Label(
      *widgets::Box(
          *cannot, {.name = "Label", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {24, 0}, .size = {800, 110}}),
      {.fontSize = 26, .alignment = engine::TextAnchor::MiddleLeft, .term = "Menus/Garage/CannotBuy"});
  engine::Button* info = widgets::Button(
      *cannot, {.box = {.name = "CannotBuyInfoButton", .anchor = {1, 0.5f}, .position = {-90, 0}, .size = {120, 100}},
                .panel = {.sprite = "button_primary", .raycastTarget = true},
                .label = {.fontSize = 56, .bold = true, .text = "?"}});
  info->onClick.AddListener([menu] { menu->OnClickCannotBuyInfo(); });
  // Under the root: a purchase hides the buy bar while the pieces still fly.
  menu->particlesParent = &engine::CreateUIObject("BuyParticles", &root)->transform();
  menu->particles = {MakeCelebrationBurst(*menu->particlesParent)};
  // Both bars start hidden until the first offer update decides which one applies.
  buy->gameObject().SetActive(false);
  cannot->gameObject().SetActive(false);
  return shell.go;
}

}  // namespace

void GarageMenu::RegisterTemplate() { UIResources::RegisterMenu<GarageMenu>(&BuildGarageMenu); }
