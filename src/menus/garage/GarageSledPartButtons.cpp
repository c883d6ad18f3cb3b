/*
 * Runs two rows of garage part toggles, each with a whole-sled toggle, and makes a row behave as a
 * single choice. In the first row a press reaches OnTogglePart, OnToggleFullSet or OnToggleMods,
 * which raise the row's event, move the shop camera and then set the toggles silently so that no
 * listener runs again. In the second row the steps depend on isBikeCarousel, under which nothing
 * stays selected. Progress bars, upgrade dots and delivery marks are worked out from the player's
 * equipment, wallet and deliveries when a refresh is called, and do not follow later changes by
 * themselves.
 */
#include "menus/garage/GarageSledPartButtons.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "menus/garage/BikeProgressionIcons.h"
#include "menus/garage/GarageSledModsToggleButton.h"
#include "menus/garage/GarageRowParts.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuBackground.h"
#include "ui/UIServices.h"
#include "ui/widgets/MultiToggle.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Deliveries.h"

namespace UD = ZarnNet::Glimra::UserData;

namespace {

void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

ShopCameraManager* Cameras() {
  MenuBackground* background = MenuBackground::current();
  return background ? background->shopCameraManager.Get() : nullptr;
}

void PlayToggleSound() {
  // The sled list's row is heard; the garage's is not.
  if (auto& play = UIServices::Get().playSound) play("UI_interaction_general");
}

// A toggle "<name>" with a panel that brightens while on, its label the term.
MultiToggle* MakeToggle(engine::Transform& parent, const std::string& name, const std::string& term, float x) {
  // Bright when on, yet dark enough for the white label.
  const garageparts::TintToggle made =
      garageparts::MakeTintToggle(parent, name, {x, 0}, {150, 110}, {0.55f, 0.6f, 0.7f, 1}, {0.25f, 0.6f, 1, 1});
  engine::RectTransform* box = made.box;
  MultiToggle* toggle = made.toggle;
  widgets::Label(*widgets::Box(*box, {.name = "Label", .position = {0, 12}, .size = {140, 50}}),
                 {.fontSize = 24, .bold = true, .term = term.c_str()});
  return toggle;
}

// The same name builds the object name, the Menus/Garage/ term and, in the second row, the key
// OnTogglePart looks up; a type without a key takes Bar.
std::string TypeName(BikePartType type) { return BikePartTypeTools::GetLocalizationKey(type).value_or("Bar"); }

}  // namespace

// --- GarageSledPartToggleButton ---

void GarageSledPartToggleButton::Awake() {
  // Make sets multiToggle only after adding the component, so a toggle on the same object is
  // looked for here.
  if (!multiToggle) multiToggle = GetComponent<MultiToggle>();
  if (!multiToggle) return;
  multiToggle->onValueChanged.AddListener([this](bool on) {
    if (on && onToggledOn.listenerCount() > 0) onToggledOn.Invoke(type);
    RefreshUpgradeMarks();
  });
}

int32_t GarageSledPartToggleButton::MarkedTier() {
  if (MenuBackground* background = MenuBackground::current()) return background->viewedBikeTier;
  return PlayerData().equipment.data.bikeTier;
}

// Spreads the rarity index over three steps: 0 gives 0, 1 gives about 0.33, 2 about 0.67 and 3
// gives 1. A missing part counts as 0.
float GarageSledPartToggleButton::RarityToProgress(const BikePart* part) {
  return part ? static_cast<float>(static_cast<int32_t>(part->rarity)) / 3.0f : 0.0f;
}

// rarity is the one to be bought, not the one fitted. Either currency is enough on its own: with a
// cost of 10 hard or 500 soft, a wallet of 3 hard and 600 soft passes. It only answers and changes
// nothing.
bool GarageSledPartToggleButton::RefreshUpgradeAvailable(int32_t tier, BikePartRarity rarity, BikePartType type) {
  const BikeUpgradeCost cost = UpgradeCosts().GetCost(tier, type, rarity, true);
  const Wallet& wallet = PlayerData().wallet();
  return wallet.hardAmount() >= cost.hard || wallet.softAmount() >= cost.soft;
}

