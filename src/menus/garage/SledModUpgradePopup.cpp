/*
 * Shows one sled mod with its current and next-level figures, and lets the player equip, unequip
 * or upgrade it. Setup binds a mod and fills the widgets, and each upgrade event from that mod
 * runs Setup again, so figures, cost and button state are recalculated in one place. Equip and
 * unequip flip their own button directly instead. The widget tree is built in code by BuildPopup,
 * which fills the fields Setup writes to and connects the clicks; RegisterTemplate has to run for
 * UIResources to know that builder. The coin counter is the exception: Update rewrites it on each
 * call.
 */
#include "menus/garage/SledModUpgradePopup.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/mods/ModItem.h"
#include "menus/garage/GarageModsCards.h"
#include "race/mods/PlayerModsManager.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/WalletCurrencies.h"
#include "userdata/sections/Nitro.h"

namespace {

// Like SetText below, it accepts null, so Setup can fill a popup in which some widgets were not
// wired.
void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}

// The slot is tested first because the converted number is compared as a FrameMod value, which has
// meaning only for a frame mod.
bool IsFrameKind(const ModItem& mod, ModKinds::FrameMod kind) {
  return mod.slot == ModSlot::Frame && mod.ConvertSelfToEnum(0) == static_cast<int32_t>(kind);
}

// Without a player mod for that level the scale is 0, which makes NitroTankCapacity return the
// plain maxNitro.
float NitroAt(const ModItem& mod, int32_t level) {
  const auto playerMod = PlayerModsManager::GetPlayerMod(mod, level);
  const float scale = playerMod ? playerMod->effectLevelScale() : 0.0f;
  return SledModUpgradePopup::NitroTankCapacity(PlayerData().nitroTank().maxNitro,
                                                PlayerModsManager::settings().xlNitroTankSizeMultiplier, scale);
}

// Builds a deck with one page per attribute, each showing the first three letters of its state,
// such as "acc" for "acceleration". The page names have to match the states SetPassiveStats passes
// in.
UIDeck* StatIcon(engine::RectTransform& parent, const char* name, engine::Vector2 at) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .position = at, .size = {50, 50}});
  UIDeck* deck = box->gameObject().AddComponent<UIDeck>();
  deck->defaultState = "speed";
  for (const char* state : {"speed", "acceleration", "handling", "traction", "weight"})
    widgets::Label(*widgets::Box(*box, {.name = state, .stretch = widgets::Insets{}}),
                   {.fontSize = 18, .text = std::string(state).substr(0, 3)});
  deck->SetState("speed", true);
  return deck;
}

}  // namespace

// Stops at the maximum, so the "next" figures never describe a level that does not exist: level 3
// of 10 gives 4, level 10 of 10 stays 10.
int32_t SledModUpgradePopup::NextLevel(int32_t level, int32_t maxLevel) {
  // An empty cost table has no maximum: the next level is then 1, never below it.
  return std::max(1, std::min(level + 1, maxLevel));
}

// Grows linearly from 1 point at level 1 to the maximum at level 10. With a maximum of 4, level 4
// gives 1 + 3 * 3/9 = 2 and level 6 gives 2.67, rounded to 3. Levels outside 1 to 10 take the
// nearer end, and a maximum below 1 counts as 1.
int32_t SledModUpgradePopup::RollCageHitPoints(int32_t level, int32_t maximumHitPoints) {
  const int32_t m = std::max(1, maximumHitPoints);
  const double t = std::clamp((level - 1) / 9.0, 0.0, 1.0);
  const auto rounded = static_cast<int32_t>(std::nearbyint(1.0 + (m - 1) * t));  // ties to even
  return std::clamp(rounded, 1, m);
}

// Scales only the part of the multiplier above 1, so scale 0 leaves maxNitro unchanged and scale 1
// applies the full multiplier. For example, 100 nitro, multiplier 1.5 and scale 0.5 give 100 *
// (0.5 * 0.5 + 1) = 125.
float SledModUpgradePopup::NitroTankCapacity(float maxNitro, float sizeMultiplier, float effectLevelScale) {
  return maxNitro * ((sizeMultiplier - 1) * effectLevelScale + 1);
}

