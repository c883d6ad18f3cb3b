/*
 * Presents a reward or a plain picture with a name, and lets the player equip it on the spot. The
 * Init methods set the visuals and store what can be equipped in equipReward; UpdateEquipButton
 * then asks CanEquip whether the button appears. A click walks through the same stored reward,
 * changes the player's equipment, saves it and refreshes the model in the menu background. Drawing
 * the reward itself is left to the showReward hook.
 */
#include "menus/widgets/DisplayItemWidget.h"

#include <algorithm>
#include <memory>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/RiderGearManager.h"
#include "garage/SledEquipment.h"
#include "menus/offers/StoreOfferMainMenu.h"
#include "progression/economy/StoreManager.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/PopupLayout.h"
#include "menuscene/MenuBackground.h"
#include "ui/widgets/UITweening.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

namespace L = PopupLayout;
using ItemType = StoreManager::ItemType;

Reward ItemReward(const std::string& itemId) {
  Reward r;
  r.itemRewards = {{itemId, 1}};
  return r;
}

// Does nothing when the owner has turned menu updates off or no menu background exists.
void RefreshPreview(bool shouldUpdate) {
  if (!shouldUpdate) return;
  if (MenuBackground* background = MenuBackground::current()) background->UpdateEquipment(true);
}

}  // namespace

void DisplayItemWidget::Awake() {
  if (image) image->gameObject().SetActive(false);
}

DisplayItemWidget* DisplayItemWidget::Build(engine::Transform& parent) {
  // The component is added to the parent itself rather than to a child, so the parent's object is
  // the widget and the parts below are its direct children.
  auto* widget = parent.gameObject().AddComponent<DisplayItemWidget>();
  widget->contentParent = &parent;
  engine::RectTransform* rays = widgets::Box(parent, {.name = "ShineRays", .position = {0, 40}, .size = {260, 260}});
  // A warm light behind the item, clear at its edge.
  auto* light = rays->gameObject().AddComponent<engine::Image>();
  light->sprite = widgets::FrameworkSprite("glow");
  light->color = {1, 0.95f, 0.6f, 0.6f};
  light->raycastTarget = false;
  widget->shineRays = &rays->gameObject();
  engine::RectTransform* inner =
      widgets::Box(parent, {.name = "RewardsWidget", .position = {0, 40}, .size = {220, 220}});
  widget->rewardsWidget = &inner->gameObject();
  engine::RectTransform* picture = widgets::Box(parent, {.name = "Image", .position = {0, 40}, .size = {220, 220}});
  widget->image = picture->gameObject().AddComponent<engine::Image>();
  widget->nameLabel =
      widgets::Label(*widgets::Box(parent, {.name = "NameLabel", .position = {0, -100}, .size = {300, 50}}),
                     {.fontSize = 28, .bold = true});
  widget->equipButton = L::Button(parent, {.name = "EquipButton", .position = {0, -160}, .size = {240, 70}},
                                  LocalizationManager::GetTranslation(kEquipTerm), &widget->equipButtonText);
  widget->equippedText = widgets::Label(
      *widgets::Box(parent, {.name = "EquippedText", .position = {0, -160}, .size = {240, 70}}), {.fontSize = 28});
  DisplayItemWidget* w = widget;
  // The listener holds a plain pointer. That works because the button sits below the widget's own
  // object and is destroyed along with it.
  widget->equipButton->onClick.AddListener([w] { w->OnClickEquip(); });
  return widget;
}

void DisplayItemWidget::Show(const Reward& shown, const std::string& name) {
  // InitImage hides this object, so it is switched on again before a reward is drawn. Without a
  // showReward hook only the name changes.
  if (rewardsWidget) rewardsWidget->SetActive(true);
  if (showReward) showReward(shown);
  if (nameLabel) nameLabel->SetText(name);
}

void DisplayItemWidget::InitOther(const std::string& itemId) {
  const Reward item = ItemReward(itemId);
  Show(item, StoreManager::GetItemNameAndPrefixLocalized(itemId));
  // Stored before UpdateEquipButton, which decides from equipReward and would otherwise judge the
  // previous item.
  equipReward = item;
  UpdateEquipButton();
}

void DisplayItemWidget::InitBikePart(const std::string& bikePartKey) {
  // An unknown key leaves the widget exactly as it was.
  if (BikeUpgrades().GetBikePart(bikePartKey)) InitOther(bikePartKey);
}

