/*
 * Turns a reward into a list of display items and shows one of them at a time. ItemsOf builds the
 * list from the reward without touching the widget; Initialize appends it to rewardItems in a
 * deferred callback, and UpdateWidget draws the item at showedItemIndex. OnTapped moves that index
 * and draws again. Pictures travel as art-set names and become sprites only in PictureOf. Items
 * add up over calls, so a widget that is to show a different reward needs Reset first.
 */
#include "menus/widgets/RewardsWidget.h"

#include <fmt/format.h>

#include "menus/MenuObjects.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageCatalogues.h"
#include "garage/ItemColorManager.h"
#include "garage/mods/ModItemManager.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/PlayerBuffs.h"
#include "progression/economy/StoreManager.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataServices.h"

namespace {

// Cuts spaces and tabs off both ends: " ab " has its first other character at 1 and its last at 2,
// so substr(1, 2) gives "ab". A blank id returns early, because substr would throw when started at
// npos.
std::string Trimmed(const std::string& id) {
  const size_t a = id.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const size_t b = id.find_last_not_of(" \t");
  return id.substr(a, b - a + 1);
}

// Guards the item type and colour lookups. Without catalogues AddItems treats each id as Unknown
// and colours fall back to white.
bool HasCatalogues() { return static_cast<bool>(GarageObjects::Get().catalogues); }

}  // namespace

RewardsWidget* RewardsWidget::Make(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* rt = widgets::Box(parent, {.name = name, .size = {400, 400}});
  auto* widget = rt->gameObject().AddComponent<RewardsWidget>();
  engine::RectTransform* image = widgets::Box(*rt, {.name = "ItemImage", .size = {300, 300}});
  widget->itemImage = image->gameObject().AddComponent<engine::Image>();
  widget->itemNameText =
      widgets::Label(*widgets::Box(*rt, {.name = "ItemName", .anchor = {0.5f, 0}, .size = {400, 60}}),
                     {.fontSize = 30, .raycastTarget = true});
  widget->pageCountText =
      widgets::Label(*widgets::Box(*rt, {.name = "PageCount", .anchor = {1, 1}, .size = {120, 50}}),
                     {.fontSize = 26, .alignment = engine::TextAnchor::UpperLeft, .raycastTarget = true});
  engine::RectTransform* spinner = widgets::Box(*rt, {.name = "LoadingSpinner", .size = {80, 80}});
  widget->loadingSpinner = &spinner->gameObject();
  // itemImage is still null while AddComponent runs, so an Awake called from there skips the
  // loading look; this call puts it on once the parts exist.
  if (!widget->hasLoadedOnce) widget->SetLoading(true);
  return widget;
}

void RewardsWidget::Awake() {
  if (!hasLoadedOnce && itemImage) SetLoading(true);
}

void RewardsWidget::OnDestroy() {
  rewardItems.clear();
  showedItemIndex = 0;
}

