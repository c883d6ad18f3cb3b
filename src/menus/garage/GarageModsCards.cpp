/*
 * Builds and drives the two garage mod cards: a small one for a single mod or an empty slot, and a
 * large one that wraps a small card and adds equip, unequip and upgrade. Make builds the widgets
 * and Setup gives a card its mod: it drops the listener on the previous mod, redraws, and listens
 * for the new mod's upgrades, so an upgrade redraws the card without help from its owner. After
 * ShowGain, the small card's Update advances a timed count of newly won cards. Equipping and
 * unequipping also refresh the sleds in the menu background.
 */
#include "menus/garage/GarageModsCards.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/mods/ModItem.h"
#include "menus/garage/SledModUpgradePopup.h"
#include "menuscene/MenuBackground.h"
#include "race/mods/PlayerModsManager.h"
#include "ui/framework/Popup.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

namespace {

// This helper and the three below skip a null widget, so a card with just some of its parts can
// still be set up and redrawn.
void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}

void Tint(engine::Image* image, engine::Color colour) {
  if (image) image->color = colour;
}

void Fill(engine::Image* image, float amount) {
  if (image) image->fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// Folds a growing time into a triangle wave between 0 and length, for t of zero or more. With
// length 1, t = 0.7 gives 0.7, while t = 1.3 is past the peak and gives 2 - 1.3 = 0.7 again.
float PingPong(float t, float length) {
  const float m = std::fmod(t, 2 * length);
  return m <= length ? m : 2 * length - m;
}

engine::SpriteRef IconSprite(const std::string& name) {
  const auto& atlas = widgets::Icons();
  return atlas ? atlas->GetSprite(name) : engine::SpriteRef{};
}

// Makes one full-size child per state and names it after the state, since Page finds a page by
// that name. The first state is set once the pages exist.
UIDeck* MakeDeck(engine::Transform& parent, const widgets::BoxDef& box, const char* first,
                 std::initializer_list<const char*> states) {
  engine::RectTransform* r = widgets::Box(parent, box);
  UIDeck* deck = r->gameObject().AddComponent<UIDeck>();
  deck->defaultState = first;
  for (const char* state : states) widgets::Box(*r, {.name = state, .stretch = widgets::Insets{}});
  deck->SetState(first, true);
  return deck;
}

// Returns null for a state the deck was not made with. The Make methods dereference the result at
// once, so their names must match those given to MakeDeck.
engine::RectTransform* Page(UIDeck& deck, const char* state) {
  for (engine::Transform* c : deck.transform().children())
    if (c->gameObject().name == state) return engine::AsRect(*c);
  return nullptr;
}

engine::Image* FilledBar(engine::RectTransform& at, const char* name, engine::Color colour) {
  engine::RectTransform* box = widgets::Box(at, {.name = name, .stretch = widgets::Insets{}});
  engine::Image* image = widgets::Panel(*box, {.sprite = "garage_upgrade_bar", .color = colour});
  image->type = engine::Image::Type::Filled;
  image->fillAmount = 0;
  return image;
}

}  // namespace

// ---------------------------------------------------------------- the passive stat

std::string ModPassiveStat::TextFor(const std::string& state, const BikePartAttributes& bonus) {
  // Bonuses are fractions, shown as whole percents rounded down: 0.125 becomes 12.5 and then 12,
  // so the text does not promise more than the bonus gives.
  auto percent = [](double value) { return static_cast<int64_t>(std::floor(value * 100)); };
  if (state == "speed") return fmt::format("+{}%", percent(bonus.speed));
  if (state == "acceleration") return fmt::format("+{}%", percent(bonus.acceleration));
  if (state == "handling") return fmt::format("+{}%", percent(bonus.handling));
  if (state == "traction") return fmt::format("+{}%", percent(bonus.traction));
  if (state == "weight") return fmt::format("-{}%", percent(bonus.weight));
  return std::string();
}

