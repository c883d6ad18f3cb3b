/*
 * Sells a list of rider gear or colours in one purchase, for a mixed price or for hard currency
 * alone. InitRiderGear or InitColor fills the rows, the title and itemsToBuy; GetPrices sums that
 * list into the two prices and notes what cannot be sold. A press on either price goes through
 * Clicked to Buy, which checks, pays, grants and saves. Only a completed purchase plays the
 * particles, runs onItemBought and closes the popup; after a refusal it stays open with its list
 * and callback intact.
 */
#include "menus/store/CustomizationMenuBuyPopup.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "enginekit/scene/UIHelpers.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/Log.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "menuscene/GearIconRenderer.h"
#include "menus/store/CurrencyButton.h"
#include "menus/widgets/BuyItemWidget.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/PopupCurrency.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

constexpr float kRowWidth = 240;

void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

bool IsZero(const Price& p) { return p.soft == 0 && p.hard == 0; }

// The rows' pictures from the rider gear screens' icon cache.
std::shared_ptr<RiderGearIconSource> RiderGearBuyIconSource() {
  // Both callbacks go to the one shared icon cache: the first only looks for a picture already
  // there, the second renders one at the size the row asks for.
  auto source = std::make_shared<RiderGearIconSource>();
  source->cached = [](const RiderGearDecal& d) {
    return RiderGearIconCacheManager::Shared()->TryToGetIcon(RiderGearIconCacheManager::Key(d, false)).second;
  };
  source->render = [](const RiderGearDecal& d, int w, int h) {
    return RiderGearIconCacheManager::Shared()->RenderIcon({}, d, w, h, false);
  };
  return source;
}

}  // namespace

// Lists the pieces given but sells only the ones not yet owned, so the rows can outnumber
// itemsToBuy. Rows are added to whatever the container already holds, which is why a popup takes
// one Init.
void CustomizationMenuBuyPopup::InitRiderGear(const std::vector<std::string>& itemIds, bool fullSet,
                                              std::function<void()> bought) {
  PopupCurrency::Show(*this);
  onItemBought = std::move(bought);
  isFullSet = fullSet;
  itemsToBuy.clear();
  for (const std::string& id : itemIds) {
    const RiderGearDecal* decal = RiderGears().GetRiderGearDecal(id);
    if (!decal) {
      ZarnothUtils::Log::Warning(fmt::format("Buy popup: unknown rider gear \"{}\" skipped", id));
      continue;
    }
    // A suit is listed once, as its jersey.
    if (decal->isMonosuit && decal->type != RiderGearType::Jersey) continue;
    if (itemContainer) {
      BuyItemWidget* row = BuyItemWidget::Make(*itemContainer);
      row->iconCache = RiderGearBuyIconSource();
      row->Init(*decal);
    }
    // An owned piece keeps its row but adds nothing to the price. The skips above come first, so
    // an unknown id or a suit's other parts never reach the purchase either.
    if (!decal->isOwned()) itemsToBuy.push_back(id);
  }
  PlaceRows();
  // The first id speaks for the whole list: a full set takes its set name, several loose pieces
  // share one general title, and a single piece is named by its type, or as a suit. The pointer is
  // null for an empty list or an unknown first id.
  const RiderGearDecal* first = itemIds.empty() ? nullptr : RiderGears().GetRiderGearDecal(itemIds.front());
  titleKey.clear();
  if (isFullSet) {
    if (first) titleKey = "CSV/" + first->decalSetName;
    titleText = first ? first->localizedSetName() : "";
  } else if (itemIds.size() > 1) {
    titleKey = "Store/Rider_Gear";
    titleText = LocalizationManager::GetTranslation(titleKey);
  } else if (first) {
    titleKey = first->isMonosuit ? std::string("Store/RiderGear_Monosuit")
                                 : std::string("Store/RiderGear_") + RiderGearTypeHelpers::Name(first->type);
    titleText = LocalizationManager::GetTranslation(titleKey);
  }
  if (titleLabel) titleLabel->SetText(titleText);
  GetPrices();
  ShowPrices();
  const bool hardOnly = softCurrencyPrice.soft == 0 && softCurrencyPrice.hard == hardCurrencyPrice.hard;
  SetActive(softButton, !hardOnly || IsZero(softCurrencyPrice));
  SetActive(hardButton, !hardOnly);
  // Back to the start of the row; only the horizontal position is touched.
  if (scroller) scroller->SetNormalizedPosition({0, scroller->normalizedPosition().y});
}

