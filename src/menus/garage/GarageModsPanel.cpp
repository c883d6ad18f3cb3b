/*
 * Runs the garage's mods panel: one tab with the three equipped mods, and a tab per slot with a
 * selected mod above a grid of the owned ones. A tab press, a tap on an empty equipped card or
 * RefreshContent leads to a tab handler, which refills the cards from the mod manager. A tap in
 * the grid goes through OnSelectedMod, which fills the selected card, and that card does the
 * equipping and starts the upgrade. Update refreshes the coin count and, on a timer, the upgrade
 * markers.
 */
#include "menus/garage/GarageModsPanel.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/mods/ModItem.h"
#include "garage/mods/ModItemManager.h"
#include "menus/garage/GarageModsCards.h"
#include "ui/widgets/MultiToggle.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/WalletCurrencies.h"

namespace {

// Parallel lists: position i gives the slot and the tab of equippedCards[i], and upgradeMarkers[i
// + 1] belongs to the same slot. Change them together.
constexpr ModSlot kSlots[] = {ModSlot::Track, ModSlot::Frame, ModSlot::Skis};
constexpr GarageModsPanel::Tab kSlotTabs[] = {GarageModsPanel::Tab::Track, GarageModsPanel::Tab::Chassi,
                                              GarageModsPanel::Tab::Skis};

void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

template <class C>
void ShowCard(C* card, bool shown) {
  if (card) card->gameObject().SetActive(shown);
}

const char* HeaderTerm(GarageModsPanel::Tab tab) {
  switch (tab) {
    case GarageModsPanel::Tab::Track:
      return "Mods/mods_header_track";
    case GarageModsPanel::Tab::Chassi:
      return "Mods/mods_header_frame";
    case GarageModsPanel::Tab::Skis:
      return "Mods/mods_header_skis";
    default:
      return "Mods/mods_header_equipped";
  }
}

}  // namespace

const char* GarageModsPanel::TabName(Tab t) {
  switch (t) {
    case Tab::Equipped:
      return "Equipped";
    case Tab::Track:
      return "Track";
    case Tab::Chassi:
      return "Chassi";
    case Tab::Skis:
      return "Skis";
    case Tab::Uninitialized:
      break;
  }
  return "Uninitialized";
}

ModSlot GarageModsPanel::SlotOf(Tab t) {
  switch (t) {
    case Tab::Track:
      return ModSlot::Track;
    case Tab::Chassi:
      return ModSlot::Frame;
    case Tab::Skis:
      return ModSlot::Skis;
    default:
      return ModSlot::Unknown;
  }
}

// Toggles are numbered from 0 while the tab values must start at Equipped = 1, so Skis, the
// fourth, lights toggle 3. Setting them without notification matters: a normal set would raise
// onValueChanged, whose listener runs the tab handlers and ends up here again.
void GarageModsPanel::SetTabToggle(Tab which) {
  const int index = static_cast<int>(which) - 1;
  for (int i = 0; i < 4; ++i)
    if (tabToggles[i]) tabToggles[i]->SetIsOnWithoutNotify(i == index);
}

// Stops leftover movement too, otherwise a fling from the previous tab would carry on in the new
// one.
void GarageModsPanel::ResetScroll() {
  if (scrollContent) {
    engine::Vector3 at = scrollContent->localPosition();
    at.y = 0;
    scrollContent->SetLocalPosition(at);
  }
  if (scrollView) scrollView->StopMovement();
}

// Refills the three large cards from the equipped mods and hides the selected card and the grid,
// which belong to the slot tabs.
void GarageModsPanel::OnSelectedEquippedTab() {
  tab = Tab::Equipped;
  SetTabToggle(tab);
  if (headerLabel) headerLabel->SetText(LocalizationManager::GetTranslation(HeaderTerm(tab)));
  engine::Handle<GarageModsPanel> self(this);
  for (int i = 0; i < 3; ++i) {
    GarageModsCardLarge* card = equippedCards[i];
    if (!card) continue;
    ShowCard(card, true);
    // True makes a card empty itself when its mod is taken off, as this tab shows just what is
    // equipped.
    card->Setup(ModItems().GetEquippedMod(kSlots[i]), true);
    // An empty slot's card leads to its tab; a card showing a mod does nothing when tapped.
    if (card->smallCard) {
      const Tab target = kSlotTabs[i];
      card->smallCard->RegisterOnClickEmptyCardCB([self, target](std::shared_ptr<ModItem>) {
        if (GarageModsPanel* panel = self.Get()) panel->ShowSlotTab(target);
      });
      // Has to come after Setup, since isEmpty looks at the mod just given. It also clears a
      // callback left from an earlier visit when the slot was empty.
      if (!card->isEmpty()) card->smallCard->UnregisterOnClickEmptyCardCB();
    }
  }
  ShowCard(selectedCard, false);
  ShowCard(modsList, false);
  if (scrollViewRect) scrollViewRect->Stretch(0, 0, 0, 0);
  ResetScroll();
}

