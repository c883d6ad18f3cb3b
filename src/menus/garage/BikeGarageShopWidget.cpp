/*
 * Offers the items that the previewed sled and rider wear but the player does not own: for sale,
 * for watching an advert, or with the reason why they are not sold. UpdateOfferToBuyUnownedParts
 * rebuilds the item lists, both prices and the visible group from the preview and the saved
 * equipment. Buy and UnlockGear work on those lists, grant the items and then copy the preview
 * into the saved equipment, so the offer must be current before they run. Pricing and payment are
 * free functions that take the item list as an argument and do not read the widget's state.
 */
#include "menus/garage/BikeGarageShopWidget.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/Log.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/EffectManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "garage/SledEquipment.h"
#include "menus/garage/GarageItemInfoPopup.h"
#include "menus/store/CurrencyButton.h"
#include "menus/store/WatchAdRewards.h"
#include "menuscene/MenuBackground.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/Popup.h"
#include "ui/store/ShowStoreOffersPopup.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

using Equipment = BikeGarageShopWidget::Equipment;

// These terms are translated for the labels and also reported untranslated by StatusLine, so
// changing one changes that line as well.
constexpr const char* kGetItem = "Menus/BikeMenu/GetItem";
constexpr const char* kGetFullSet = "Menus/BikeMenu/GetFullSet";
constexpr const char* kBuyItems = "Menus/Garage/buyItems";
constexpr const char* kWatchAd = "Watch Ad";
constexpr const char* kNonPurchasableDefault = "CSV/non_purchasable_default";

std::string Tr(const std::string& term) { return LocalizationManager::GetTranslation(term); }

std::string ReplaceZero(std::string text, const std::string& with) {
  // The search resumes after the inserted text, so a name that itself contains the mark cannot
  // make the loop endless. "Get {[0]}" with "3" gives "Get 3".
  const std::string key = "{[0]}";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + with.size()))
    text.replace(at, key.size(), with);
  return text;
}

void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

bool HasValue(const Equipment::TextMap& map, const std::string& value) {
  // Looks at the values and ignores the keys, so an id worn on another part counts as present.
  return std::any_of(map.begin(), map.end(), [&](const auto& kv) { return kv.second == value; });
}

const EffectHandler::BikeTrails* FindTrail(const std::string& id) {
  const auto& handler = Effects().effectHandler;
  // Null without an effect handler or when no trail has the id. The pointer leads into the
  // handler's own list, so use it at once and do not store it.
  if (!handler) return nullptr;
  for (const auto& t : handler->trailList)
    if (t.id == id) return &t;
  return nullptr;
}

bool IsDefaultBrand(const std::string& id) {
  return GarageStore().GetBrandFromItem(id) == GarageStoreManager::BrandType::Default;
}

std::string Explanation(const std::string& text, const std::string& id) {
  return IsDefaultBrand(id) ? text + Tr(kNonPurchasableDefault) : text;
}

// The reason's term: "CSV/" + the table's text, or the text itself where the table already names
// a whole term ("Menus/Garage/TeamOnly"), so that the reason is not shown empty.
std::string ReasonTerm(const std::string& why) {
  std::string text;
  const std::string term = "CSV/" + why;
  // The prefixed term wins when both translate, and it is also the result when neither does.
  if (LocalizationManager::TryGetTranslation(term, text) || !LocalizationManager::TryGetTranslation(why, text))
    return term;
  return why;
}

// The term that says why an item is not for sale.
std::string NotPurchasableTerm(const std::string& id) {
  // The catalogues are tried in turn and the first that knows the id supplies the reason, even an
  // empty one, which becomes "none".
  std::string why;
  if (const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(id))
    why = d->localizationIfNotPurchasable;
  else if (const ItemColor* c = ItemColors().GetItemColor(id))
    why = c->localizationIfNotPurchasable;
  else if (const RiderGearDecal* g = RiderGears().GetRiderGearDecal(id))
    why = g->localizationIfNotPurchasable;
  else if (const EffectHandler::BikeTrails* t = FindTrail(id))
    why = t->localizationIfNotPurchasable();
  if (why.empty()) return "none";
  return ReasonTerm(why);
}