void GarageSledPartToggleButton::RefreshUpgradeMarks() {
  // A refresh can arrive while the button is being torn down; it stops before touching any widget.
  if (IsDestroyed() || gameObject().IsDestroyed()) return;
  const int32_t tier = MarkedTier();
  upgradable_ = BikeUpgrades().IsPartUpgradable(type, tier);
  Show(upgradebGroup, upgradable_);
  if (!upgradable_) {
    // A dot left over from another tier would offer an upgrade that does not exist.
    dot_ = false;
    Show(canUpgradeNotification, false);
    return;
  }
  UD::Equipment& equipment = PlayerData().equipment.data;
  const BikePart* part = BikeTools::GetPart(equipment.GetBike(tier), type);
  progress_ = RarityToProgress(part);
  if (upgradeBarFill) {
    upgradeBarFill->fillAmount = progress_;
    upgradeBarFill->color = progress_ >= 1.0f ? upgradeBarUpgradeBarComplete : upgradeBarUpgradeBarInProgress;
  }
  const BikePartRarity rarity = part ? part->rarity : BikePartRarity::Common;
  // The comparison with the maximum comes first and ends the evaluation, so no cost is asked for a
  // rarity past the last one.
  dot_ = rarity < BikePartRarityTools::maxRarity &&
         RefreshUpgradeAvailable(tier, static_cast<BikePartRarity>(static_cast<int32_t>(rarity) + 1), type);
  Show(canUpgradeNotification, dot_);
}

// --- GarageSledPartButtons ---

void GarageSledPartButtons::Start() { Subscribe(); }

// Can be called more than once: the flag lets the listeners in a single time, since a second set
// would handle each press twice. The toggles must be in place before the first call, as those
// added later get no listener.
void GarageSledPartButtons::Subscribe() {
  if (subscribed_) return;
  subscribed_ = true;
  if (fullSetButton)
    fullSetButton->onValueChanged.AddListener([this](bool on) {
      if (on) OnToggleFullSet();
    });
  // One path or the other, not both, or a single press on Mods would run OnToggleMods twice.
  if (modsToggleButton)
    modsToggleButton->onToggledOn.AddListener([this] { OnToggleMods(); });
  else if (modsButton)
    modsButton->onValueChanged.AddListener([this](bool on) {
      if (on) OnToggleMods();
    });
  for (GarageSledPartToggleButton* button : bikePartToggleButtons)
    button->onToggledOn.AddListener([this](BikePartType type) { OnTogglePart(type); });
}

// Bar is also the answer when the full set or Mods is selected, so ask IsFullSetSelected and
// IsModsSelected first.
BikePartType GarageSledPartButtons::GetSelectedPart() const {
  for (const GarageSledPartToggleButton* button : bikePartToggleButtons)
    if (button->multiToggle && button->multiToggle->isOn()) return button->type;
  return BikePartType::Bar;
}

bool GarageSledPartButtons::IsFullSetSelected() const { return fullSetButton && fullSetButton->isOn(); }
bool GarageSledPartButtons::IsModsSelected() const { return modsButton && modsButton->isOn(); }

void GarageSledPartButtons::RefreshUpgradeMarks() {
  for (GarageSledPartToggleButton* button : bikePartToggleButtons) button->RefreshUpgradeMarks();
}

// The event goes out before the toggles are settled, so a listener should rely on the type it is
// given rather than on GetSelectedPart. Going through all the part buttons also redraws their
// marks for the tier viewed now.
void GarageSledPartButtons::OnTogglePart(BikePartType type) {
  onToggleBikePart.Invoke(type);
  if (ShopCameraManager* cameras = Cameras()) cameras->ShowBikePart(type, false);
  for (GarageSledPartToggleButton* button : bikePartToggleButtons) {
    if (button->multiToggle) button->multiToggle->SetIsOnWithoutNotify(button->type == type);
    button->RefreshUpgradeMarks();
  }
  if (fullSetButton) fullSetButton->SetIsOnWithoutNotify(false);
  if (modsButton) modsButton->SetIsOnWithoutNotify(false);
}

// Switches the other toggles off by hand as well as through the toggle group, which covers a call
// that did not come from a press.
void GarageSledPartButtons::OnToggleFullSet() {
  onToggleFullSet.Invoke();
  if (ShopCameraManager* cameras = Cameras()) cameras->ShowFullView();
  for (GarageSledPartToggleButton* button : bikePartToggleButtons)
    if (button->multiToggle) button->multiToggle->SetIsOnWithoutNotify(false);
  if (modsButton) modsButton->SetIsOnWithoutNotify(false);
  if (fullSetButton) fullSetButton->SetIsOnWithoutNotify(true);
}