// Shows the slot's equipped mod in the selected card and the owned mods of that slot below. The
// equipped mod is looked up afresh, so an earlier pick from the grid that was not equipped is
// dropped.
void GarageModsPanel::ShowSlotTab(Tab which) {
  tab = which;
  SetTabToggle(tab);
  if (headerLabel) headerLabel->SetText(LocalizationManager::GetTranslation(HeaderTerm(tab)));
  for (GarageModsCardLarge* card : equippedCards) ShowCard(card, false);
  ShowCard(selectedCard, true);
  const ModSlot slot = SlotOf(which);
  if (selectedCard) {
    if (selectedCard->smallCard) selectedCard->smallCard->SetupEmpty(slot);
    // The selected card is set up with false, so unequipping leaves the mod there, ready to be
    // equipped again.
    std::shared_ptr<ModItem> equipped = ModItems().GetEquippedMod(slot);
    // An empty slot keeps the slot's empty picture set just above.
    selectedCard->Setup(equipped, false);
    if (!equipped && selectedCard->smallCard) selectedCard->smallCard->SetupEmpty(slot);
  }
  ShowCard(modsList, true);
  // The last inset keeps the top of the view below the selected card, with a gap of 10.
  if (scrollViewRect) scrollViewRect->Stretch(0, 0, 0, kSelectedCardHeight + 10);
  BuildList(slot);
  ResetScroll();
}

void GarageModsPanel::BuildList(ModSlot slot) {
  // Forgets the card pointers before their objects are destroyed, so that OnSelectedMod and
  // FindModCard do not reach dead cards.
  listedCards.clear();
  if (!modsList) return;
  for (engine::Transform* child : modsList->transform().children()) engine::Destroy(child->gameObject());
  const std::shared_ptr<ModItem> equipped = ModItems().GetEquippedMod(slot);
  engine::Handle<GarageModsPanel> self(this);
  for (const std::shared_ptr<ModItem>& mod : ModItems().modItems) {
    if (!mod || mod->slot != slot || !mod->isOwned()) continue;
    GarageModsCardSmall* card = GarageModsCardSmall::Make(modsList->transform(), "ModCard_" + mod->ID);
    card->Setup(mod);
    // Has to follow Setup, which deselects the card. Mods are compared by ID, not by pointer.
    card->SetSelected(equipped && equipped->ID == mod->ID);
    card->RegisterOnClickCB([self](std::shared_ptr<ModItem> picked) {
      if (GarageModsPanel* panel = self.Get()) panel->OnSelectedMod(picked);
    });
    listedCards.push_back(card);
  }
}

// Previews the mod without equipping it; the selected card's equip button does that. The list is
// repainted, not rebuilt, because this runs inside the tapped card's OnClick and that card has to
// survive the call.
void GarageModsPanel::OnSelectedMod(const std::shared_ptr<ModItem>& mod) {
  if (selectedCard) selectedCard->Setup(mod, false);
  for (GarageModsCardSmall* card : listedCards)
    card->SetSelected(mod && card->GetModItem() && card->GetModItem()->ID == mod->ID);
}

// Runs the current tab's handler again, which also resets the scroll and puts the equipped mod
// back in the selected card. Before a tab was chosen there is nothing to redraw.
void GarageModsPanel::RefreshContent() {
  switch (tab) {
    case Tab::Equipped:
      OnSelectedEquippedTab();
      break;
    case Tab::Track:
    case Tab::Chassi:
    case Tab::Skis:
      ShowSlotTab(tab);
      break;
    case Tab::Uninitialized:
      break;
  }
}

void GarageModsPanel::UpdateNotifications() {
  auto& mods = ModItems();
  // Marker 0 sits on the equipped tab and covers mods of whatever slot; the others follow kSlots,
  // shifted by one.
  Show(upgradeMarkers[0], mods.CanUpgradeAnyMod());
  for (int i = 0; i < 3; ++i) Show(upgradeMarkers[i + 1], mods.CanUpgradeAnyModForSlot(kSlots[i]));
}

// Searches the cards of the slot tab built last, which stay listed while the equipped tab is open.
// Returns null when the mod is not among them.
GarageModsCardSmall* GarageModsPanel::FindModCard(const std::string& modId) const {
  for (GarageModsCardSmall* card : listedCards)
    if (card->GetModItem() && card->GetModItem()->ID == modId) return card;
  return nullptr;
}

bool GarageModsPanel::IsModSelected(const std::string& modId) const {
  return selectedCard && selectedCard->itemID() == modId;
}