// Takes the list as given. Ownership is not looked at here, so the caller passes just the colours
// that are to be paid for.
void CustomizationMenuBuyPopup::InitColor(const std::vector<std::string>& itemIds, std::function<void()> bought) {
  onItemBought = std::move(bought);
  itemsToBuy = itemIds;
  isFullSet = false;
  GetPrices();
  for (const std::string& id : itemIds)
    if (const ItemColor* colour = ItemColors().GetItemColor(id); colour && itemContainer) {
      BuyItemWidget* row = BuyItemWidget::Make(*itemContainer);
      row->Init(*colour);
    }
  PlaceRows();
  titleKey = "Store/Color";
  titleText = LocalizationManager::GetTranslation(titleKey);
  if (titleLabel) titleLabel->SetText(titleText);
  ShowPrices();
  const bool shown = softCurrencyPrice.soft != 0 || softCurrencyPrice.hard != hardCurrencyPrice.hard;
  SetActive(softButton, shown);
  SetActive(hardButton, shown);
}

// Runs after the rows are made, because both the width and the positions come from the child
// count.
void CustomizationMenuBuyPopup::PlaceRows() {
  if (!itemContainer) return;
  const int rows = itemContainer->childCount();
  // The row list is as wide as its rows, never narrower than the view, rows centred in it.
  const float viewWidth = scroller && scroller->viewport ? scroller->viewport->rect().width : kRowWidth * rows;
  // With a view of 1100, three rows need 720 and the list stays 1100 wide; six rows need 1440, so
  // the list outgrows the view and can scroll.
  itemContainer->SetSizeDelta({std::max(viewWidth, kRowWidth * rows), itemContainer->sizeDelta().y});
  // Positions count from the middle of the list: three rows stand at -240, 0 and 240, six run from
  // -600 to 600, which leaves half a row width to each edge of their 1440.
  for (int i = 0; i < rows; ++i)
    if (auto* row = engine::AsRect(*itemContainer->GetChild(i)))
      row->SetAnchoredPosition({(i - 0.5f * (rows - 1)) * kRowWidth, 0});
}

// Works from itemsToBuy, so that list must be complete before this runs, and ShowPrices must
// follow for the buttons to show the result.
void CustomizationMenuBuyPopup::GetPrices() {
  GarageStoreManager& store = GarageStore();
  GaragePrice sum;
  itemsThatCannotBeBought.clear();
  for (const std::string& id : itemsToBuy) {
    const GaragePrice one = store.GetSoftCurrencyPriceIfPossible(id);
    if (!store.CanBuyItem(id) || one == GaragePrice::zero()) {
      // Selling it would give it away, or hand over what is not for sale.
      ZarnothUtils::Log::Error("Item: " + id + " cannot be bought here and is not offered");
      // One entry here is enough to make Buy refuse the whole list. Its price, if it has one,
      // still goes into the sums below, which are then only displayed.
      itemsThatCannotBeBought.push_back(id);
    }
    sum.soft += one.soft;
    sum.hard += one.hard;
  }
  softCurrencyPrice = Price(sum.soft, sum.hard);
  // Converted once from the total, not item by item, so the hard price always belongs to the same
  // sum as the soft one.
  const GaragePrice hardOnly = store.MakePriceHardCurrencyOnly(sum);
  hardCurrencyPrice = Price(hardOnly.soft, hardOnly.hard);
}