// Has to run while mod_ still points at the mod that was subscribed to, since the listener is
// removed from that object. An id of 0 stands for no subscription, so repeated calls do nothing.
void SledModUpgradePopup::Unsubscribe() {
  if (mod_ && listener_) mod_->onModWasUpgraded.RemoveListener(listener_);
  listener_ = 0;
}

// The mod is shared and can outlive the popup, so its event must let go of the listener here.
void SledModUpgradePopup::OnDestroy() {
  Unsubscribe();
  Popup<SledModUpgradePopup>::OnDestroy();
}

// Binds the popup to a mod, or clears it when mod is null. It can be called again on an open
// popup, so whatever depends on the mod's level has to be set from here.
void SledModUpgradePopup::Setup(std::shared_ptr<ModItem> mod, std::function<void()> onClose) {
  // Subscribed exactly once to the mod shown.
  Unsubscribe();
  mod_ = std::move(mod);
  onClose_ = std::move(onClose);
  if (mod_) {
    // The listener holds a handle rather than this, and an event that arrives when the handle no
    // longer resolves is ignored.
    engine::Handle<SledModUpgradePopup> self(this);
    listener_ = mod_->onModWasUpgraded.AddListener([self] {
      if (SledModUpgradePopup* popup = self.Get()) popup->OnModWasUpgraded();
    });
  }
  if (modCard) {
    modCard->Setup(mod_);
    modCard->SetSelected(true);
  }
  SetText(descriptionLabel, mod_ ? mod_->modDescriptionText() : std::string());
  if (equipState) equipState->SetState(!mod_ ? "nothing" : mod_->IsEquipped() ? "unequip" : "equip", true);
  // With no mod there is nothing to compare or buy, and the code below dereferences mod_ freely,
  // so it must not be reached.
  if (!mod_) {
    if (upgradeButton) SetShown(&upgradeButton->gameObject(), false);
    SetShown(passiveStat, false);
    SetShown(extraStat, false);
    return;
  }
  // At the maximum level the upgrade button and both comparison rows disappear. Their labels are
  // still filled below, which is why StatusLine checks that the extra row is active before reading
  // it.
  const bool belowMax = !mod_->isMaxLevel();
  if (upgradeButton) SetShown(&upgradeButton->gameObject(), belowMax);
  SetShown(passiveStat, belowMax);
  // Only these two frame mods have an effect shown in the extra row; the flags also choose which
  // formula fills it.
  const bool rollCage = IsFrameKind(*mod_, ModKinds::FrameMod::RollCage);
  const bool nitroTank = IsFrameKind(*mod_, ModKinds::FrameMod::XlNitroTank);
  SetShown(extraStat, (rollCage || nitroTank) && belowMax);
  SetText(upgradeCostLabel, std::to_string(mod_->coinsToUpgrade()));
  // The cards alone decide; a lack of mod coins leads to the store instead.
  const bool canUpgrade = mod_->CanUpgrade();
  if (upgradeButton) upgradeButton->SetInteractable(canUpgrade);
  // Text and coin are separate graphics over the button, so they are faded here together with its
  // interactable state.
  if (upgradeCostLabel) upgradeCostLabel->color = {0, 0, 0, canUpgrade ? 1.0f : kDisabledAlpha};
  if (coinIcon) coinIcon->color = {1, 1, 1, canUpgrade ? 1.0f : kDisabledAlpha};
  SetPassiveStats();
  const int32_t next = NextLevel(mod_->level(), mod_->maxLevel());
  if (rollCage) {
    SetText(extraStatHeader, LocalizationManager::GetTranslation("Popup/SledModUpgradePopup/RollCageHitpoints"));
    const int32_t most = PlayerModsManager::settings().rollCageMaximumHitPoints;
    SetText(extraCurrentLabel, std::to_string(RollCageHitPoints(mod_->level(), most)));
    SetText(extraNextLabel, std::to_string(RollCageHitPoints(next, most)));
  } else if (nitroTank) {
    SetText(extraStatHeader, LocalizationManager::GetTranslation("Popup/SledModUpgradePopup/MaxNitro"));
    SetText(extraCurrentLabel, fmt::format("{}", NitroAt(*mod_, mod_->level())));
    SetText(extraNextLabel, fmt::format("{}", NitroAt(*mod_, next)));
  }
}