engine::Button* GarageModsPanel::equipButton() const { return selectedCard ? selectedCard->equipButton : nullptr; }
engine::Button* GarageModsPanel::upgradeButton() const { return selectedCard ? selectedCard->upgradeButton : nullptr; }

void GarageModsPanel::Update() {
  if (scrollBar && scrollView) {
    const float y = scrollView->transform().localPosition().y;
    const engine::Vector3 at = scrollBar->localPosition();
    scrollBar->SetLocalPosition({at.x, y, at.z});
    const engine::Vector2 size = scrollBar->sizeDelta();
    scrollBar->SetSizeDelta({size.x, y});
  }
  if (modCoinsLabel)
    modCoinsLabel->SetText(PlayerData().walletCurrencies.isLoaded
                               ? std::to_string(PlayerData().wallet().modCoinAmount())
                               : std::string("---"));
  // The upgrade check runs on a timer rather than per frame. The timer is set anew, not added to,
  // so a long frame leads to one check, not several.
  notificationTimer_ -= engine::Time::deltaTime();
  if (notificationTimer_ <= 0) {
    notificationTimer_ = kNotificationSeconds;
    UpdateNotifications();
  }
}

std::string GarageModsPanel::StatusLine() {
  const GarageModsPanel* panel = engine::FindObjectOfType<GarageModsPanel>();
  // Tries an active panel first, then accepts an inactive one, so the line is available while the
  // panel is closed.
  if (!panel) panel = engine::FindObjectOfType<GarageModsPanel>(true);
  if (!panel) return "mods none";
  std::string list;
  // The equipped tab leaves listedCards and the selected card filled from the last slot tab, so
  // both are left out there.
  if (panel->tab != Tab::Equipped)
    for (const GarageModsCardSmall* card : panel->listedCards)
      if (card->GetModItem()) list += (list.empty() ? "" : ",") + card->GetModItem()->ID;
  std::string selected;
  if (panel->tab != Tab::Equipped && panel->selectedCard) selected = panel->selectedCard->itemID();
  const bool dot = panel->upgradeMarkers[0] && panel->upgradeMarkers[0]->activeSelf();
  const std::string coins =
      PlayerData().walletCurrencies.isLoaded ? std::to_string(PlayerData().wallet().modCoinAmount()) : "---";
  // A track tab without owned mods, before the wallet has loaded, reads: mods tab Track list none
  // selected none coins --- dot no.
  return fmt::format("mods tab {} list {} selected {} coins {} dot {}", TabName(panel->tab),
                     list.empty() ? "none" : list, selected.empty() ? "none" : selected, coins, dot ? "yes" : "no");
}