ModPassiveStat ModPassiveStat::Of(const BikePartAttributes& bonus) {
  ModPassiveStat stat;
  // A later attribute overwrites an earlier one: the last positive one is shown.
  const std::pair<const char*, double> order[] = {{"speed", bonus.speed},
                                                  {"acceleration", bonus.acceleration},
                                                  {"handling", bonus.handling},
                                                  {"traction", bonus.traction},
                                                  {"weight", bonus.weight}};
  // With speed 0.25 and traction 0.125 the loop first picks speed, then replaces it with traction,
  // and the text becomes +12%. With no positive value both state and text stay empty.
  for (const auto& [state, value] : order)
    if (value > 0) stat.state = state;
  stat.text = TextFor(stat.state, bonus);
  return stat;
}

void RefreshSledModVisuals() {
  // Does nothing while no menu background is current. The equip and unequip handlers call this
  // last, so the equipment is read after the mod's change.
  if (MenuBackground* background = MenuBackground::current())
    background->UpdateAllSledModVisuals(PlayerData().equipment.data);
}

// ---------------------------------------------------------------- the small card

std::string GarageModsCardSmall::LookupIcon(const std::string& iconName) {
  const auto& atlas = widgets::Icons();
  // Checked here, before IconSprite, so that a name the atlas lacks turns into the fallback
  // instead of an empty picture.
  if (!iconName.empty() && atlas && atlas->GetSprite(iconName)) return iconName;
  return kFallbackIcon;
}

engine::Color GarageModsCardSmall::LookupRarityColor(ModRarity rarity) const {
  if (rarity == ModRarity::Legendary) return rarityLegendary;
  if (rarity == ModRarity::Rare) return rarityRare;
  return rarityCommon;
}

void GarageModsCardSmall::Subscribe() {
  if (!mod_) return;
  // The mod may outlive the card, so the listener holds a handle and looks the card up when the
  // event fires instead of keeping a raw pointer.
  engine::Handle<GarageModsCardSmall> self(this);
  listener_ = mod_->onModWasUpgraded.AddListener([self] {
    if (GarageModsCardSmall* card = self.Get()) card->UpdateContent();
  });
}

void GarageModsCardSmall::Unsubscribe() {
  // Must run while mod_ is still the mod that was subscribed to, because the listener id belongs
  // to that mod's event. Zero means not subscribed, so a second call does nothing.
  if (mod_ && listener_) mod_->onModWasUpgraded.RemoveListener(listener_);
  listener_ = 0;
}

void GarageModsCardSmall::OnDestroy() { Unsubscribe(); }

void GarageModsCardSmall::RefreshInteractable() {
  if (cardButton) cardButton->SetInteractable(!onClick_.empty() || static_cast<bool>(onClickEmpty_));
}

// The order matters. The old listener goes before mod_ is replaced, or it would be looked for on
// the wrong mod. A running gain count stops because its numbers belong to the previous mod.
// SetSelected(false) repaints the border, so a caller that wants the card selected must say so
// after Setup. Registered click callbacks are kept.
void GarageModsCardSmall::Setup(std::shared_ptr<ModItem> mod) {
  Unsubscribe();
  mod_ = std::move(mod);
  gaining_ = false;
  RefreshInteractable();
  UpdateContent();
  SetSelected(false);
  Subscribe();
}

void GarageModsCardSmall::SetupEmpty(ModSlot slot) {
  // Clears the mod first, which drops its listener and shows the empty page. Setup leaves
  // emptyIcon_ and the slot picture alone, so a later Setup(nullptr) still shows the slot chosen
  // here.
  Setup(nullptr);
  switch (slot) {
    case ModSlot::Track:
      emptyIcon_ = "track";
      break;
    case ModSlot::Frame:
      emptyIcon_ = "chassis";
      break;
    case ModSlot::Skis:
      emptyIcon_ = "skis";
      break;
    case ModSlot::Unknown:
      emptyIcon_ = "fallback";
      break;
  }
  if (emptySlotImage) {
    // The slot's part picture; an unknown slot the icon atlas's fallback.
    const char* part = slot == ModSlot::Track   ? "garage_part_track"
                       : slot == ModSlot::Frame ? "garage_part_chassis"
                       : slot == ModSlot::Skis  ? "garage_part_skis"
                                                : nullptr;
    emptySlotImage->sprite = part ? widgets::FrameworkSprite(part) : IconSprite(kFallbackIcon);
    emptySlotImage->color = {1, 1, 1, 0.35f};
  }
}