// Appends the items of one reward, while colour ids go to a separate list because ItemsOf can
// decide on a bundle only when it has them all. A "rwd" key recurses with openKeys false, so the
// depth stops at one level and a table that names itself can't loop.
void RewardsWidget::AddItems(const Reward& reward, bool openKeys, std::vector<RewardItem>& items,
                             std::vector<std::string>& colors) {
  const std::string battlePassXp = [] {
    const auto& name = UserDataServices::Get().battlePassExperienceName;
    return name ? name() : std::string();
  }();
  // The count shows only in the battle pass experience title. For other kinds an id makes one
  // item, whatever its count.
  for (const auto& [id, count] : reward.itemRewards) {
    // A table reward's items, not its currencies, and no key inside opened again.
    if (id.rfind("rwd", 0) == 0) {
      if (!openKeys) continue;
      if (auto info = CSVRewardManager::GetCsvReward(id))
        if (auto inner = info->GetReward()) AddItems(*inner, false, items, colors);
      // A key that isn't found, or has no reward, ends here too and adds nothing, rather than
      // going on to the type lookup.
      continue;
    }
    const GarageItemType kind = HasCatalogues() ? StoreManager::GetItemType(id) : GarageItemType::Unknown;
    switch (kind) {
      case GarageItemType::Unknown:
        // The name is empty when no service supplies it; the first test keeps that from matching
        // an id.
        if (!battlePassXp.empty() && id == battlePassXp) {
          RewardItem item;
          item.title = fmt::format("<sprite name=battlepass_xp> {}", count);
          item.sprite = battlePassXpImage;
          items.push_back(item);
        } else if (id == PlayerBuffs::xpBoost50ItemId || id == PlayerBuffs::xpBoost100ItemId) {
          // A battle pass experience boost reads as its rate, as the store's offers say it.
          RewardItem item;
          // The title gives the whole rate, not the extra: the 50 boost reads 150%, the other one
          // 200%.
          item.title = fmt::format("{}% <sprite name=battlepass_xp>", id == PlayerBuffs::xpBoost50ItemId ? 150 : 200);
          item.sprite = xpBoostImage;
          items.push_back(item);
        }
        break;
      case GarageItemType::SledPart:
        // A part the upgrades don't know is left out without an item.
        if (BikePart* part = BikeUpgrades().GetBikePart(Trimmed(id))) {
          RewardItem item;
          item.title = part->localizedRarity() + " " + part->localizedName();
          item.sprite = partIconImage;
          item.part = part->id;
          item.useNativeSize = false;
          items.push_back(item);
        }
        break;
      case GarageItemType::SledDecal:
      case GarageItemType::RiderGear: {
        RewardItem item;
        item.title = StoreManager::GetItemNameLocalized(id);
        item.sprite = kind == GarageItemType::SledDecal ? decalIconImage : gearIconImage;
        item.useNativeSize = false;
        items.push_back(item);
        break;
      }
      // Only collected here; ItemsOf makes the items after the whole reward has been read.
      case GarageItemType::Color:
        colors.push_back(Trimmed(id));
        break;
      case GarageItemType::Trails:
      case GarageItemType::ProfileFrame: {
        RewardItem item;
        item.title = StoreManager::GetItemNameLocalized(id);
        item.sprite = partIconImage;
        item.type = kind == GarageItemType::ProfileFrame ? RewardItem::Type::Frame : RewardItem::Type::Regular;
        // Only the frame keeps its picture's own size; a trail uses the generic part icon and is
        // fitted.
        item.useNativeSize = kind == GarageItemType::ProfileFrame;
        items.push_back(item);
        break;
      }
      case GarageItemType::ModChest: {
        RewardItem item;
        // Any id other than the two named chests gets the common chest picture.
        item.sprite = id == "rare_chest"        ? modChestImages[1]
                      : id == "legendary_chest" ? modChestImages[2]
                                                : modChestImages[0];
        item.title = ModItems().GetLocalizedChestNameWithColor(id);
        items.push_back(item);
        break;
      }
      // These kinds add nothing to the preview. Naming them instead of using a default lets a
      // compiler warn when a new kind has no case.
      case GarageItemType::Bike:
      case GarageItemType::SledUpgrade:
        break;
    }
  }
}

std::vector<RewardsWidget::RewardItem> RewardsWidget::ItemsOf(const Reward& reward, bool battlePassReward) {
  (void)battlePassReward;
  std::vector<RewardItem> items;
  // Adds one item for a positive amount and none for zero or less. The arguments are worked out
  // before that test, so the picture choices below must give a valid index for every amount; zero
  // or a negative one picks index 0.
  auto currency = [&](int32_t amount, std::string sprite, std::string title) {
    if (amount <= 0) return;
    RewardItem item;
    item.sprite = std::move(sprite);
    item.title = std::move(title);
    items.push_back(item);
  };
  const int32_t hard = reward.hard, soft = reward.soft, mod = reward.modCoin;
  // The limits are exclusive: 79 gets the second picture, 80 the third, and 200 or more the last.
  currency(hard,
           hardCurrencyImages[hard < 35    ? 0
                              : hard < 80  ? 1
                              : hard < 200 ? 2
                                           : 3],
           reward.ToStringWithSpritesHard());
  currency(soft,
           softCurrencyImages[soft < 200    ? 0
                              : soft < 500  ? 1
                              : soft < 1000 ? 2
                                            : 3],
           reward.ToStringWithSpritesSoft());
  currency(reward.xp, xpImage, reward.ToStringWithSpritesXp());
  currency(reward.rewind, rewindImage, reward.ToStringWithSpritesRewind());
  currency(reward.nitro, nitroImage, reward.ToStringWithSpritesNitro());
  // Three pictures here: 49 gets the first, 50 the second, 100 the third.
  currency(mod, modCoinImages[mod < 50 ? 0 : mod < 100 ? 1 : 2], reward.ToStringWithSpritesModCoin());
  std::vector<std::string> colors;
  AddItems(reward, true, items, colors);
  // Colours come last: three or four as one bundle, any other count one by one.
  auto colorOf = [](const std::string& id) {
    const ItemColor* c = HasCatalogues() ? ItemColors().GetItemColor(id) : nullptr;
    return c ? c->color : engine::Color::white();
  };
  // The count includes colours from an opened table, so two direct ones and one from a key make a
  // bundle of three.
  if (colors.size() == 3 || colors.size() == 4) {
    RewardItem bundle;
    bundle.sprite = itemColorBaseImage;
    // A new item starts with one white entry. Left in, it would be colors[0], and UpdateWidget
    // would tint the swatch white instead of the first colour.
    bundle.colors.clear();
    for (const std::string& id : colors) bundle.colors.push_back(colorOf(id));
    bundle.type = colors.size() == 3 ? RewardItem::Type::TrippleColorBundle : RewardItem::Type::QuadrupleColorBundle;
    items.push_back(bundle);
  } else {
    for (const std::string& id : colors) {
      RewardItem item;
      const ItemColor* c = HasCatalogues() ? ItemColors().GetItemColor(id) : nullptr;
      // A colour without a catalogue entry uses its id as the translation key.
      item.title = LocalizationManager::GetTranslation(c ? c->localizationKey : id);
      item.sprite = itemColorBaseImage;
      item.colors = {colorOf(id)};
      item.colorSprites = {itemColorMaskImage};
      item.type = RewardItem::Type::Color;
      items.push_back(item);
    }
  }
  return items;
}