void CustomizationMenuBuyPopup::ShowPrices() {
  if (buyItemsSoftCurrency) buyItemsSoftCurrency->SetPrice(softCurrencyPrice, false);
  if (buyItemsHardCurrency) buyItemsHardCurrency->SetPrice(hardCurrencyPrice, false);
}

// The order matters: the unsellable items and the balance are checked before anything changes, so
// a false return leaves the wallet and the equipment as they were.
bool CustomizationMenuBuyPopup::Buy(const Price& price) {
  if (!itemsThatCannotBeBought.empty()) {
    ZarnothUtils::Log::Warning(
        fmt::format("Buy popup: not buying, {} of the items cannot be bought", itemsThatCannotBeBought.size()));
    return false;
  }
  Wallet& wallet = PlayerData().wallet();
  if (!wallet.CanAfford(price)) {
    // Opened for the price that was pressed. This popup stays beneath, so the player can press
    // again once the currency is there.
    if (ShowStoreOffersPopup* offers = ShowStoreOffersPopup::Open()) offers->InitGetCurrencyOffer(price);
    return false;
  }
  Reward reward;
  auto& equipment = PlayerData().equipment;
  std::vector<std::string> once;
  for (const std::string& id : itemsToBuy) {
    if (std::find(once.begin(), once.end(), id) != once.end()) continue;
    once.push_back(id);
    reward.AddItem(id, 1);
    equipment.data.AddItemToLookedAtList(id);
  }
  // Payment and grant go through the wallet in one call, with kSource as the source. The wallet
  // and the equipment are saved separately, the latter because the looked-at list changed above.
  wallet.BuyReward(&reward, price, "", std::string(kSource), false, true, "");
  wallet.Save();
  wallet.Synchronize();
  equipment.Save();
  if (Audio::hasInstance()) Audio::PlaySound("UI_shop_purchase");
  return true;
}

// The click is reported before the purchase is tried, so refused presses are counted too.
void CustomizationMenuBuyPopup::Clicked(const char* button, const Price& price, engine::GameObject* pressed) {
  Analytics::EventOnClick(kScreen, button);
  if (!Buy(price)) return;
  // The bursts hang under this one parent, so moving it puts them all on the pressed button; it
  // has to happen before they play.
  if (particlesParent && pressed) particlesParent->SetPosition(pressed->transform().position());
  for (engine::ParticleSystem* system : particles)
    if (system) system->Play();
  // Taken first: the callback may open another popup over this one.
  std::function<void()> bought = std::move(onItemBought);
  // A moved-from std::function has no defined content, so it is emptied by hand; the callback can
  // then run once at most. Close follows it on this same object, so the callback must leave the
  // popup alive.
  onItemBought = nullptr;
  if (bought) bought();
  Close();
}

void CustomizationMenuBuyPopup::OnClickSoftCurrencyButton() { Clicked("soft_currency", softCurrencyPrice, softButton); }
void CustomizationMenuBuyPopup::OnClickHardCurrencyButton() { Clicked("hard_currency", hardCurrencyPrice, hardButton); }

void CustomizationMenuBuyPopup::OnClickBackButton() {
  Analytics::EventOnClick(kScreen, "close");
  Close();
}

std::string CustomizationMenuBuyPopup::StatusLine() {
  const auto* popup = engine::FindObjectOfType<CustomizationMenuBuyPopup>();
  if (!popup) return "buy none";
  std::string items;
  for (const std::string& id : popup->itemsToBuy) items += (items.empty() ? "" : ",") + id;
  return fmt::format("buy items {} soft {} hard {}", items.empty() ? "none" : items, popup->softCurrencyPrice.soft,
                     popup->hardCurrencyPrice.hard);
}