void GarageModsCardSmall::SetSelected(bool selected) {
  selected_ = selected;
  Tint(border, !mod_ ? borderEmpty : selected ? borderSelected : borderNormal);
}

// Redraws from mod_ alone, so it can run at Setup and again at an upgrade. The border of a filled
// card is left to SetSelected, which lets an upgrade redraw keep the selection.
void GarageModsCardSmall::UpdateContent() {
  if (!mod_) {
    if (content) content->SetState("empty", true);
    Tint(border, borderEmpty);
    return;
  }
  if (content) content->SetState("normal", true);
  SetText(header, mod_->displayName());
  SetText(levelLabel, mod_->levelString());
  if (icon) {
    icon->sprite = IconSprite(LookupIcon(mod_->iconName));
  }
  const engine::Color rarity = LookupRarityColor(mod_->rarity);
  Tint(icon, engine::Color::white());
  Tint(iconBackground, rarity);
  Tint(borderBackground, rarity);
  Show(equippedBadge, mod_->IsEquipped());
  // The new label belongs to the gain count: a redraw hides it, and StepGain shows it when a count
  // that began at zero ends.
  if (newText) Show(&newText->gameObject(), false);
  // At the top level there is no next card count to compare with, so the bars are full and a
  // translated text replaces the numbers.
  if (mod_->isMaxLevel()) {
    Show(upgradeMarker, false);
    Fill(progressImage, 1);
    Fill(gainProgressImage, 1);
    SetText(progressLabel, LocalizationManager::GetTranslation("Mods/mod_max_level"));
    return;
  }
  const int32_t held = mod_->currentCardCount();
  const int32_t needed = mod_->cardsToUpgrade();
  Show(upgradeMarker, held >= needed);
  SetText(progressLabel, fmt::format("{}/{}", held, needed));
  Fill(progressImage, mod_->cardProgress());
  Fill(gainProgressImage, mod_->cardProgress());
}

void GarageModsCardSmall::showRarityLable() {
  // Call this after Setup, whose SetSelected would paint the border normal again.
  if (!mod_ || !rarityLabel) return;
  const engine::Color colour = LookupRarityColor(mod_->rarity);
  rarityLabel->SetText(mod_->rarityString());
  rarityLabel->color = colour;
  Show(&rarityLabel->gameObject(), true);
  Tint(border, colour);
  Tint(borderBackground, colour);
}

// Replays a gain the mod already contains, so the cards must be added to the mod first. With 12
// cards held, 5 of them new, and 10 needed, the count starts from 7: both bars stand at 0.7 and
// the marker is hidden. Update then runs StepGain until the shown count reaches 12.
void GarageModsCardSmall::ShowGain(int32_t amount, float delaySeconds) {
  if (!mod_) return;
  Show(gainObject, true);
  SetText(gainLabel, fmt::format("+{}", amount));
  const int32_t now = mod_->currentCardCount();
  const int32_t before = now - amount;
  const int32_t needed = mod_->cardsToUpgrade();
  // A mod that needs no cards gets a full bar, which also avoids dividing by zero.
  const float ratio = needed > 0 ? static_cast<float>(before) / static_cast<float>(needed) : 1.0f;
  Fill(progressImage, ratio);
  Fill(gainProgressImage, ratio);
  Show(upgradeMarker, before >= needed && !mod_->isMaxLevel());
  gaining_ = true;
  gainDelay_ = delaySeconds;
  gainElapsed_ = 0;
  gainBefore_ = before;
  gainAfter_ = now;
}