Tessolt::Promise<> RewardsWidget::Initialize(const Reward* reward, ThroughMode mode, bool stats) {
  // The number is taken before the null test, so a call without a reward also overtakes an earlier
  // one still waiting.
  const int64_t id = ++Menus().rewardsInitializeId;
  initializeId_ = id;
  throughMode = mode;
  showStats = stats;
  // The callbacks run later, when the widget may be gone; they go through this handle and stop if
  // it gives null.
  engine::Handle<engine::Component> self(this);
  if (!reward) {
    return Tessolt::PromiseFactory::StartNew(self, [self] {
      if (auto* w = static_cast<RewardsWidget*>(self.Get())) w->SetEmpty();
    });
  }
  std::vector<RewardItem> items = ItemsOf(*reward, isBattlePassReward);
  // One part or fitted item turns native size off for the whole widget, since UpdateWidget copies
  // this flag onto whichever item it shows.
  for (const RewardItem& item : items)
    if (!item.part.empty() || !item.useNativeSize) useNativeSizeForImages = false;
  // The items are made on the next frame; a newer call by then wins.
  return Tessolt::PromiseFactory::StartNew(self, [self, id, items] {
    auto* w = static_cast<RewardsWidget*>(self.Get());
    if (!w || w->initializeId_ != id) return;
    // Appended, not replaced: items from earlier calls that have already arrived stay in front.
    w->rewardItems.insert(w->rewardItems.end(), items.begin(), items.end());
    if (!w->rewardItems.empty()) w->UpdateWidget();
  });
}

// The listener is what StartNew is given here, not the widget, so the widget needs its own handle
// check. Unlike Initialize, this takes no number and so doesn't overtake a waiting call, and it
// also activates the widget's object.
Tessolt::Promise<> RewardsWidget::InitializeFreebie(const engine::Handle<engine::Component>& listener,
                                                    ThroughMode mode) {
  throughMode = mode;
  engine::Handle<engine::Component> self(this);
  return Tessolt::PromiseFactory::StartNew(listener, [self] {
    auto* w = static_cast<RewardsWidget*>(self.Get());
    if (!w) return;
    RewardItem item;
    item.sprite = freebieImage;
    w->rewardItems.push_back(std::move(item));
    w->UpdateWidget();
    w->gameObject().SetActive(true);
  });
}

// Keeps the OnThrough callback, so the owner needn't set it again. hasLoadedOnce stays set as
// well, which is why the loading look is turned on here directly.
void RewardsWidget::Reset() {
  rewardItems.clear();
  showedItemIndex = 0;
  showStats = false;
  throughMode = ThroughMode::Cycle;
  SetLoading(true);
}