void GarageSledPartButtons::OnToggleMods() {
  onToggleMods.Invoke();
  if (ShopCameraManager* cameras = Cameras()) cameras->ShowFullView();
  for (GarageSledPartToggleButton* button : bikePartToggleButtons)
    if (button->multiToggle) button->multiToggle->SetIsOnWithoutNotify(false);
  if (modsButton) modsButton->SetIsOnWithoutNotify(true);
  if (fullSetButton) fullSetButton->SetIsOnWithoutNotify(false);
}

std::vector<std::string> GarageSledPartButtons::StatusLines() {
  // The one shown, else the screen's hidden one (a deck may hide it while its values still hold).
  const GarageSledPartButtons* row = engine::FindObjectOfType<GarageSledPartButtons>();
  if (!row) row = engine::FindObjectOfType<GarageSledPartButtons>(true);
  if (!row) return {"parts none"};
  std::vector<std::string> lines;
  for (const GarageSledPartToggleButton* b : row->bikePartToggleButtons) {
    // Two decimals with trailing zeros cut: 0.67 stays, 1.00 becomes 1 and 0.00 becomes 0. The
    // point in the text stops the loop, so zeros before it are not eaten.
    std::string progress = fmt::format("{:.2f}", b->progress());
    while (progress.back() == '0') progress.pop_back();
    if (progress.back() == '.') progress.pop_back();
    lines.push_back(fmt::format("part {} upgradable {} progress {} dot {}", TypeName(b->type),
                                b->upgradable() ? "yes" : "no", progress, b->dotShown() ? "yes" : "no"));
  }
  return lines;
}

GarageSledPartButtons* GarageSledPartButtons::Make(engine::Transform& parent) {
  engine::RectTransform* row = widgets::Box(parent, {.name = "SledPartButtons", .size = {1500, 120}});
  auto* buttons = row->gameObject().AddComponent<GarageSledPartButtons>();
  // One view at a time; pressing the one shown keeps it.
  auto* group = row->gameObject().AddComponent<engine::ToggleGroup>();
  // Centres are 165 apart for toggles 150 wide, leaving 15 between them. After the loop x is the
  // next empty slot, so the full set follows the last part and Mods sits one slot further.
  float x = -660;
  for (BikePartType type : kOrder) {
    const std::string name = TypeName(type);
    MultiToggle* toggle = MakeToggle(*row, "PartToggle_" + name, "Menus/Garage/" + name, x);
    // Must come before the local group declared below, which hides the toggle group for the rest
    // of the loop body.
    toggle->SetGroup(group);
    auto* button = toggle->gameObject().AddComponent<GarageSledPartToggleButton>();
    button->type = type;
    button->multiToggle = toggle;
    engine::RectTransform* group = widgets::Box(
        toggle->transform(), {.name = "UpgradeGroup", .anchor = {0.5f, 0}, .position = {0, 18}, .size = {120, 14}});
    widgets::Panel(*group, {.sprite = "garage_upgrade_bar", .color = {0.2f, 0.22f, 0.28f, 1}});
    engine::RectTransform* fill = widgets::Box(*group, {.name = "Fill", .stretch = widgets::Insets{}});
    button->upgradeBarFill = widgets::Panel(*fill, {.sprite = "garage_upgrade_bar"});
    button->upgradeBarFill->type = engine::Image::Type::Filled;
    button->upgradeBarUpgradeBarInProgress = {0.35f, 0.75f, 1, 1};
    button->upgradeBarUpgradeBarComplete = GarageRarityColor(BikePartRarity::Legendary);
    button->upgradebGroup = &group->gameObject();
    engine::RectTransform* dot = widgets::Box(
        toggle->transform(), {.name = "CanUpgradeDot", .anchor = {1, 1}, .position = {-14, -14}, .size = {26, 26}});
    widgets::Panel(*dot, {.sprite = "dot"});
    // Hidden until RefreshUpgradeMarks finds an upgrade the player can pay for.
    dot->gameObject().SetActive(false);
    button->canUpgradeNotification = &dot->gameObject();
    buttons->bikePartToggleButtons.push_back(button);
    x += 165;
  }
  buttons->fullSetButton = MakeToggle(*row, "FullSetToggle", "Menus/Garage/FullSet", x);
  buttons->fullSetButton->SetGroup(group);
  buttons->modsButton = MakeToggle(*row, "ModsToggle", "Menus/Garage/Mods", x + 165);
  buttons->modsButton->SetGroup(group);
  buttons->modsToggleButton = buttons->modsButton->gameObject().AddComponent<GarageSledModsToggleButton>();
  return buttons;
}