void GarageModsCardSmall::StepGain() {
  // The frame that uses up the delay still returns here, so counting starts on the next one.
  if (gainDelay_ > 0) {
    gainDelay_ -= engine::Time::deltaTime();
    return;
  }
  gainElapsed_ += engine::Time::deltaTime();
  // Clamping makes the last step land on gainAfter_ however long the frame was. Going from 7 to 12
  // cards, half a second gives t = 0.5 and 9.5 shown, which the label floors to 9.
  const float t = std::clamp(gainElapsed_ / kGainSeconds, 0.0f, 1.0f);
  const float shown = static_cast<float>(gainBefore_) + static_cast<float>(gainAfter_ - gainBefore_) * t;
  const int32_t needed = mod_->cardsToUpgrade();
  Fill(gainProgressImage, needed > 0 ? shown / static_cast<float>(needed) : 1.0f);
  // The marker can appear in the middle of the count: from 7 to 12 with 10 needed, after about 0.6
  // seconds.
  Show(upgradeMarker, shown >= static_cast<float>(needed) && !mod_->isMaxLevel());
  SetText(progressLabel, mod_->isMaxLevel() ? LocalizationManager::GetTranslation("Mods/mod_max_level")
                                            : fmt::format("{}/{}", static_cast<int64_t>(std::floor(shown)), needed));
  if (gainElapsed_ < kGainSeconds) return;
  gaining_ = false;
  // A count that began at zero ends with the new label, which Update then pulses.
  if (gainBefore_ == 0 && newText) Show(&newText->gameObject(), true);
}

void GarageModsCardSmall::RegisterOnClickCB(Callback callback) {
  onClick_.push_back(std::move(callback));
  RefreshInteractable();
}

void GarageModsCardSmall::UnregisterOnClickCB() {
  if (!onClick_.empty()) onClick_.pop_back();
  RefreshInteractable();
}

void GarageModsCardSmall::RegisterOnClickEmptyCardCB(Callback callback) {
  onClickEmpty_ = std::move(callback);
  RefreshInteractable();
}

void GarageModsCardSmall::UnregisterOnClickEmptyCardCB() {
  onClickEmpty_ = nullptr;
  // Only a click callback keeps the card pressable.
  if (cardButton) cardButton->SetInteractable(!onClick_.empty());
}

void GarageModsCardSmall::OnClick() {
  if (mod_) {
    // Works on a copy because a callback may register or unregister callbacks on this card, which
    // would otherwise change the vector during the loop.
    const auto callbacks = onClick_;
    for (const Callback& cb : callbacks)
      if (cb) cb(mod_);
  } else if (onClickEmpty_) {
    onClickEmpty_(nullptr);
  }
}

bool GarageModsCardSmall::upgradeMarkerShown() const { return upgradeMarker && upgradeMarker->activeSelf(); }
bool GarageModsCardSmall::newTextShown() const { return newText && newText->gameObject().activeSelf(); }

void GarageModsCardSmall::Update() {
  // Polled per frame, since the card listens for upgrades but not for equipping. A change made
  // through the large card thus reaches the small ones too.
  if (mod_) Show(equippedBadge, mod_->IsEquipped());
  if (particleAnchor)
    for (engine::ParticleSystem* particles : {commonParticles, rareParticles, legendaryParticles})
      if (particles) {
        const engine::Vector3 at = particleAnchor->position();
        particles->transform().SetPosition({at.x, at.y, 0});
      }
  if (newText && newText->gameObject().activeSelf()) {
    // Green swings between 0.33 and 0, so the text moves from orange to red and back. At speed 4.3
    // a full swing covers 2 units and takes 2 / 4.3, about 0.47 seconds.
    const float t = PingPong(engine::Time::time() * kNewTextPulseSpeed, 1.0f);
    newText->color = {1, 0.33f * (1 - t), 0, 1};
  }
  if (gaining_ && mod_) StepGain();
}