void PlayPurchase() {
  if (Audio::hasInstance()) Audio::PlaySound("UI_shop_purchase");
}

}  // namespace

// ---- the listing

std::vector<std::string> BikeGarageShopWidget::ListNotOwned(const Equipment& preview, const Equipment& saved) {
  // The order of the additions matters to the display: the first id gives the offer its name, and
  // the first one that cannot be bought gives the explanation. Sled decals come first, then sled
  // colours, rider colours, rider decals, trail colour and trail.
  std::vector<std::string> out;
  auto add = [&out](const std::string& id) {
    // One id may sit on several parts or in both colour channels; it is listed, and so priced,
    // once.
    if (!Contains(out, id)) out.push_back(id);
  };
  const Equipment::Bike none;
  // Preview and save have their own tier, so the two sleds compared may differ. A tier without a
  // record is read as an empty sled, which offers nothing on the preview side and hides nothing on
  // the saved side.
  const Equipment::Bike* shownBike = preview.FindBike(preview.bikeTier);
  const Equipment::Bike* savedBike = saved.FindBike(saved.bikeTier);
  const Equipment::Bike& shown = shownBike ? *shownBike : none;
  const Equipment::Bike& kept = savedBike ? *savedBike : none;
  for (const auto& [part, id] : shown.overrideBikePartDecal) {
    const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(id);
    // A decal already worn in the save is not offered, even if it is not owned. An id that the
    // catalogue lacks is skipped.
    if (d && !d->isOwned() && !HasValue(kept.overrideBikePartDecal, id)) add(id);
  }
  auto colours = [&](const Equipment::TextMap& mine, const Equipment::TextMap& theirs) {
    for (const auto& [part, id] : mine) {
      const ItemColor* c = ItemColors().GetItemColor(id);
      if (c && !c->isOwned() && !HasValue(theirs, id)) add(id);
    }
  };
  colours(shown.overrideBikePartColor0, kept.overrideBikePartColor0);
  colours(shown.overrideBikePartColor1, kept.overrideBikePartColor1);
  auto gearColours = [&](const Equipment::Rider::GearMap& mine, const Equipment::Rider::GearMap& theirs) {
    for (const auto& [type, id] : mine) {
      const ItemColor* c = ItemColors().GetItemColor(id);
      // Rider colours are compared slot by slot, unlike the sled's: an unowned colour saved on one
      // gear type is still listed when it is previewed on another.
      auto other = theirs.find(type);
      if (c && !c->isOwned() && (other == theirs.end() || other->second != id)) add(id);
    }
  };
  gearColours(preview.rider.riderGearColor0, saved.rider.riderGearColor0);
  gearColours(preview.rider.riderGearColor1, saved.rider.riderGearColor1);
  for (const auto& [type, id] : preview.rider.riderGearDecal) {
    const RiderGearDecal* g = RiderGears().GetRiderGearDecal(id);
    const bool worn = std::any_of(saved.rider.riderGearDecal.begin(), saved.rider.riderGearDecal.end(),
                                  [&](const auto& kv) { return kv.second == id; });
    if (g && !g->isOwned() && !worn) add(id);
  }
  if (const std::string& id = shown.equippedTrailColorId; !id.empty()) {
    const ItemColor* c = ItemColors().GetItemColor(id);
    if (c && !c->isOwned() && id != kept.equippedTrailColorId) add(id);
  }
  if (const std::string& id = shown.equippedTrailId; !id.empty()) {
    const EffectHandler::BikeTrails* t = FindTrail(id);
    // The default trail is left out whether or not it is marked as owned.
    if (t && !t->isDefault() && !t->isOwned() && id != kept.equippedTrailId) add(id);
  }
  return out;
}

// ---- the offer