GarageModsPanel* GarageModsPanel::Make(engine::Transform& parent) {
  // Taller than its page by kRaise, upwards, to fit the selected card above the list.
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "ModsPanel", .stretch = widgets::Insets{0, 0, 0, -kRaise}});
  widgets::Panel(*root, {.sprite = "popup_panel", .color = {0.06f, 0.08f, 0.12f, 0.8f}});
  auto* panel = root->gameObject().AddComponent<GarageModsPanel>();
  panel->headerLabel = widgets::Label(
      *widgets::Box(*root,
                    {.name = "Header", .anchor = {0, 1}, .pivot = {0, 1}, .position = {20, -6}, .size = {560, 60}}),
      {.fontSize = 38, .alignment = engine::TextAnchor::MiddleLeft, .bold = true});
  engine::RectTransform* coins = widgets::Box(
      *root, {.name = "ModCoins", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-20, -6}, .size = {260, 60}});
  widgets::Icon(*widgets::Box(*coins, {.name = "Icon", .anchor = {0, 0.5f}, .position = {30, 0}, .size = {50, 50}}),
                "mod_coin");
  panel->modCoinsLabel = widgets::Label(
      *widgets::Box(*coins, {.name = "Amount", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .size = {190, 50}}),
      {.fontSize = 34, .alignment = engine::TextAnchor::MiddleRight, .bold = true});

  // The tabs, one on at a time.
  engine::RectTransform* tabs =
      widgets::Box(*root, {.name = "Tabs", .anchor = {0.5f, 1}, .position = {0, -104}, .size = {880, 76}});
  auto* group = tabs->gameObject().AddComponent<engine::ToggleGroup>();
  const struct {
    const char* name;
    const char* term;
  } tabDefs[] = {{"EquippedTab", "Mods/mods_tab_equipped"},
                 {"TrackTab", "Menus/Garage/Track"},
                 {"ChassiTab", "Mods/mods_tab_frame"},
                 {"SkisTab", "Menus/Garage/Skis"}};
  GarageModsPanel* p = panel;
  for (int i = 0; i < 4; ++i) {
    // The tabs are placed at -330, -110, 110 and 330; at 210 wide and 220 apart they leave gaps of
    // 10.
    engine::RectTransform* box =
        widgets::Box(*tabs, {.name = tabDefs[i].name, .position = {-330.0f + 220.0f * i, 0}, .size = {210, 70}});
    engine::Image* back = widgets::Panel(*box, {.sprite = "garage_part_button", .raycastTarget = true});
    auto* toggle = box->gameObject().AddComponent<MultiToggle>();
    toggle->targetGraphic = back;
    toggle->toggleGraphics.push_back(
        {.graphic = back,
         .showIfOn = true,
         .showIfOff = true,
         .showIfPressed = true,
         .normalColor = {0.55f, 0.6f, 0.7f, 1},
         .selectedColor = {0.24f, 0.6f, 1, 1}});  // white under a white label reads as empty
    toggle->SetGroup(group);
    widgets::Label(*widgets::Box(*box, {.name = "Label", .stretch = widgets::Insets{}}),
                   {.fontSize = 26, .bold = true, .term = tabDefs[i].term});
    engine::RectTransform* marker =
        widgets::Box(*box, {.name = "UpgradeMarker", .anchor = {1, 1}, .position = {-12, -12}, .size = {26, 26}});
    widgets::Panel(*marker, {.sprite = "dot", .fallbackColor = engine::Color{0.95f, 0.2f, 0.2f, 1}});
    marker->gameObject().SetActive(false);
    panel->upgradeMarkers[i] = &marker->gameObject();
    panel->tabToggles[i] = toggle;
    // The tab that goes off reports a change as well, and that event is ignored; otherwise the old
    // tab's handler would run too. The index i ties toggle, marker and handler together.
    toggle->onValueChanged.AddListener([p, i](bool on) {
      if (!on) return;
      if (i == 0) p->OnSelectedEquippedTab();
      if (i == 1) p->OnSelectedTracksTab();
      if (i == 2) p->OnSelectedChassiTab();
      if (i == 3) p->OnSelectedSkiTab();
    });
  }

  // The scroll view under the tabs; the selected card sits above it, outside the scrolling.
  engine::RectTransform* body = widgets::Box(*root, {.name = "Body", .stretch = widgets::Insets{10, 10, 10, 150}});
  engine::RectTransform* view = engine::AsRect(*engine::CreateUIObject("Scroll", body));
  view->Stretch(0, 0, 0, 0);
  view->gameObject().AddComponent<engine::Image>()->color = {0, 0, 0, 0.01f};
  view->gameObject().AddComponent<engine::RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  // Anchored to the top edge at full width with its pivot on top, so it grows downwards as the
  // size fitter adapts its height to the cards.
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 0});
  auto* column = content->gameObject().AddComponent<engine::VerticalLayoutGroup>();
  column->spacing = 12;
  column->childAlignment = engine::TextAnchor::UpperCenter;
  column->childControlWidth = column->childControlHeight = false;
  column->childForceExpandWidth = column->childForceExpandHeight = false;
  content->gameObject().AddComponent<engine::ContentSizeFitter>()->verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  scroll->content = content;
  panel->scrollView = scroll;
  panel->scrollViewRect = view;
  panel->scrollContent = content;

  // The selected card: first child of the scroll view's parent.
  panel->selectedCard = GarageModsCardLarge::Make(*body, "SelectedModCard");
  auto* selectedRect = engine::AsRect(panel->selectedCard->transform());
  selectedRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  selectedRect->SetPivot({0.5f, 1});
  selectedRect->SetAnchoredPosition({0, 0});
  panel->selectedCard->transform().SetAsFirstSibling();
  // An empty Setup hides the upgrade button and the stat box until a mod is chosen.
  panel->selectedCard->Setup(nullptr, false);
  const char* slotNames[] = {"EquippedTrackCard", "EquippedFrameCard", "EquippedSkisCard"};
  for (int i = 0; i < 3; ++i) {
    panel->equippedCards[i] = GarageModsCardLarge::Make(*content, slotNames[i]);
    // Gives each card the picture of its slot. OnSelectedEquippedTab later calls Setup with null
    // for an empty slot, and that leaves the picture as set here.
    panel->equippedCards[i]->smallCard->SetupEmpty(kSlots[i]);
  }
  engine::RectTransform* list = widgets::Box(*content, {.name = "ModsList", .size = {880, 620}});
  auto* grid = list->gameObject().AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {240, 300};
  grid->spacing = {16, 16};
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  // Three cells of 240 and two gaps of 16 take 752 of the list's width of 880.
  grid->constraintCount = 3;
  grid->childAlignment = engine::TextAnchor::UpperCenter;
  panel->modsList = list->gameObject().AddComponent<GarageModsList>();
  list->transform().SetAsLastSibling();
  // Has to come last: it uses the toggles, header, cards, grid and scroll view made above.
  panel->OnSelectedEquippedTab();
  return panel;
}