// --- GarageBikePartCategoryToggleButton ---

bool GarageBikePartCategoryToggleButton::isOn() const { return multiToggle && multiToggle->isOn(); }
void GarageBikePartCategoryToggleButton::SetIsOn(bool on) {
  if (multiToggle) multiToggle->SetIsOn(on);
}
void GarageBikePartCategoryToggleButton::SetIsOnWithoutNotify(bool on) {
  if (multiToggle) multiToggle->SetIsOnWithoutNotify(on);
}
bool GarageBikePartCategoryToggleButton::interactable() const { return multiToggle && multiToggle->interactable(); }
void GarageBikePartCategoryToggleButton::SetInteractable(bool on) {
  if (multiToggle) multiToggle->SetInteractable(on);
}

// isBikeOwned and markAffordableParts do not affect the result. Once the next rarity is owned but
// not yet fitted, either the delivery timer or the done marks are shown; in any other case they
// are all hidden.
void GarageBikePartCategoryToggleButton::UpdateGraphics(bool isBikeOwned, const BikePart* part,
                                                        bool markAffordableParts) {
  (void)isBikeOwned;
  (void)markAffordableParts;
  rarity = part ? part->rarity : BikePartRarity::Common;
  const engine::Color colour = GarageRarityColor(rarity);
  if (frameImage) frameImage->color = colour;
  if (bottomFrameImage) bottomFrameImage->color = colour;
  Show(particles, part && rarity == BikePartRarity::Legendary);
  const BikePart* next = nullptr;
  if (part && rarity < BikePartRarityTools::maxRarity)
    next = BikeUpgrades().GetBikePart(part->type, part->tier,
                                      static_cast<BikePartRarity>(static_cast<int32_t>(rarity) + 1));
  // Counts from one, unlike RarityToProgress: index 0 gives 0.25, index 1 gives 0.5 and index 3
  // gives 1.
  if (upgradeSlider) upgradeSlider->SetValue((static_cast<float>(static_cast<int32_t>(rarity)) + 1.0f) * 0.25f);
  // The wallet can already own the next part while it is on its way, so ownership alone does not
  // say it has arrived; IsDelivering splits the two. On the customise tab the marks are not shown.
  if (next && PlayerData().wallet().OwnsItem(next->id) && !isOnCustomizeTab) {
    const bool delivering = PlayerData().deliveries.data.IsDelivering(next->id);
    Show(deliveryTimer, delivering);
    Show(deliveryDoneAnimator, !delivering);
    Show(deliveryNotification, !delivering);
    showDeliveryNotification = !delivering;
    return;
  }
  Show(deliveryTimer, false);
  Show(deliveryDoneAnimator, false);
  Show(deliveryNotification, false);
  showDeliveryNotification = false;
}

// --- GarageBikePartButtons ---

void GarageBikePartButtons::Init(bool isCustomize) {
  isBikeCarousel = false;
  OnToggleSet();
  UpdateInteractableButtons(isCustomize);
}

// Leaves no toggle on, so each press in the carousel acts as a plain button and GetSelectedType
// answers Bar.
void GarageBikePartButtons::InitFromBikesMenu() {
  isBikeCarousel = true;
  for (GarageBikePartCategoryToggleButton* button : bikePartCategoryToggleButtons) button->SetIsOnWithoutNotify(false);
  if (setButton) setButton->SetIsOnWithoutNotify(false);
  UpdateInteractableButtons(false);
}

BikePartType GarageBikePartButtons::GetSelectedType() const {
  for (const GarageBikePartCategoryToggleButton* button : bikePartCategoryToggleButtons)
    if (button->isOn()) return button->type;
  return BikePartType::Bar;
}

bool GarageBikePartButtons::IsFullSetSelected() const { return setButton && setButton->isOn(); }