void BikeGarageShopWidget::UpdateOfferToBuyUnownedParts() {
  // The last offer is cleared first, so without a menu background the lists stay empty and the bar
  // is hidden.
  equippedNotOwnedItems.clear();
  equippedItemsRewardedAd.clear();
  equippedItemsThatCannotBeBought.clear();
  price = Price::zero();
  hardCurrencyPrice = Price::zero();
  MenuBackground* bg = MenuBackground::current();
  // The preview is dereferenced on the next line, so ResetEquipment has to provide one here.
  if (bg && !bg->visualEquipment) bg->ResetEquipment();
  if (bg) equippedNotOwnedItems = ListNotOwned(*bg->visualEquipment, PlayerData().equipment.data);
  PreviewedItemsPrice priced = PricePreviewedItems(equippedNotOwnedItems, &CanBuyItem);
  price = priced.price;
  hardCurrencyPrice = priced.hardCurrencyPrice;
  equippedItemsThatCannotBeBought = std::move(priced.cannotBeBought);
  // These ids are in the list of items that cannot be bought as well, because CanBuyItem refuses
  // advert-only gear. The choice of group below depends on both lists.
  for (const std::string& id : equippedNotOwnedItems)
    if (!CanBuyItem(id) && GarageStore().IsRewardedAdItem(id)) equippedItemsRewardedAd.push_back(id);

  // Display.
  const size_t listed = equippedNotOwnedItems.size();
  SetActive(root, listed > 0);
  labelTerm_ = "none";
  group_ = "none";
  if (equippedItemsThatCannotBeBought.empty()) {
    SetActive(cannotBuyDecalsRoot, false);
    SetActive(buyDecalsRoot, listed > 0);
    if (listed == 1) {
      labelTerm_ = kGetItem;
      if (buyItemsLabel)
        buyItemsLabel->SetText(ReplaceZero(Tr(kGetItem), GetLocalizedNameFromId(equippedNotOwnedItems[0])));
    } else if (listed > 1) {
      const BikePartDecal* first = BikeUpgrades().GetBikePartDecal(equippedNotOwnedItems[0]);
      // The set label needs each listed item to be a sled decal with the first one's set name.
      // Three such decals show the set label with the first decal's name; two decals and a colour
      // show the count "3" instead.
      const bool oneSet = first && std::all_of(equippedNotOwnedItems.begin(), equippedNotOwnedItems.end(),
                                               [first](const std::string& id) {
                                                 const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(id);
                                                 return d && d->decalSetName == first->decalSetName;
                                               });
      labelTerm_ = oneSet ? kGetFullSet : kBuyItems;
      const std::string with = oneSet ? GetLocalizedNameFromId(equippedNotOwnedItems[0]) : std::to_string(listed);
      if (buyItemsLabel) buyItemsLabel->SetText(ReplaceZero(Tr(labelTerm_), with));
    }
    if (listed > 0) group_ = "buy";
  } else {
    SetActive(buyDecalsRoot, false);
    // The advert is offered for a single item. With two previewed items, one of them advert-only,
    // the explanation is shown instead.
    if (listed == 1 && equippedItemsRewardedAd.size() == 1) {
      SetActive(cannotBuyDecalsRoot, false);
      SetActive(watchAdDecalsRoot, true);
      labelTerm_ = kWatchAd;
      group_ = "advert";
      if (watchAdLabel)
        watchAdLabel->SetText(ReplaceZero(Tr(kWatchAd), GetLocalizedNameFromId(equippedItemsRewardedAd[0])));
    } else {
      SetActive(watchAdDecalsRoot, false);
      SetActive(cannotBuyDecalsRoot, true);
      // The bar shows the first reason; CannotBuyInfoText gathers them for the popup.
      const auto& [id, text] = equippedItemsThatCannotBeBought.front();
      group_ = "cannot";
      labelTerm_ = IsDefaultBrand(id) ? kNonPurchasableDefault : NotPurchasableTerm(id);
      if (cannotBuyLabel) cannotBuyLabel->SetText(Explanation(text, id));
    }
  }
  // The buy branch does not touch the advert group, so one left visible by the previous offer is
  // hidden here.
  if (group_ != "advert") SetActive(watchAdDecalsRoot, false);
  if (buyDecalsSoftCurrency) buyDecalsSoftCurrency->SetPrice(price, false);
  if (buyDecalsHardCurrency) buyDecalsHardCurrency->SetPrice(hardCurrencyPrice, false);
  if (buyDecalsSingleOfferButton) buyDecalsSingleOfferButton->SetPrice(hardCurrencyPrice, false);
  // The first button is hidden when it would repeat the second, with no soft part and the same
  // hard amount. A price of 500 soft and 0 hard keeps it; 0 soft and 20 hard, with a hard-only
  // price of 20, hides it.
  if (softButton) SetActive(&softButton->gameObject(), price.soft != 0 || price.hard != hardCurrencyPrice.hard);
  const bool buyable = equippedItemsThatCannotBeBought.empty();
  if (softButton) softButton->SetInteractable(buyable);
  if (hardButton) hardButton->SetInteractable(buyable);
}