GarageModsCardSmall* GarageModsCardSmall::Make(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* root = widgets::Box(parent, {.name = name, .size = {240, 300}});
  auto* card = root->gameObject().AddComponent<GarageModsCardSmall>();
  card->borderBackground = widgets::Panel(*root, {.sprite = "garage_part_button", .raycastTarget = true});
  card->cardButton = root->gameObject().AddComponent<engine::Button>();
  card->cardButton->targetGraphic = card->borderBackground;
  // Not pressable until a callback is registered and RefreshInteractable turns it on.
  card->cardButton->SetInteractable(false);
  // A raw pointer is enough here: the button sits on the same game object as the card and goes
  // with it.
  GarageModsCardSmall* c = card;
  card->cardButton->onClick.AddListener([c] { c->OnClick(); });
  engine::RectTransform* frame = widgets::Box(*root, {.name = "Border", .stretch = widgets::Insets{6, 6, 6, 6}});
  card->border = widgets::Panel(*frame, {.sprite = "garage_part_button", .color = card->borderNormal});
  card->content = MakeDeck(*root, {.name = "Content", .stretch = widgets::Insets{}}, "empty",
                           {"normal", "empty", "hidden", "back"});
  engine::RectTransform& normal = *Page(*card->content, "normal");
  engine::RectTransform* iconBack =
      widgets::Box(normal, {.name = "IconBackground", .position = {0, 30}, .size = {170, 150}});
  card->iconBackground = widgets::Panel(*iconBack, {.sprite = "garage_part_button"});
  card->icon = widgets::Icon(*widgets::Box(*iconBack, {.name = "Icon", .size = {130, 130}}), kFallbackIcon);
  card->header = widgets::Label(
      *widgets::Box(normal, {.name = "Header", .position = {0, 124}, .size = {224, 40}}),
      {.fontSize = 24, .bold = true, .wrap = false, .outlineWidth = 2, .outlineColor = {0.05f, 0.07f, 0.12f, 1}});
  card->levelLabel =
      widgets::Label(*widgets::Box(normal, {.name = "Level", .position = {0, -68}, .size = {200, 34}}),
                     {.fontSize = 24, .bold = true, .outlineWidth = 2, .outlineColor = {0.05f, 0.07f, 0.12f, 1}});
  engine::RectTransform* bar = widgets::Box(normal, {.name = "Progress", .position = {0, -108}, .size = {200, 34}});
  widgets::Panel(*bar, {.sprite = "garage_upgrade_bar", .color = {0.15f, 0.17f, 0.22f, 1}});
  // Both fills cover the same box. The gain fill is added first, so the main fill lies over it and
  // leaves just the newly gained part visible.
  card->gainProgressImage = FilledBar(*bar, "GainFill", {0.55f, 0.95f, 0.45f, 1});
  card->progressImage = FilledBar(*bar, "Fill", {0.35f, 0.75f, 1, 1});
  card->progressLabel = widgets::Label(*widgets::Box(*bar, {.name = "ProgressLabel", .stretch = widgets::Insets{}}),
                                       {.fontSize = 22, .bold = true});
  // The badges sit in the icon's corners, clear of the name above it.
  engine::RectTransform* badge =
      widgets::Box(normal, {.name = "EquippedBadge", .position = {-78, -30}, .size = {46, 46}});
  widgets::Panel(*badge, {.sprite = "dot", .color = {0.1f, 0.45f, 0.2f, 1}});
  widgets::Icon(*widgets::Box(*badge, {.name = "Check", .size = {34, 34}}), "mark_check");
  card->equippedBadge = &badge->gameObject();
  badge->gameObject().SetActive(false);
  engine::RectTransform* marker =
      widgets::Box(normal, {.name = "UpgradeMarker", .position = {82, 100}, .size = {30, 30}});
  widgets::Panel(*marker, {.sprite = "dot", .fallbackColor = engine::Color{0.95f, 0.2f, 0.2f, 1}});
  card->upgradeMarker = &marker->gameObject();
  marker->gameObject().SetActive(false);
  card->rarityLabel = widgets::Label(*widgets::Box(normal, {.name = "Rarity", .position = {0, 96}, .size = {220, 30}}),
                                     {.fontSize = 20});
  card->rarityLabel->gameObject().SetActive(false);
  card->newText = widgets::Label(*widgets::Box(normal, {.name = "NewText", .position = {0, 60}, .size = {200, 40}}),
                                 {.fontSize = 30, .bold = true, .term = "Mods/mod_new"});
  card->newText->gameObject().SetActive(false);
  engine::RectTransform* gain = widgets::Box(normal, {.name = "Gain", .position = {0, -20}, .size = {160, 50}});
  card->gainLabel = widgets::Label(*gain, {.fontSize = 36, .bold = true, .color = {0.55f, 0.95f, 0.45f, 1}});
  card->gainObject = &gain->gameObject();
  gain->gameObject().SetActive(false);
  engine::RectTransform* empty =
      widgets::Box(*Page(*card->content, "empty"), {.name = "EmptySlot", .size = {150, 150}});
  card->emptySlotImage = widgets::Icon(*empty, kFallbackIcon);
  return card;
}