void DisplayItemWidget::InitSoftCurrency(int32_t amount) {
  // The constructor's arguments are positional: soft currency first, hard second, experience
  // third. An amount of 500 here gives soft = 500, which CanEquip refuses, so the button is hidden
  // and the claim wording is used.
  const Reward r(amount, 0, 0, 0, 0, 0);
  Show(r, r.ToStringWithSpritesSoft());
  equipReward = r;
  UpdateEquipButton();
}

void DisplayItemWidget::InitHardCurrency(int32_t amount) {
  const Reward r(0, amount, 0, 0, 0, 0);
  Show(r, r.ToStringWithSpritesHard());
  equipReward = r;
  UpdateEquipButton();
}

void DisplayItemWidget::InitExperience(int32_t amount) {
  const Reward r(0, 0, amount, 0, 0, 0);
  Show(r, r.ToStringWithSpritesXp());
  // Plain experience brings no item rewards, and the empty list is what makes CanEquip refuse it.
  equipReward = r;
  UpdateEquipButton();
}

void DisplayItemWidget::InitBattlePassExperience(int32_t amount) {
  Reward r;
  const auto& name = UserDataServices::Get().battlePassExperienceName;
  // Battle pass experience travels as an item whose count is the amount. The name comes from a
  // replaceable function, with a fixed fallback when none is set.
  r.itemRewards = {{name ? name() : std::string("battlepass_xp"), amount}};
  Show(r, Reward::ToStringWithSpritesBattlePassExp(amount));
  // Cleared although the reward has an item entry, so that a click has nothing to equip.
  equipReward.reset();
  UpdateEquipButton();
}

void DisplayItemWidget::InitImage(const engine::TextureRef& texture, const std::string& name, float paddingWidth,
                                  float paddingHeight, const std::string& itemId) {
  if (rewardsWidget) rewardsWidget->SetActive(false);
  if (shineRays) shineRays->SetActive(false);
  if (nameLabel) nameLabel->SetText(name);
  // An item id makes the pictured item the one OnClickEquip will put on.
  if (!itemId.empty()) equipReward = ItemReward(itemId);
  if (!image) return;
  image->gameObject().SetActive(true);
  if (texture) {
    // The whole texture, its pivot in the centre.
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    sprite->texture = texture;
    // The rectangle covers the texture in pixels: one of 256 x 128 gives {0, 0, 256, 128}.
    sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    image->sprite = sprite;
  } else {
    // Without a texture the sprite is cleared, so a picture from an earlier call does not linger.
    image->sprite = nullptr;
  }
  // Fitted to the parent, keeping the picture's shape, less the paddings.
  StoreOfferMainMenu::SizeToParent(*image, true, StoreOfferMainMenu::SizeToParentStyle::Default, paddingWidth,
                                   paddingHeight);
}

void DisplayItemWidget::UpdateEquipButton() {
  // One decision drives the button and both texts, so they cannot disagree: equip and equipped for
  // wearable items, claim and claimed for the rest.
  const bool equippable = CanEquip(equipReward);
  if (equipButton) equipButton->gameObject().SetActive(equippable);
  if (equipButtonText)
    equipButtonText->SetText(LocalizationManager::GetTranslation(equippable ? kEquipTerm : kClaimTerm));
  if (equippedText)
    equippedText->SetText(LocalizationManager::GetTranslation(equippable ? kEquippedTerm : kClaimedTerm));
}