// Uses the equipped sled, not the tier viewed in the background as the first row does.
void GarageBikePartButtons::UpdateCategoryToggleProgressGraphics() {
  UD::Equipment& equipment = PlayerData().equipment.data;
  for (GarageBikePartCategoryToggleButton* button : bikePartCategoryToggleButtons)
    button->UpdateGraphics(true, BikeTools::GetPart(equipment.currentBike(), button->type), true);
}

void GarageBikePartButtons::UpdateToggleButtonsStatuses(BikePartType selected) {
  for (GarageBikePartCategoryToggleButton* button : bikePartCategoryToggleButtons)
    button->SetIsOnWithoutNotify(button->type == selected);
  if (setButton) setButton->SetIsOnWithoutNotify(false);
}

void GarageBikePartButtons::UpdateInteractableButtons(bool isCustomize) {
  // Everything is enabled first, so buttons blocked by an earlier customise visit come back before
  // the blocked list is applied.
  for (GarageBikePartCategoryToggleButton* button : bikePartCategoryToggleButtons) button->SetInteractable(true);
  if (!isCustomize) return;
  for (GarageBikePartCategoryToggleButton* button : bikePartCategoryToggleButtonsNotCustomizable)
    button->SetInteractable(false);
}

void GarageBikePartButtons::OnToggleSet() {
  PlayToggleSound();
  onToggleFullSet.Invoke();
  // In the carousel the press is reported and then cleared, without a camera move.
  // InitFromBikesMenu switches the toggles silently, so it does not lead back here.
  if (isBikeCarousel) {
    InitFromBikesMenu();
    return;
  }
  for (GarageBikePartCategoryToggleButton* button : bikePartCategoryToggleButtons) button->SetIsOnWithoutNotify(false);
  if (setButton) setButton->SetIsOnWithoutNotify(true);
  if (ShopCameraManager* cameras = Cameras()) cameras->ShowFullView();
}

void GarageBikePartButtons::OnTogglePart(std::string_view typeName) {
  PlayToggleSound();
  // A name that matches no type stays Bar. A type without a key cannot match, because an empty
  // optional is unequal to any string.
  BikePartType type = BikePartType::Bar;
  for (BikePartType candidate : kAllBikePartTypes)
    if (BikePartTypeTools::GetLocalizationKey(candidate) == typeName) type = candidate;
  onToggleBikePart.Invoke(type);
  if (isBikeCarousel) {
    InitFromBikesMenu();
    return;
  }
  if (ShopCameraManager* cameras = Cameras()) cameras->ShowBikePart(type, false);
  UpdateToggleButtonsStatuses(type);
}

GarageBikePartButtons* GarageBikePartButtons::Make(engine::Transform& parent) {
  engine::RectTransform* row = widgets::Box(parent, {.name = "BikePartButtons", .size = {1340, 120}});
  auto* buttons = row->gameObject().AddComponent<GarageBikePartButtons>();
  float x = -580;
  for (BikePartType type : GarageSledPartButtons::kOrder) {
    const std::string name = TypeName(type);
    MultiToggle* toggle = MakeToggle(*row, "CategoryToggle_" + name, "Menus/Garage/" + name, x);
    auto* button = toggle->gameObject().AddComponent<GarageBikePartCategoryToggleButton>();
    button->type = type;
    button->multiToggle = toggle;
    button->frameImage = toggle->GetComponent<engine::Image>();
    // This row has no toggle group. Switching one part on clears the others silently in
    // OnTogglePart, so the off branch is reached by pressing the selected part again, and finding
    // no part on, it puts that one back.
    toggle->onValueChanged.AddListener([buttons, button, name](bool on) {
      if (on) {
        buttons->OnTogglePart(name);
      } else if (!buttons->isBikeCarousel && !buttons->IsFullSetSelected()) {
        // Off the carousel one view stays selected: pressing the one shown keeps it.
        bool any = false;
        for (const GarageBikePartCategoryToggleButton* other : buttons->bikePartCategoryToggleButtons)
          any = any || other->isOn();
        if (!any) button->SetIsOnWithoutNotify(true);
      }
    });
    buttons->bikePartCategoryToggleButtons.push_back(button);
    x += 165;
  }
  MultiToggle* set = MakeToggle(*row, "SetToggle", "Menus/Garage/FullSet", x);
  set->onValueChanged.AddListener([buttons](bool on) {
    if (on) buttons->OnToggleSet();
  });
  buttons->setButton = set;
  return buttons;
}