// ---------------------------------------------------------------- the large card

std::string GarageModsCardLarge::itemID() const { return mod_ ? mod_->ID : std::string(); }

void GarageModsCardLarge::Unsubscribe() {
  if (mod_ && listener_) mod_->onModWasUpgraded.RemoveListener(listener_);
  listener_ = 0;
}

void GarageModsCardLarge::OnDestroy() { Unsubscribe(); }

// Fills the whole card and can be called again at will, since it first drops the old listener.
// With clearOnUnequip the card empties when its mod is taken off; without it the card keeps the
// mod and offers to equip it again. The small card must be selected after its own Setup, which
// deselects it.
void GarageModsCardLarge::Setup(std::shared_ptr<ModItem> mod, bool clearOnUnequip) {
  Unsubscribe();
  mod_ = std::move(mod);
  if (smallCard) {
    smallCard->Setup(mod_);
    smallCard->SetSelected(true);
  }
  clearCardOnUnequip = clearOnUnequip;
  SetText(descriptionLabel, mod_ ? mod_->modDescriptionText() : std::string());
  if (mod_) {
    engine::Handle<GarageModsCardLarge> self(this);
    listener_ = mod_->onModWasUpgraded.AddListener([self] {
      if (GarageModsCardLarge* card = self.Get()) card->OnModWasUpgraded();
    });
  }
  if (equipState) equipState->SetState(!mod_ ? "nothing" : mod_->IsEquipped() ? "unequip" : "equip", true);
  if (!mod_) {
    if (upgradeButton) Show(&upgradeButton->gameObject(), false);
    Show(passiveStat, false);
    return;
  }
  if (upgradeButton) Show(&upgradeButton->gameObject(), !mod_->isMaxLevel());
  Show(passiveStat, true);
  const ModPassiveStat stat = ModPassiveStat::Of(PlayerModsManager::GetAttributeBonusPercentages(*mod_, mod_->level()));
  if (!stat.state.empty()) {
    SetText(passiveStatLabel, stat.text);
    if (passiveStatIcon) passiveStatIcon->SetState(stat.state, true);
  }
}

// Passing mod_ itself works because Setup takes the pointer by value, so the mod stays alive while
// mod_ is replaced.
void GarageModsCardLarge::OnModWasUpgraded() { Setup(mod_, false); }

void GarageModsCardLarge::OnClickEquip() {
  if (!mod_) return;
  mod_->Equip();
  // The deck is switched directly, without a full Setup; the small card's equipped badge follows
  // in its own Update.
  if (equipState) equipState->SetState("unequip", true);
  RefreshSledModVisuals();
}

void GarageModsCardLarge::OnClickUnequip() {
  if (!mod_) return;
  mod_->Unequip();
  // Clearing the card drops mod_, so it has to come after Unequip. The flag is passed on because
  // Setup overwrites it.
  if (clearCardOnUnequip)
    Setup(nullptr, clearCardOnUnequip);
  else if (equipState)
    equipState->SetState("equip", true);
  RefreshSledModVisuals();
}

void GarageModsCardLarge::OnClickUpgrade() {
  // Ignores the press while an upgrade popup is already the current one, so a double tap does not
  // open two.
  if (dynamic_cast<SledModUpgradePopup*>(Popup<>::current())) return;
  SledModUpgradePopup* popup = Popup<SledModUpgradePopup>::Open();
  if (!popup) return;
  // The popup may call back after the card is gone, hence the handle instead of a raw pointer.
  engine::Handle<GarageModsCardLarge> self(this);
  popup->Setup(mod_, [self] {
    if (GarageModsCardLarge* card = self.Get()) card->OnModWasUpgraded();
  });
}