std::string CustomizationMenuBuyPopup::CustomBuyStatusLine() {
  const auto* popup = engine::FindObjectOfType<CustomizationMenuBuyPopup>();
  if (!popup) return "custombuy none";
  std::string items;
  for (const std::string& id : popup->itemsToBuy) items += (items.empty() ? "" : ",") + id;
  // Reads the buttons' real state, not the prices, so the print tells what the player can press.
  const bool soft = popup->softButton && popup->softButton->activeSelf();
  const bool hard = popup->hardButton && popup->hardButton->activeSelf();
  return fmt::format("custombuy {} items {} soft {} hard {} buttons {}",
                     popup->titleKey.empty() ? "none" : popup->titleKey, items.empty() ? "none" : items,
                     popup->softCurrencyPrice.soft, popup->hardCurrencyPrice.hard,
                     soft && hard ? "both"
                     : soft       ? "soft"
                     : hard       ? "hard"
                                  : "none");
}

namespace {

// Builds the popup tree in code and wires each button to its handler. The listeners keep a plain
// pointer to the popup, which holds because the buttons sit on its own panel.
engine::Handle<engine::GameObject> BuildBuyPopup() {
  namespace L = PopupLayout;
  auto built = L::Animated<CustomizationMenuBuyPopup>("CustomizationMenuBuyPopup", {1200, 700});
  CustomizationMenuBuyPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  popup->titleLabel =
      L::Title(*panel, 80, {1000, 100}, {.fontSize = 48, .bold = true, .color = {0.1f, 0.12f, 0.2f, 1}});
  engine::RectTransform* view = widgets::Box(*panel, {.name = "Scroller", .position = {0, 40}, .size = {1100, 300}});
  // Clips the rows that stick out of the view when the list is wider than it.
  view->gameObject().AddComponent<engine::RectMask2D>();
  popup->itemContainer = widgets::Box(*view, {.name = "Items", .size = {1100, 300}});
  popup->scroller = view->gameObject().AddComponent<engine::ScrollRect>();
  popup->scroller->content = popup->itemContainer;
  popup->scroller->viewport = view;
  popup->scroller->vertical = false;
  popup->scroller->movementType = engine::ScrollRect::MovementType::Clamped;
  // Makes one price button at the bottom of the panel and stores its price display through out.
  // The button's own label stays empty because CurrencyButton draws the text. At x -210 and 210,
  // with a width of 360, the two buttons leave a gap of 60.
  auto price = [&](const char* name, float x, NormalizedButton::Status status, CurrencyButton** out) {
    auto parts = WidgetTemplates::BuildNormalizedButton(*panel, name, "", status, {360, 120});
    engine::RectTransform* at = engine::AsRect(parts.button->gameObject());
    at->SetAnchors({0.5f, 0}, {0.5f, 0});
    at->SetAnchoredPosition({x, 110});
    *out = CurrencyButton::Make(*at, std::string(name) + "Price");
    return parts.button;
  };
  CustomizationMenuBuyPopup* p = popup;
  auto* soft = price("SoftCurrencyButton", -210, NormalizedButton::Status::Positive, &popup->buyItemsSoftCurrency);
  soft->onClick.AddListener([p] { p->OnClickSoftCurrencyButton(); });
  popup->softButton = &soft->gameObject();
  auto* hard = price("HardCurrencyButton", 210, NormalizedButton::Status::Positive, &popup->buyItemsHardCurrency);
  hard->onClick.AddListener([p] { p->OnClickHardCurrencyButton(); });
  popup->hardButton = &hard->gameObject();
  widgets::Button(*panel, {.box = {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}},
                           .panel = {.sprite = "button_secondary", .raycastTarget = true},
                           .label = {.fontSize = 48, .bold = true, .text = "X"}})
      ->onClick.AddListener([p] { p->OnClickBackButton(); });
  popup->particlesParent = &engine::CreateUIObject("BuyParticles", panel)->transform();
  popup->particles = {MakeCelebrationBurst(*popup->particlesParent)};
  return built.root;
}

}  // namespace

void CustomizationMenuBuyPopup::RegisterTemplate() {
  UIResources::RegisterPopup<CustomizationMenuBuyPopup>(&BuildBuyPopup);
}