// Tries whole names for the framework sprites first, then names and prefixes for the icons. The
// amount steps share an icon: "reward_hard_1" and "reward_hard_4" both give "currency hard". The
// empty, void and colour mask names match nothing and give null.
engine::SpriteRef RewardsWidget::PictureOf(const std::string& artName) {
  auto starts = [&](const char* prefix) { return artName.rfind(prefix, 0) == 0; };
  // A colour is a light chip its tint turns into the colour; a decal shows on a sled, gear on a helmet.
  if (artName == itemColorBaseImage) return widgets::FrameworkSprite("popup_panel");
  if (artName == decalIconImage) return widgets::FrameworkSprite("topbar_garage");
  if (artName == gearIconImage) return widgets::FrameworkSprite("topbar_rider");
  const char* icon = starts("reward_hard_")         ? "currency hard"
                     : starts("reward_soft_")       ? "currency soft"
                     : starts("reward_modcoin_")    ? "mod_coin"
                     : artName == xpImage           ? "xp"
                     : artName == battlePassXpImage ? "battlepass_xp"
                     : artName == xpBoostImage      ? "battlepass_xp"
                     : artName == rewindImage       ? "rewind"
                     : artName == nitroImage        ? "nitro"
                     : artName == partIconImage     ? "bolt"
                     : artName == freebieImage      ? "ticket_white"
                     : starts("reward_chest_")      ? "mod_coin"
                                                    : nullptr;
  const engine::SpriteAtlasRef& atlas = widgets::Icons();
  return icon && atlas ? atlas->GetSprite(icon) : nullptr;
}

void RewardsWidget::SetEmpty() {
  // The name is recorded though no picture is drawn, so the empty look can be told from an item
  // without a sprite, which records voidImage.
  shownSprite = emptyImage;
  if (itemImage) itemImage->sprite = nullptr;
  if (itemNameText) itemNameText->SetText("");
  if (pageCountText) pageCountText->SetText("");
}

void RewardsWidget::SetLoading(bool loading) {
  isLoading = loading;
  if (itemImage) itemImage->gameObject().SetActive(!loading);
  if (loadingSpinner) loadingSpinner->SetActive(loading);
  // The counter is only hidden here. UpdateWidget shows it again, as that depends on the number of
  // items.
  if (loading && pageCountText) pageCountText->gameObject().SetActive(false);
}

// With no items it returns before SetLoading(false), so a loading widget keeps its spinner.
void RewardsWidget::UpdateWidget() {
  if (rewardItems.empty()) return;
  hasLoadedOnce = true;
  SetLoading(false);
  // The index must lie within the list; OnTapped wraps it before calling here. The item is a
  // reference, so the size flag written below stays in rewardItems.
  RewardItem& item = rewardItems[static_cast<size_t>(showedItemIndex)];
  item.useNativeSize = useNativeSizeForImages;
  if (itemNameText) itemNameText->SetText(item.title);
  shownSprite = item.sprite.empty() ? voidImage : item.sprite;
  if (itemImage) {
    itemImage->sprite = PictureOf(shownSprite);
    itemImage->preserveAspect = true;
  }
  // A colour shows as a swatch of itself; other pictures keep their own colours.
  const bool swatch = item.type == RewardItem::Type::Color || item.type == RewardItem::Type::TrippleColorBundle ||
                      item.type == RewardItem::Type::QuadrupleColorBundle;
  // A regular item's colour is white unless set, so moving on from a red swatch to a plain picture
  // also clears the red tint. Bundles show their first colour.
  if (itemImage && !item.colors.empty())
    itemImage->color = item.type == RewardItem::Type::Regular || swatch ? item.colors[0] : engine::Color::white();
  if (pageCountText) {
    // A single item needs no counter. The text is set either way, counting from one.
    pageCountText->gameObject().SetActive(rewardItems.size() >= 2);
    pageCountText->SetText(fmt::format("{}/{}", showedItemIndex + 1, rewardItems.size()));
  }
}

// With three items and index 2, a tap makes it 3. Cycle goes back to 0 and redraws; Through
// returns to 2, leaves the last item on view and calls the owner, again on each further tap.
void RewardsWidget::OnTapped() {
  ++showedItemIndex;
  if (showedItemIndex >= static_cast<int32_t>(rewardItems.size())) {
    if (throughMode == ThroughMode::Through) {
      showedItemIndex = static_cast<int32_t>(rewardItems.size()) - 1;
      if (onTappedThrough_) onTappedThrough_();
      return;
    }
    showedItemIndex = 0;
  }
  UpdateWidget();
}