// Compares one attribute across two levels. The attribute is chosen from the current level's
// bonuses, and the next level's text is made for that same state, so both sides always describe
// the same stat.
void SledModUpgradePopup::SetPassiveStats() {
  if (!mod_) return;
  const BikePartAttributes now = PlayerModsManager::GetAttributeBonusPercentages(*mod_, mod_->level());
  const BikePartAttributes next =
      PlayerModsManager::GetAttributeBonusPercentages(*mod_, NextLevel(mod_->level(), mod_->maxLevel()));
  const ModPassiveStat stat = ModPassiveStat::Of(now);
  // An empty state means there is no attribute to show, and the row's texts and icons are left as
  // they are.
  if (stat.state.empty()) return;
  // Maps each state to its translation term. These keys must stay in step with the page names in
  // StatIcon.
  static constexpr std::pair<const char*, const char*> kHeaders[] = {{"speed", "Menus/Garage/Speed"},
                                                                     {"acceleration", "Menus/Garage/Acceleration"},
                                                                     {"handling", "Menus/Garage/Handling"},
                                                                     {"traction", "Menus/Garage/Traction"},
                                                                     {"weight", "Menus/Garage/Weight"}};
  for (const auto& [state, term] : kHeaders)
    if (stat.state == state) SetText(passiveStatHeader, LocalizationManager::GetTranslation(term));
  SetText(currentStatLabel, stat.text);
  SetText(nextStatLabel, ModPassiveStat::TextFor(stat.state, next));
  if (currentStatIcon) currentStatIcon->SetState(stat.state, true);
  if (nextStatIcon) nextStatIcon->SetState(stat.state, true);
}

// Setup takes both arguments by value, so passing the members hands it copies; the mod and
// callback stay valid while Setup unsubscribes and reassigns them.
void SledModUpgradePopup::OnModWasUpgraded() { Setup(mod_, onClose_); }

// Setup is not run again here, so the deck is switched by hand to offer the opposite action.
// OnClickUnequip mirrors this.
void SledModUpgradePopup::OnClickEquip() {
  if (!mod_) return;
  mod_->Equip();
  if (equipState) equipState->SetState("unequip", true);
  RefreshSledModVisuals();
}

void SledModUpgradePopup::OnClickUnequip() {
  if (!mod_) return;
  mod_->Unequip();
  if (equipState) equipState->SetState("equip", true);
  RefreshSledModVisuals();
}

// Checks CanUpgrade again at the click instead of relying on the button's last drawn state.
// Nothing here redraws the popup: that depends on the mod raising onModWasUpgraded, which leads
// back to Setup.
void SledModUpgradePopup::OnClickUpgrade() {
  if (!mod_ || !mod_->CanUpgrade()) return;
  // Short of mod coins the wallet opens the buy-more offers and nothing changes.
  if (!PlayerData().wallet().PurchaseModUpgrade(mod_->ID)) return;
  if (const auto& play = UIServices::Get().playSound) play("UI_garage_equip");
}

// The callback runs before Close, while the popup is still open. OnDestroy does not call it, so a
// popup removed another way does not notify through it.
void SledModUpgradePopup::OnClickBackButton() {
  Analytics::EventOnClick("mod_upgrade", "close");
  if (onClose_) onClose_();
  Close();
}

// Polls the balance, so purchases made elsewhere show up without a listener. Dashes stand in until
// the currencies are loaded, to avoid showing a wrong amount.
void SledModUpgradePopup::Update() {
  if (modCoinsLabel)
    modCoinsLabel->SetText(PlayerData().walletCurrencies.isLoaded
                               ? std::to_string(PlayerData().wallet().modCoinAmount())
                               : std::string("---"));
}