bool DisplayItemWidget::CanEquip(const std::optional<Reward>& reward) {
  // Currency rules the whole reward out, even when it also holds items, and so does an empty item
  // list.
  if (!reward || reward->soft > 0 || reward->hard > 0 || reward->itemRewards.empty()) return false;
  auto& equipment = PlayerData().equipment.data;
  // Every item must pass; a single unknown id or a type without a case here, a bike included,
  // refuses the whole reward.
  for (const auto& [id, count] : reward->itemRewards) {
    switch (StoreManager::GetItemType(id)) {
      case ItemType::SledPart:
        if (!BikeUpgrades().GetBikePart(id)) return false;
        break;
      case ItemType::SledDecal: {
        const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(id);
        // A decal is painted onto a fitted part, so the current bike must have a part of the
        // decal's type.
        if (!decal || !BikeTools::GetPart(equipment.currentBike(), decal->type)) return false;
        break;
      }
      case ItemType::RiderGear:
        if (!RiderGears().GetRiderGearDecal(id)) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

void DisplayItemWidget::OnClickEquip() {
  // Hidden before anything else, so a second click cannot repeat the equip. The action then runs
  // even when there is nothing to equip, and before equipReward is read, so a change it makes to
  // the reward takes effect below.
  if (equipButton) equipButton->gameObject().SetActive(false);
  if (onClickEquipAction) onClickEquipAction();
  if (!equipReward) return;
  UserDataManager& data = PlayerData();
  auto& equipment = data.equipment.data;
  for (const auto& [id, count] : equipReward->itemRewards) {
    if (id.empty()) {
      engine::Log::Error("Reward \"" + equipReward->ToString() + "\" contains an item with id = NULL");
      // Only the nameless entry is skipped; the remaining items are still equipped.
      continue;
    }
    switch (StoreManager::GetItemType(id)) {
      case ItemType::SledPart: {
        Audio::PlaySound(kEquipSound);
        const BikePart* part = BikeUpgrades().GetBikePart(id);
        if (!part) {
          engine::Log::Error("Could not find BikePart with id \"" + id + "\"");
          break;
        }
        // The part goes onto the bike of its own tier, which need not be the one currently ridden.
        BikeTools::TryEquipBikePart(equipment.GetBike(part->tier), *part);
        data.equipment.Save();
        if (MenuBackground* background = MenuBackground::current()) {
          background->EquipBikePart(*part);
          if (shouldUpdateMenuOnEquip) background->UpdateBikeGraphics();
        }
        break;
      }
      case ItemType::SledDecal: {
        const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(id);
        if (!decal) {
          engine::Log::Error("Could not find BikePart decal with id \"" + id + "\"");
          break;
        }
        // The decal overrides the look of the part now fitted on the current bike. Without such a
        // part nothing is changed or saved.
        if (const BikePart* part = BikeTools::GetPart(equipment.currentBike(), decal->type)) {
          BikeTools::SetOverrideBikePartDecalId(equipment.currentBike(), part->id, decal->id, -1);
          data.equipment.Save();
          RefreshPreview(shouldUpdateMenuOnEquip);
        }
        break;
      }
      case ItemType::RiderGear: {
        const RiderGearDecal* decal = RiderGears().GetRiderGearDecal(id);
        if (!decal) {
          engine::Log::Error("Could not find RiderGear decal with id \"" + id + "\"");
          break;
        }
        // Rider gear belongs to the rider, not to a bike, so it is stored by gear type and stays
        // on whichever bike is ridden.
        RiderTools::SetRiderGearDecal(equipment.rider, decal->type, *decal);
        data.equipment.Save();
        RefreshPreview(shouldUpdateMenuOnEquip);
        break;
      }
      case ItemType::Bike: {
        // The tier is the number after the first five characters, so a longer id is needed for any
        // digits to exist. Bikes the wallet does not own are not equipped.
        if (data.wallet().OwnsItem(id) && id.size() > 5) {
          try {
            size_t used = 0;
            const int tier = std::stoi(id.substr(5), &used);
            // The digits must reach the end of the id. For a tail of "12" two characters are used
            // and the tier is 12; for "12a" stoi also reads 12, but two used out of three rejects
            // it. A tail without a leading number, or one too large for an int, throws and is
            // ignored.
            if (used == id.size() - 5) {
              equipment.storedEquippedBikeTier = tier;
              equipment.bikeTier = tier;
              data.equipment.Save();
            }
          } catch (const std::exception&) {}
        }
        // Runs even when the tier was not changed, so the preview is redrawn from the stored
        // equipment either way.
        RefreshPreview(shouldUpdateMenuOnEquip);
        break;
      }
      default:
        break;
    }
  }
}

void DisplayItemWidget::PlayAnimation(float addDelayOffset) {
  if (!tweenAnimation) return;
  // The offset is added to the tween's own delay instead of replacing it, and before the start so
  // that this run uses it: a delay of 0.2 with an offset of 0.3 gives 0.5.
  tweenAnimation->sequenceDelay += addDelayOffset;
  tweenAnimation->StartSequence();
}