bool BikeGarageShopWidget::Buy(const Price& cost) {
  // Payment comes first because the copying of sled and rider looks below skips items that are not
  // yet owned. On refusal nothing is equipped and the lists stand as they were.
  if (!PayForPreviewedItems(equippedNotOwnedItems, equippedItemsThatCannotBeBought.size(), cost, "items")) return false;
  UpdateOfferToBuyUnownedParts();
  PlayPurchase();
  EquipAllOwnedFromVisualBike();
  EquipAllOwnedFromVisualRider();
  EquipOwnedFromVisualTrail();
  // Copying the rider and the trail does not refresh the offer, so it is rebuilt once more from
  // the finished save.
  UpdateOfferToBuyUnownedParts();
  return true;
}

// ---- copying owned previews

void BikeGarageShopWidget::EquipAllOwnedFromVisualBike() {
  MenuBackground* bg = MenuBackground::current();
  if (!bg || !bg->visualEquipment) return;
  auto& record = PlayerData().equipment;
  Equipment::Bike& shown = bg->visualEquipment->currentBike();
  Equipment::Bike& saved = record.data.currentBike();
  // An unowned look is skipped, which leaves the saved one for that part as it was.
  for (const auto& [part, id] : shown.overrideBikePartDecal)
    if (const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(id); d && d->isOwned()) {
      saved.overrideBikePartDecal[part] = id;
      record.data.AddItemToLookedAtList(id);
    }
  auto colours = [&](const Equipment::TextMap& from, Equipment::TextMap& to) {
    for (const auto& [part, id] : from)
      if (const ItemColor* c = ItemColors().GetItemColor(id); c && c->isOwned()) {
        to[part] = id;
        record.data.AddItemToLookedAtList(id);
      }
  };
  colours(shown.overrideBikePartColor0, saved.overrideBikePartColor0);
  colours(shown.overrideBikePartColor1, saved.overrideBikePartColor1);
  std::vector<std::string> resetDecals;
  // Parts that have a decal in the save but none in the preview go back to their default. The
  // names are gathered first, because the reset works on saved, whose map must not change while it
  // is being walked.
  for (const auto& [part, id] : saved.overrideBikePartDecal)
    if (!shown.overrideBikePartDecal.count(part)) resetDecals.push_back(part);
  for (const std::string& part : resetDecals) {
    // The default of the part's own tier (tier 1's when that tier has none).
    const BikePart* p = BikeUpgrades().GetBikePart(part);
    // The id fitted in the saved sled's slot for this part type is preferred. Without one the key
    // itself is used, and a part missing from the catalogue is reset as tier 1.
    const std::string* fitted = p ? saved.PartId(static_cast<int32_t>(p->type)) : nullptr;
    BikeTools::SetBikePartDecalToDefault(saved, fitted ? *fitted : part, p ? p->tier : 1);
  }
  auto removeMissing = [](Equipment::TextMap& map, const Equipment::TextMap& keep) {
    std::erase_if(map, [&](const auto& kv) { return !keep.count(kv.first); });
  };
  // A colour missing from the preview is removed from the save, where a decal is replaced by its
  // default.
  removeMissing(saved.overrideBikePartColor0, shown.overrideBikePartColor0);
  removeMissing(saved.overrideBikePartColor1, shown.overrideBikePartColor1);
  // Saved before the listeners run, so that what they read is already stored. The offer is rebuilt
  // last, from the same data.
  record.Save();
  onChange.Invoke();
  UpdateOfferToBuyUnownedParts();
}