// The stat box and the upgrade button start visible, so run Setup before the card is shown, with a
// null mod for an empty card.
GarageModsCardLarge* GarageModsCardLarge::Make(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* root = widgets::Box(parent, {.name = name, .size = {880, 300}});
  widgets::Panel(*root, {.sprite = "popup_panel", .color = {0.12f, 0.14f, 0.2f, 0.85f}});
  auto* card = root->gameObject().AddComponent<GarageModsCardLarge>();
  engine::RectTransform* left =
      widgets::Box(*root, {.name = "Small", .anchor = {0, 0.5f}, .position = {135, 0}, .size = {240, 280}});
  card->smallCard = GarageModsCardSmall::Make(*left, "ModCard");
  card->descriptionLabel = widgets::Label(
      *widgets::Box(
          *root,
          {.name = "Description", .anchor = {0, 1}, .pivot = {0, 1}, .position = {290, -20}, .size = {570, 150}}),
      {.fontSize = 24, .alignment = engine::TextAnchor::UpperLeft});
  engine::RectTransform* stat = widgets::Box(
      *root, {.name = "PassiveStat", .anchor = {0, 0}, .pivot = {0, 0}, .position = {290, 110}, .size = {300, 60}});
  card->passiveStat = &stat->gameObject();
  widgets::Panel(*stat, {.sprite = "garage_stat_row", .color = {0.2f, 0.22f, 0.28f, 0.8f}});
  card->passiveStatIcon =
      MakeDeck(*stat, {.name = "StatIcon", .anchor = {0, 0.5f}, .position = {30, 0}, .size = {50, 50}}, "speed",
               {"speed", "acceleration", "handling", "traction", "weight"});
  for (engine::Transform* c : card->passiveStatIcon->transform().children()) {
    // The page name completes the sprite name, for example garage_stat_speed.
    const std::string sprite = "garage_stat_" + c->gameObject().name;
    widgets::Panel(*engine::AsRect(*c), {.sprite = sprite.c_str(), .preserveAspect = true});
  }
  card->passiveStatLabel = widgets::Label(
      *widgets::Box(
          *stat,
          {.name = "StatLabel", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {70, 0}, .size = {220, 50}}),
      {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft, .bold = true});
  card->equipState =
      MakeDeck(*root, {.name = "EquipState", .anchor = {1, 0}, .position = {-150, 60}, .size = {260, 90}}, "nothing",
               {"equip", "unequip", "nothing"});
  GarageModsCardLarge* c = card;
  card->equipButton = widgets::Button(*Page(*card->equipState, "equip"),
                                      {.box = {.name = "EquipButton", .stretch = widgets::Insets{}},
                                       .panel = {.sprite = "button_secondary", .raycastTarget = true},
                                       .label = {.fontSize = 30, .bold = true, .term = "Mods/mod_equip"}});
  card->equipButton->onClick.AddListener([c] { c->OnClickEquip(); });
  card->unequipButton = widgets::Button(*Page(*card->equipState, "unequip"),
                                        {.box = {.name = "UnequipButton", .stretch = widgets::Insets{}},
                                         .panel = {.sprite = "button_warning", .raycastTarget = true},
                                         .label = {.fontSize = 30, .bold = true, .term = "Mods/mod_unequip"}});
  card->unequipButton->onClick.AddListener([c] { c->OnClickUnequip(); });
  // Placed outside the equip deck because a mod can be upgraded whether it is equipped or not;
  // Setup shows or hides it separately.
  card->upgradeButton = widgets::Button(
      *root, {.box = {.name = "UpgradeButton", .anchor = {1, 0}, .position = {-430, 60}, .size = {260, 90}},
              .panel = {.sprite = "button_primary", .raycastTarget = true},
              .label = {.fontSize = 30, .bold = true, .term = "Mods/mod_upgrade"}});
  card->upgradeButton->onClick.AddListener([c] { c->OnClickUpgrade(); });
  return card;
}