// Describes the popup as one line of text, for example "modpopup X level 3 cost 200 upgrade on
// extra 2->3". It reads "modpopup none" when the current popup is of another type or has no mod,
// and "on" requires the upgrade button to be both active and interactable.
std::string SledModUpgradePopup::StatusLine() {
  const auto* popup = dynamic_cast<const SledModUpgradePopup*>(Popup<>::current());
  if (!popup || !popup->mod_) return "modpopup none";
  const ModItem& mod = *popup->mod_;
  std::string extra = "none";
  if (popup->extraStat && popup->extraStat->activeSelf() && popup->extraCurrentLabel && popup->extraNextLabel)
    extra = popup->extraCurrentLabel->text() + "->" + popup->extraNextLabel->text();
  const bool on =
      popup->upgradeButton && popup->upgradeButton->gameObject().activeSelf() && popup->upgradeButton->interactable();
  return fmt::format("modpopup {} level {} cost {} upgrade {} extra {}", mod.ID, mod.level(), mod.coinsToUpgrade(),
                     on ? "on" : "off", extra);
}

namespace {

// Creates the whole hierarchy and stores the widgets in the popup's fields. No mod is bound yet,
// so texts and visibility remain at their starting values until Setup runs.
engine::Handle<engine::GameObject> BuildPopup() {
  namespace L = PopupLayout;
  auto root = L::Root("SledModUpgradePopup");
  root->AddComponent<engine::CanvasGroup>();
  auto* popup = root->AddComponent<SledModUpgradePopup>();
  popup->useAnimator = false;
  engine::RectTransform* panel = L::Panel(root->transform(), {1300, 760});
  SledModUpgradePopup* p = popup;
  engine::RectTransform* cardBox =
      widgets::Box(*panel, {.name = "Card", .anchor = {0, 0.5f}, .position = {200, 60}, .size = {240, 300}});
  popup->modCard = GarageModsCardSmall::Make(*cardBox, "ModCard");
  popup->descriptionLabel = widgets::Label(
      *widgets::Box(
          *panel,
          {.name = "Description", .anchor = {0, 1}, .pivot = {0, 1}, .position = {360, -60}, .size = {880, 140}}),
      {.fontSize = 28, .alignment = engine::TextAnchor::UpperLeft});
  // Anchored and pivoted at the top right with y 60 and height 60, so the counter sits directly on
  // top of the panel's upper edge.
  engine::RectTransform* coins = widgets::Box(
      *panel, {.name = "ModCoins", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-30, 60}, .size = {260, 60}});
  widgets::Icon(*widgets::Box(*coins, {.name = "Icon", .anchor = {0, 0.5f}, .position = {30, 0}, .size = {50, 50}}),
                "mod_coin");
  popup->modCoinsLabel = widgets::Label(
      *widgets::Box(*coins, {.name = "Amount", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .size = {190, 50}}),
      {.fontSize = 34, .alignment = engine::TextAnchor::MiddleRight, .bold = true});

  engine::RectTransform* stat = widgets::Box(
      *panel,
      {.name = "PassiveStat", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {360, 40}, .size = {880, 70}});
  popup->passiveStat = &stat->gameObject();
  popup->passiveStatHeader = widgets::Label(
      *widgets::Box(*stat, {.name = "Header", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {300, 60}}),
      {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft});
  popup->currentStatIcon = StatIcon(*stat, "CurrentIcon", {-90, 0});
  popup->currentStatLabel =
      widgets::Label(*widgets::Box(*stat, {.name = "Current", .position = {20, 0}, .size = {160, 60}}),
                     {.fontSize = 32, .bold = true});
  popup->nextStatIcon = StatIcon(*stat, "NextIcon", {180, 0});
  popup->nextStatLabel = widgets::Label(*widgets::Box(*stat, {.name = "Next", .position = {300, 0}, .size = {160, 60}}),
                                        {.fontSize = 32, .bold = true, .color = {0.55f, 0.95f, 0.45f, 1}});