void BikeGarageShopWidget::EquipAllOwnedFromVisualRider() {
  MenuBackground* bg = MenuBackground::current();
  if (!bg || !bg->visualEquipment) return;
  auto& record = PlayerData().equipment;
  const Equipment::Rider& shown = bg->visualEquipment->rider;
  Equipment::Rider& saved = record.data.rider;
  for (const auto& [type, id] : shown.riderGearDecal) {
    const RiderGearDecal* g = RiderGears().GetRiderGearDecal(id);
    // Another device's save may name gear this catalogue lacks.
    if (!g) ZarnothUtils::Log::Warning("Garage: unknown rider gear " + id + " in the preview, skipped");
    if (g && g->isOwned()) {
      saved.riderGearDecal[type] = id;
      record.data.AddItemToLookedAtList(id);
    }
  }
  auto colours = [&](const Equipment::Rider::GearMap& from, Equipment::Rider::GearMap& to) {
    for (const auto& [type, id] : from)
      if (const ItemColor* c = ItemColors().GetItemColor(id); c && c->isOwned()) {
        to[type] = id;
        record.data.AddItemToLookedAtList(id);
      }
  };
  colours(shown.riderGearColor0, saved.riderGearColor0);
  colours(shown.riderGearColor1, saved.riderGearColor1);
  // Unlike the sled's copy, this one does not remove entries missing from the preview, call
  // onChange or refresh the offer. Buy and UnlockGear refresh it afterwards.
  record.Save();
}

void BikeGarageShopWidget::EquipOwnedFromVisualTrail() {
  MenuBackground* bg = MenuBackground::current();
  if (!bg || !bg->visualEquipment) return;
  auto& record = PlayerData().equipment;
  const Equipment::Bike& shown = bg->visualEquipment->currentBike();
  Equipment::Bike& saved = record.data.currentBike();
  if (!shown.equippedTrailColorId.empty()) saved.equippedTrailColorId = shown.equippedTrailColorId;
  if (!shown.equippedTrailId.empty()) saved.equippedTrailId = shown.equippedTrailId;
  record.Save();
}

// ---- advert and explanation

void BikeGarageShopWidget::OnClickWatchAd() {
  Analytics::EventOnClick("bike_menu", "watch_ad");
  if (!watchAd) return;
  // The advert may end after this widget is gone, so the callback holds a handle and checks it.
  // The list is checked too, because the offer may have been rebuilt in the meantime.
  engine::Handle<BikeGarageShopWidget> self(this);
  watchAd->onAdWatched = [self] {
    BikeGarageShopWidget* w = self.Get();
    if (!w || w->equippedItemsRewardedAd.empty()) return;
    Analytics::EventTrigger("bike_menu", "unlock_bike_decals", w->equippedItemsRewardedAd.front());
    w->UnlockGear();
  };
  watchAd->WatchVideo(kAdPlacement, false);
}

void BikeGarageShopWidget::UnlockGear() {
  // The reward is filled before anything is equipped, since EquipAllOwnedFromVisualBike rebuilds
  // the offer and with it equippedItemsRewardedAd. The grant costs nothing and must precede the
  // equip calls, which test ownership.
  Reward reward;
  auto& equipment = PlayerData().equipment;
  for (const std::string& id : equippedItemsRewardedAd) {
    reward.AddItem(id, 1);
    equipment.data.AddItemToLookedAtList(id);
  }
  Wallet& wallet = PlayerData().wallet();
  wallet.BuyReward(&reward, Price::zero(), "", std::string(kSource), false, true, "");
  wallet.Save();
  wallet.Synchronize();
  PlayPurchase();
  EquipAllOwnedFromVisualBike();
  EquipAllOwnedFromVisualRider();
  EquipOwnedFromVisualTrail();
  UpdateOfferToBuyUnownedParts();
}