  // Its Current and Next labels use the same x positions as those in the passive row, so the
  // figures line up in columns. The rows are 70 high and centred at 40 and -50, which leaves a gap
  // of 20 between them.
  engine::RectTransform* extra = widgets::Box(
      *panel,
      {.name = "ExtraStat", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {360, -50}, .size = {880, 70}});
  popup->extraStat = &extra->gameObject();
  popup->extraStatHeader = widgets::Label(
      *widgets::Box(*extra, {.name = "Header", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {300, 60}}),
      {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft});
  popup->extraCurrentLabel =
      widgets::Label(*widgets::Box(*extra, {.name = "Current", .position = {20, 0}, .size = {160, 60}}),
                     {.fontSize = 32, .bold = true});
  popup->extraNextLabel =
      widgets::Label(*widgets::Box(*extra, {.name = "Next", .position = {300, 0}, .size = {160, 60}}),
                     {.fontSize = 32, .bold = true, .color = {0.55f, 0.95f, 0.45f, 1}});

  engine::RectTransform* equip =
      widgets::Box(*panel, {.name = "EquipState", .anchor = {0.5f, 0}, .position = {-220, 100}, .size = {320, 110}});
  popup->equipState = equip->gameObject().AddComponent<UIDeck>();
  popup->equipState->defaultState = "nothing";
  // These names are the states Setup and the click handlers select, and the pages must exist
  // before the lookup below can put buttons in them. "nothing" stays an empty page, for a popup
  // without a mod.
  for (const char* state : {"equip", "unequip", "nothing"})
    widgets::Box(*equip, {.name = state, .stretch = widgets::Insets{}});
  // Finds a deck page by name; an unknown name falls back to the deck itself, so the reference is
  // always valid.
  auto page = [equip](const char* state) -> engine::Transform& {
    for (engine::Transform* c : equip->children())
      if (c->gameObject().name == state) return *c;
    return *equip;
  };
  widgets::Button(page("equip"), {.box = {.name = "EquipButton", .stretch = widgets::Insets{}},
                                  .label = {.fontSize = 34, .bold = true, .term = "Mods/mod_equip"}})
      ->onClick.AddListener([p] { p->OnClickEquip(); });
  widgets::Button(page("unequip"), {.box = {.name = "UnequipButton", .stretch = widgets::Insets{}},
                                    .label = {.fontSize = 34, .bold = true, .term = "Mods/mod_unequip"}})
      ->onClick.AddListener([p] { p->OnClickUnequip(); });
  popup->equipState->SetState("nothing", true);

  // The label is shifted up by 22 to leave room for the cost row placed along the button's bottom
  // edge.
  popup->upgradeButton = widgets::Button(
      *panel, {.box = {.name = "UpgradeButton", .anchor = {0.5f, 0}, .position = {220, 100}, .size = {360, 110}},
               .label = {.fontSize = 30, .bold = true, .term = "Mods/mod_upgrade"},
               .labelPosition = {0, 22}});
  popup->upgradeButton->onClick.AddListener([p] { p->OnClickUpgrade(); });
  engine::RectTransform* cost = widgets::Box(
      popup->upgradeButton->transform(), {.name = "Cost", .anchor = {0.5f, 0}, .position = {0, 30}, .size = {220, 44}});
  popup->coinIcon = widgets::Icon(
      *widgets::Box(*cost, {.name = "CoinIcon", .anchor = {0, 0.5f}, .position = {22, 0}, .size = {40, 40}}),
      "mod_coin");
  popup->upgradeCostLabel = widgets::Label(
      *widgets::Box(*cost, {.name = "CostLabel", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .size = {160, 44}}),
      {.fontSize = 30, .bold = true, .color = engine::Color::black()});

  L::Button(*panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X")
      ->onClick.AddListener([p] { p->OnClickBackButton(); });
  return root;
}

}  // namespace

void SledModUpgradePopup::RegisterTemplate() { UIResources::RegisterPopup<SledModUpgradePopup>(&BuildPopup); }