std::string BikeGarageShopWidget::CannotBuyInfoText() const {
  std::vector<std::string> lines;
  for (const auto& [id, text] : equippedItemsThatCannotBeBought) {
    // Comparing the finished lines lets items with the same text share one entry, while the order
    // of the offer is kept.
    const std::string line = Explanation(text, id);
    if (!Contains(lines, line)) lines.push_back(line);
  }
  std::string out;
  for (const std::string& line : lines) out += "- " + line + "\n";
  return out;
}

void BikeGarageShopWidget::OnClickCannotBuyInfo() {
  if (GarageItemInfoPopup* popup = Popup<GarageItemInfoPopup>::Open()) popup->Init(CannotBuyInfoText());
}

void BikeGarageShopWidget::ClearEquippedItemsData() {
  equippedNotOwnedItems.clear();
  equippedItemsThatCannotBeBought.clear();
  price = Price::zero();
  hardCurrencyPrice = Price::zero();
  // Clearing the lists alone would not last: the next UpdateOfferToBuyUnownedParts would find the
  // same looks in the preview again.
  DropPreviewedSledPartLooks();
}

// ---- the steps the garage menu's offer shares

PreviewedItemsPrice PricePreviewedItems(const std::vector<std::string>& ids,
                                        const std::function<bool(const std::string&)>& canBuy) {
  PreviewedItemsPrice out;
  GarageStoreManager& store = GarageStore();
  // Items that cannot be bought are summed too. Such a total is not payable, as
  // PayForPreviewedItems refuses as soon as there is one such item.
  GaragePrice sum;
  for (const std::string& id : ids) {
    const GaragePrice one = store.GetSoftCurrencyPriceIfPossible(id);
    if (!canBuy(id)) {
      out.cannotBeBought.emplace_back(id, BikeGarageShopWidget::GetLocalizationIfNotPurchasable(id));
    } else if (one == GaragePrice::zero()) {
      // Without a price it would be given away: it is offered as not for sale instead.
      ZarnothUtils::Log::Error("Item: " + id + " has no garage price and is not offered");
      out.cannotBeBought.emplace_back(id, BikeGarageShopWidget::GetLocalizationIfNotPurchasable(id));
    }
    sum.soft += one.soft;
    sum.hard += one.hard;
  }
  out.price = Price(sum.soft, sum.hard);
  // The conversion works on the total and not item by item.
  const GaragePrice hardOnly = store.MakePriceHardCurrencyOnly(sum);
  out.hardCurrencyPrice = Price(hardOnly.soft, hardOnly.hard);
  return out;
}

bool PayForPreviewedItems(const std::vector<std::string>& ids, size_t cannotBeBought, const Price& cost,
                          const char* what) {
  // The count belongs to the same offer as ids; a count from an older offer would let the wrong
  // list through or block a valid one.
  if (cannotBeBought > 0) {
    // Paying would hand over items that are not for sale.
    ZarnothUtils::Log::Warning(
        fmt::format("Garage: not buying, {} of the previewed {} cannot be bought", cannotBeBought, what));
    return false;
  }
  Wallet& wallet = PlayerData().wallet();
  // Too little currency opens the store's offer for this cost and returns false, so nothing is
  // granted and the caller must not equip.
  if (!wallet.CanAfford(cost)) {
    if (ShowStoreOffersPopup* popup = ShowStoreOffersPopup::Open()) popup->InitGetCurrencyOffer(cost);
    return false;
  }
  Reward reward;
  // The looked-at marks go into the equipment record, which Buy stores through the equip calls
  // that follow.
  auto& equipment = PlayerData().equipment;
  for (const std::string& id : ids) {
    reward.AddItem(id, 1);
    equipment.data.AddItemToLookedAtList(id);
  }
  wallet.BuyReward(&reward, cost, "", std::string(BikeGarageShopWidget::kSource), false, true, "");
  wallet.Save();
  wallet.Synchronize();
  return true;
}

void DropPreviewedSledPartLooks() {
  MenuBackground* bg = MenuBackground::current();
  if (!bg || !bg->visualEquipment) return;
  const ZarnNet::Glimra::UserData::Equipment::Bike& saved = PlayerData().equipment.data.currentBike();
  ZarnNet::Glimra::UserData::Equipment::Bike& shown = bg->visualEquipment->currentBike();
  // Decals and both colour channels go back to the saved ones; trail and rider previews stay. The
  // sled is not redrawn here.
  shown.overrideBikePartColor0 = saved.overrideBikePartColor0;
  shown.overrideBikePartColor1 = saved.overrideBikePartColor1;
  shown.overrideBikePartDecal = saved.overrideBikePartDecal;
}

// ---- shared rules and texts

// Advert-only gear is offered by the advert button, not sold.
bool BikeGarageShopWidget::CanBuyItem(const std::string& id) { return GarageStore().CanBuyItem(id, false); }

std::string BikeGarageShopWidget::GetLocalizedNameFromId(const std::string& id) {
  // Empty for other item types and for an id missing from its table. Trail keys get the "CSV/"
  // prefix here, while the other keys are used as they are.
  switch (GarageStore().GetItemType(id)) {
    case GarageItemType::SledDecal:
      if (const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(id)) return Tr(d->localizationKey);
      return "";
    case GarageItemType::Color:
      if (const ItemColor* c = ItemColors().GetItemColor(id)) return Tr(c->localizationKey);
      return "";
    case GarageItemType::RiderGear:
      if (const RiderGearDecal* g = RiderGears().GetRiderGearDecal(id)) return Tr(g->localizationKey);
      return "";
    case GarageItemType::Trails:
      if (const EffectHandler::BikeTrails* t = FindTrail(id)) return Tr("CSV/" + t->localizationKey());
      return "";
    default:
      return "";
  }
}

std::string BikeGarageShopWidget::GetLocalizationIfNotPurchasable(const std::string& id) {
  // head doubles as the sign that the id was found: if it stays empty, the result is empty too and
  // not a reason without a name.
  std::string head, why;
  switch (GarageStore().GetItemType(id)) {
    case GarageItemType::SledDecal:
      if (const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(id)) {
        head = "<color=yellow>" + Tr(d->localizationKey) + "</color>\n<size=80%>";
        why = d->localizationIfNotPurchasable;
      }
      break;
    case GarageItemType::Color:
      if (const ItemColor* c = ItemColors().GetItemColor(id)) {
        head = "<color=yellow>" + Tr(c->localizationKey) + "</color>\n<size=80%>";
        why = c->localizationIfNotPurchasable;
      }
      break;
    case GarageItemType::RiderGear:
      if (const RiderGearDecal* g = RiderGears().GetRiderGearDecal(id)) {
        // Rider gear gets a plain "Name: " before its reason, where the other types put the name
        // in yellow on a line above smaller text.
        head = Tr(g->localizationKey) + ": ";
        why = g->localizationIfNotPurchasable;
      }
      break;
    case GarageItemType::Trails:
      if (const EffectHandler::BikeTrails* t = FindTrail(id)) {
        head = "<color=yellow>" + Tr("CSV/" + t->localizationKey()) + "</color>\n<size=80%>";
        why = t->localizationIfNotPurchasable();
      }
      break;
    default:
      return "";
  }
  if (head.empty()) return "";
  return head + Tr(ReasonTerm(why));
}

std::string BikeGarageShopWidget::StatusLine() const {
  // Soft is taken from the mixed price and hard from the hard-only price, so the two numbers are
  // not parts of one sum. An offer of two items may read "shop items a,b soft 300 hard 5 label
  // Menus/Garage/buyItems group buy".
  std::string items;
  for (const std::string& id : equippedNotOwnedItems) items += (items.empty() ? "" : ",") + id;
  return fmt::format("shop items {} soft {} hard {} label {} group {}", items.empty() ? "none" : items, price.soft,
                     hardCurrencyPrice.hard, labelTerm_, group_);
}

// ---- the template

BikeGarageShopWidget* BikeGarageShopWidget::Make(engine::Transform& parent) {
  // The component sits on the bar and the visuals under Root, so hiding Root for an empty offer
  // leaves the widget itself active.
  engine::RectTransform* bar = widgets::Box(parent, {.name = "ShopBar", .size = {900, 150}});
  auto* w = bar->gameObject().AddComponent<BikeGarageShopWidget>();
  engine::RectTransform* root = widgets::Box(*bar, {.name = "Root", .stretch = widgets::Insets{}});
  widgets::Panel(*root, {.sprite = "popup_panel", .color = {0.06f, 0.09f, 0.16f, 0.92f}});
  w->root = &root->gameObject();
  // The groups fill the same area and would overlap, so UpdateOfferToBuyUnownedParts shows one at
  // a time.
  auto group = [root](const char* name) { return widgets::Box(*root, {.name = name, .stretch = widgets::Insets{}}); };
  engine::RectTransform* buy = group("Buy");
  engine::RectTransform* cannot = group("CannotBuy");
  engine::RectTransform* advert = group("WatchAd");
  w->buyDecalsRoot = &buy->gameObject();
  w->cannotBuyDecalsRoot = &cannot->gameObject();
  w->watchAdDecalsRoot = &advert->gameObject();
  w->buyItemsLabel = widgets::Label(
      *widgets::Box(
          *buy, {.name = "Label", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {24, 0}, .size = {420, 130}}),
      {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft, .bold = true});
  auto priceButton = [&](engine::RectTransform& at, const char* name, float x, CurrencyButton** currency) {
    engine::Button* b =
        widgets::Button(at, {.box = {.name = name, .anchor = {1, 0.5f}, .position = {x, 0}, .size = {200, 110}},
                             .panel = {.sprite = "button_primary", .raycastTarget = true}});
    *currency = CurrencyButton::Make(*engine::AsRect(b->transform()), "Price");
    return b;
  };
  w->softButton = priceButton(*buy, "BuySoftButton", -340, &w->buyDecalsSoftCurrency);
  w->hardButton = priceButton(*buy, "BuyHardButton", -120, &w->buyDecalsHardCurrency);
  // The handlers hold a plain pointer to the widget. The buttons are children of the bar that
  // carries it, so they must not be moved to a parent that outlives the bar.
  w->softButton->onClick.AddListener([w] { w->OnClickBuyRegular(); });
  w->hardButton->onClick.AddListener([w] { w->OnClickBuyHardCurreny(); });
  w->cannotBuyLabel = widgets::Label(
      *widgets::Box(
          *cannot, {.name = "Label", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {24, 0}, .size = {640, 130}}),
      {.fontSize = 26, .alignment = engine::TextAnchor::MiddleLeft});
  engine::Button* info = widgets::Button(
      *cannot, {.box = {.name = "CannotBuyInfoButton", .anchor = {1, 0.5f}, .position = {-90, 0}, .size = {120, 110}},
                .label = {.fontSize = 56, .bold = true, .text = "?"}});
  info->onClick.AddListener([w] { w->OnClickCannotBuyInfo(); });
  engine::Button* ad =
      widgets::Button(*advert,
                      {.box = {.name = "WatchAdButton", .anchor = {1, 0.5f}, .position = {-160, 0}, .size = {280, 110}},
                       .panel = {.sprite = "button_primary", .raycastTarget = true}},
                      &w->watchAdLabel);
  w->watchAd = ad->gameObject().AddComponent<WatchAdRewards>();
  w->watchAd->button = ad;
  w->watchAd->rewardType = WatchAdRewards::RewardTypes::BonusRewards;
  ad->onClick.AddListener([w] { w->OnClickWatchAd(); });
  // The one-price hard-currency offer of the template stays hidden here.
  engine::RectTransform* single = widgets::Box(*advert, {.name = "SingleOffer", .size = {10, 10}});
  w->buyDecalsSingleOfferButton = CurrencyButton::Make(*single, "SingleOfferPrice");
  single->gameObject().SetActive(false);
  // Hidden until UpdateOfferToBuyUnownedParts finds something to offer.
  w->root->SetActive(false);
  return w;
}
