/*
 * Drives a tabbed panel for one sled part or for the whole sled, and builds its widgets in code.
 * Init and OnToggleFullSet store the part, tier, brand and mode, fill the brand, decal and colour
 * lists, and end in SetStatus, which settles which tabs are shown, usable and open. A tab press
 * goes through ChangeTab to the deck, the header and the host's callback. The toggles themselves
 * hold the open tab, so code here switches them silently to keep their listeners from answering. A
 * second, smaller panel class runs a similar flow over plain nodes and a stored tab number.
 */
#include "menus/garage/GarageSledCustomizationPanel.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/render/QualityUtil.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "enginekit/scene/UIHelpers.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "menus/garage/BikeCustomizationLists.h"
#include "menus/garage/BikeIcon.h"
#include "menus/garage/GarageTabs.h"
#include "menuscene/MenuBackground.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/MultiToggle.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

namespace {

constexpr const char* kTabDecals = "Menus/BikeMenu/TabDecals";
constexpr const char* kTabColor = "Menus/BikeMenu/TabColor";
constexpr const char* kTabStatistics = "Menus/BikeMenu/TabStatistics";
// This term and the next two are looked up with a parameter: LEVEL here, TIER for the sled number
// and "0" for the sled name.
constexpr const char* kTabUpgrade = "Menus/BikeMenu/TabUpgrade";
constexpr const char* kSledNumber = "General/Sled/SledNumber";
constexpr const char* kSledName = "General/Sled/Sled";
constexpr const char* kDefaultBrandTerm = "General/Default";

std::string Tr(const std::string& term) { return LocalizationManager::GetTranslation(term); }

// The tier on show in the menu background, which can differ from the equipped sled's; without a
// background the equipped tier stands in.
int32_t ViewedTier() {
  MenuBackground* bg = MenuBackground::current();
  return bg ? bg->viewedBikeTier : PlayerData().equipment.data.bikeTier;
}

bool IsDecalType(BikePartType type) {
  return type == BikePartType::Bar || type == BikePartType::Seat || type == BikePartType::Hood;
}

// The terms do not follow the type names: Bar reads HandleBars, Seat reads Tail and Track reads
// Tracks. Hood has no case of its own and shares the default with any type not listed.
const char* SubheaderTerm(BikePartType type) {
  switch (type) {
    case BikePartType::Bar:
      return "Menus/Garage/HandleBars";
    case BikePartType::Seat:
      return "Menus/Garage/Tail";
    case BikePartType::Ecu:
      return "Menus/Garage/Ecu";
    case BikePartType::Skis:
      return "Menus/Garage/Skis";
    case BikePartType::Track:
      return "Menus/Garage/Tracks";
    case BikePartType::Engine:
      return "Menus/Garage/Engine";
    default:
      return "Menus/Garage/Hood";
  }
}

// The override decal a list starts from: none when there is none or it dresses a full set.
const BikePartDecal* HandedOnDecal(const ZarnNet::Glimra::UserData::Equipment::Bike& sled, const BikePart* part) {
  if (!part) return nullptr;
  const BikePartDecal* d = BikeTools::GetOverrideBikePartDecal(sled, part->id);
  return d && !d->willEquipFullSet ? d : nullptr;
}

void ReleaseDecalIcons(BikeDecalScroller* decals) {
  // Strictly more than the limit: with a limit of 20, 20 cached icons stay and 21 are dropped. The
  // drop comes before the unload, so icons no longer referenced can go in the same pass. A null
  // list still gets the unload.
  if (decals && decals->GetIconsCachingNumber() > QualityUtil::garageDecalPreviewCachingMax()) decals->ResetIcons();
  ResourcesUtil::UnloadUnusedAssets();
}

}  // namespace

// ---------------------------------------------------------------- the panel

const char* GarageSledCustomizationPanel::StatusName(Status status) {
  switch (status) {
    case Status::FullSet:
      return "FullSet";
    case Status::Part:
      return "Part";
    case Status::Wheel:
      return "Wheel";
    case Status::UpgradePart:
      return "UpgradePart";
    case Status::NotOwned:
      return "NotOwned";
  }
  return "FullSet";
}

const char* GarageSledCustomizationPanel::TabName(int32_t tab) {
  switch (tab) {
    case Upgrade:
      return "Upgrade";
    case FullSets:
      return "FullSets";
    case Decals:
      return "Decals";
    case Color:
      return "Color";
    default:
      return "none";
  }
}

std::string GarageSledCustomizationPanel::StatusLine() const {
  return fmt::format("custom status {} tab {} brand {} header {}", StatusName(status_), TabName(GetTabIndex()),
                     brand.empty() ? "none" : brand, headerTerm_.empty() ? "none" : headerTerm_);
}

bool GarageSledCustomizationPanel::IsDecalPart() const { return currentPart && IsDecalType(currentPart->type); }

void GarageSledCustomizationPanel::ReleaseMemory() { ReleaseDecalIcons(decalScroller); }

// Needs bikeTier set first: the rarity that picks the text colour is read for bikeTier, while the
// number shown comes from ViewedTier. Make leaves bikeName null, so nothing is written until a
// label is assigned.
void GarageSledCustomizationPanel::SetNameLabel() {
  const BikePartRarity worst = BikeUpgrades().GetWorstEquipmentRarityForBike(bikeTier);
  if (!bikeName) return;
  LocalizationParamsManager params;
  params.SetParameterValue("0", std::to_string(ViewedTier()), false);
  bikeName->SetText(params.Apply(kSledName));
  const bool dark = worst == BikePartRarity::Rare || worst == BikePartRarity::Legendary;
  bikeName->color = dark ? engine::Color::black() : engine::Color::white();
}

// SetStatus has to come last: it reads currentPart and canUpgradeCurrentPart to place the tabs,
// and the header it refreshes depends on showFullSet. The part is kept as a plain pointer, so it
// must stay valid until another call replaces it.
void GarageSledCustomizationPanel::Init(BikePartType type, const Bike& sled, int32_t tier) {
  ReleaseMemory();
  bikeTier = tier;
  SetNameLabel();
  if (bikeIcon) bikeIcon->ApplyIcon(tier, BikeUpgrades().GetWorstEquipmentRarityForBike(tier));
  currentPart = BikeTools::GetPart(sled, type);
  canUpgradeCurrentPart = BikeUpgrades().IsPartUpgradable(type, tier);
  // A full-set decal is not handed on, so a part wearing one starts the lists from the default
  // brand and passes null to the colour list.
  const BikePartDecal* handed = HandedOnDecal(sled, currentPart);
  brand = handed ? handed->brand() : Tr(kDefaultBrandTerm);
  if (brandScroller) brandScroller->Init(type, brand, false);
  showFullSet = false;
  if (decalScroller) decalScroller->Init(currentPart, tier, false, brand);
  if (colorScroller) colorScroller->Init(currentPart, handed, sled, tier, false);
  SetStatus(type == BikePartType::Ecu || type == BikePartType::Engine ? Status::UpgradePart : Status::Part);
}

// The hood stands for the whole sled: its decal supplies the brand and the starting colours.
// Unlike in Init, a decal that dresses a full set is accepted, because full sets are what the
// lists show here.
void GarageSledCustomizationPanel::OnToggleFullSet(const Bike& sled, int32_t tier) {
  bikeTier = tier;
  SetNameLabel();
  currentPart = BikeTools::GetPart(sled, BikePartType::Hood);
  showFullSet = true;
  const BikePartDecal* hoodDecal = currentPart ? BikeTools::GetOverrideBikePartDecal(sled, currentPart->id) : nullptr;
  brand = hoodDecal ? hoodDecal->brand() : BikePartDecal::defaultBrand;
  if (brandScroller) brandScroller->Init(BikePartType::Hood, brand, true);
  if (decalScroller) decalScroller->Init(currentPart, tier, true, brand);
  if (colorScroller) colorScroller->Init(currentPart, hoodDecal, sled, tier, true);
  SetStatus(Status::FullSet);
}

int32_t GarageSledCustomizationPanel::GetTabIndex() const {
  // The order must match the TabIndex enum, as the position is returned as the index. The first
  // toggle that is on wins; -1 means no tab is open, as when the open one has just been hidden.
  const MultiToggleWithGraphics* tabs[] = {upgradeTab, fullSetsTab, brandAndTierTab, colorTab};
  for (int32_t i = 0; i < 4; ++i)
    if (tabs[i] && tabs[i]->isOn()) return i;
  return -1;
}

// A hidden tab is also switched off, or GetTabIndex would go on reporting it as open. This is done
// without notifying because the listener set in Make puts a toggle back on when no tab is left.
void GarageSledCustomizationPanel::ShowTab(MultiToggleWithGraphics* toggle, bool shown, bool usable) {
  if (!toggle) return;
  if (toggle->gameObject().activeSelf() != shown) toggle->gameObject().SetActive(shown);
  if (!shown) toggle->SetIsOnWithoutNotify(false);
  toggle->SetInteractable(usable);
}

void GarageSledCustomizationPanel::SwitchColorsToPrimary() {
  if (colorScroller) colorScroller->SwitchTarget("primary");
}

// Examples: an upgradable Hood in Part status has Upgrade, Decals and Color usable; an upgradable
// Ecu in UpgradePart shows the same three with only Upgrade usable; NotOwned shows the three with
// none usable. FullSet hides Decals and has the other tabs usable.
void GarageSledCustomizationPanel::SetStatus(Status x) {
  // Taken before the ShowTab calls, which can switch the open toggle off; the checks below compare
  // against the tab open on entry. Going from a full set to a part hides FullSets, and a later
  // read would give -1.
  const int32_t t = GetTabIndex();
  status_ = x;
  const bool decalPart = IsDecalPart();
  const bool fullSet = x == Status::FullSet;
  ShowTab(upgradeTab, fullSet || x == Status::NotOwned || canUpgradeCurrentPart,
          fullSet || x == Status::Part || x == Status::UpgradePart);
  ShowTab(fullSetsTab, fullSet, true);
  ShowTab(colorTab, true, fullSet || x == Status::Part);
  ShowTab(brandAndTierTab, !fullSet, x == Status::Part && decalPart);
  const bool upgradeShown = upgradeTab && upgradeTab->gameObject().activeSelf();
  // FullSets is not offered for a single part, so the colour target goes back to primary and
  // another tab opens. ChangeTab has by then refreshed the header and told the host, hence the
  // early return. For NotOwned no replacement is chosen and the host is told -1.
  if (t == FullSets && !fullSet) {
    SwitchColorsToPrimary();
    if (x == Status::Part) {
      ChangeTab(decalPart ? Decals : Color);
      if (tabsWidget) tabsWidget->RefreshLayout();
      return;
    }
  }
  if (t == Decals && fullSet) ChangeTab(FullSets);
  if (x != Status::Part && (t == Decals || t == Color)) SwitchColorsToPrimary();
  if (x == Status::UpgradePart && t != Upgrade) ChangeTab(Upgrade);
  // Moving from Hood with Decals open to Skis, which take no decals, lands on Color.
  if (x == Status::Part && t == Decals && !decalPart) ChangeTab(Color);
  // Upgrade is hidden for a part that cannot be upgraded at this tier, so an open Upgrade tab
  // gives way to Decals for Bar, Seat and Hood, and to Color for other parts.
  if (t == Upgrade && !upgradeShown) ChangeTab(decalPart ? Decals : Color);
  if (tabsWidget) tabsWidget->RefreshLayout();
  RefreshHeader();
  // Runs even when ChangeTab above has already told the host, so onTabChanged can hear the same
  // index twice in one call and has to tolerate it.
  if (onTabChanged) onTabChanged(GetTabIndex());
}

// An index outside TabIndex, such as -1, leaves the toggles and the deck alone and only refreshes
// the header.
void GarageSledCustomizationPanel::ChangeTab(int32_t index) {
  const char* state = nullptr;
  MultiToggleWithGraphics* on = nullptr;
  switch (index) {
    case Upgrade:
      state = "Upgrade", on = upgradeTab;
      break;
    case FullSets:
      // FullSets and Decals share the Decals page; only the toggle that lights up differs.
      state = "Decals", on = fullSetsTab;
      break;
    case Decals:
      state = "Decals", on = brandAndTierTab;
      break;
    case Color:
      state = "Colors", on = colorTab;
      break;
    default:
      break;
  }
  if (state) {
    if (tabsDeck) tabsDeck->SetState(state, true);
    for (MultiToggleWithGraphics* tab : {upgradeTab, fullSetsTab, brandAndTierTab, colorTab})
      if (tab) tab->SetIsOnWithoutNotify(tab == on);
    if (tabsWidget) tabsWidget->RefreshLayout();
  }
  RefreshHeader();
  if (state && onTabChanged) onTabChanged(GetTabIndex());
}

void GarageSledCustomizationPanel::RefreshHeader() {
  const int32_t tab = GetTabIndex();
  const int32_t viewed = ViewedTier();
  if (showFullSet) {
    // With Upgrade open or no tab open, the whole sled's header falls to Statistics.
    headerTerm_ = tab == FullSets || tab == Decals ? kTabDecals : tab == Color ? kTabColor : kTabStatistics;
    SetHeaderText(Tr(headerTerm_));
    LocalizationParamsManager params;
    params.SetParameterValue("TIER", std::to_string(viewed), false);
    SetSubheaderText(params.Apply(kSledNumber));
    return;
  }
  if (!currentPart) return;
  // Read afresh from the player's equipment rather than from currentPart, so the level follows an
  // upgrade made since Init. A null part counts as level 1, and a rarity index of 2 reads as level
  // 3.
  const BikePart* part = BikeTools::GetPart(PlayerData().equipment.data.GetBike(viewed), currentPart->type);
  SetSubheaderText(Tr(SubheaderTerm(currentPart->type)));
  if (tab == FullSets || tab == Decals) {
    headerTerm_ = kTabDecals;
    SetHeaderText(Tr(headerTerm_));
  } else if (tab == Color) {
    headerTerm_ = kTabColor;
    SetHeaderText(Tr(headerTerm_));
  } else {
    headerTerm_ = kTabUpgrade;
    LocalizationParamsManager params;
    params.SetParameterValue("LEVEL", std::to_string(part ? static_cast<int32_t>(part->rarity) + 1 : 1), false);
    SetHeaderText(params.Apply(kTabUpgrade));
  }
}

void GarageSledCustomizationPanel::SetHeaderText(const std::string& text) {
  if (headerLabel) headerLabel->SetText(text);
}

void GarageSledCustomizationPanel::SetSubheaderText(const std::string& text) {
  if (subheaderLabel) subheaderLabel->SetText(text);
}

// chosen can be the brand member itself, as when OnChangeColor calls this; assigning a std::string
// to itself leaves it unchanged.
void GarageSledCustomizationPanel::OnSelectBrand(const std::string& chosen) {
  brand = chosen;
  ReleaseMemory();
  if (decalScroller) decalScroller->Init(currentPart, bikeTier, showFullSet, chosen);
}

// Reselecting the current brand refills the decal list, so the decals are set up again after a
// colour change.
void GarageSledCustomizationPanel::OnChangeColor() {
  ReleaseMemory();
  OnSelectBrand(brand);
}

namespace {

MultiToggleWithGraphics* MakeTab(engine::Transform& parent, const char* name, const char* term) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .size = {160, 110}});
  // The open tab blue, the others grey: white under a white label reads as an empty box.
  auto look = [box](const char* state, engine::Color colour, int states) {
    engine::RectTransform* r = widgets::Box(*box, {.name = state, .stretch = widgets::Insets{}});
    engine::Image* image = widgets::Panel(*r, {.sprite = "garage_part_button", .color = colour, .raycastTarget = true});
    r->gameObject().AddComponent<MultiToggleGraphic>()->states = states;
    return image;
  };
  engine::Image* on = look("On", {0.24f, 0.6f, 1, 1}, MultiToggleGraphic::Selected | MultiToggleGraphic::Pressed);
  look("Off", {0.55f, 0.6f, 0.7f, 1}, MultiToggleGraphic::Normal | MultiToggleGraphic::Pressed);
  look("Disabled", {0.35f, 0.38f, 0.45f, 1}, MultiToggleGraphic::Disabled);
  widgets::Label(*widgets::Box(*box, {.name = "Label", .stretch = widgets::Insets{6, 6, 6, 6}}),
                 {.fontSize = 22, .bold = true, .term = term});
  auto* toggle = box->gameObject().AddComponent<MultiToggleWithGraphics>();
  toggle->targetGraphic = on;
  // Comes after the three looks are in place under the box, as they are what the toggle switches
  // between.
  toggle->Gather();
  return toggle;
}

}  // namespace

GarageSledCustomizationPanel* GarageSledCustomizationPanel::Make(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "SledCustomizationPanel", .stretch = widgets::Insets{}});
  auto* panel = root->gameObject().AddComponent<GarageSledCustomizationPanel>();
  // The header over the panel, the tabs down its left edge, the deck of the tabs' contents.
  engine::RectTransform* head =
      widgets::Box(*root, {.name = "Header", .anchor = {0.5f, 1}, .position = {0, 50}, .size = {900, 60}});
  panel->headerLabel = widgets::Label(*head, {.fontSize = 40, .bold = true});
  engine::RectTransform* sub =
      widgets::Box(*root, {.name = "Subheader", .anchor = {0.5f, 1}, .position = {0, 6}, .size = {900, 40}});
  panel->subheaderLabel = widgets::Label(*sub, {.fontSize = 28});
  engine::RectTransform* tabs = widgets::Box(
      *root, {.name = "Tabs", .anchor = {0, 0.5f}, .pivot = {1, 0.5f}, .position = {-10, 0}, .size = {160, 560}});
  // A column from the top; the open tab is drawn larger and pushes the rest down.
  auto* column = tabs->gameObject().AddComponent<engine::VerticalLayoutGroup>();
  column->spacing = 10;
  column->childAlignment = engine::TextAnchor::UpperCenter;
  column->childControlWidth = column->childControlHeight = false;
  column->childForceExpandWidth = column->childForceExpandHeight = false;
  panel->upgradeTab = MakeTab(*tabs, "PanelUpgradeTab", "Menus/BikeMenu/Upgrade");  // the header says the level
  panel->fullSetsTab = MakeTab(*tabs, "FullSetsTab", kTabDecals);
  panel->brandAndTierTab = MakeTab(*tabs, "DecalsTab", kTabDecals);
  panel->colorTab = MakeTab(*tabs, "ColorTab", kTabColor);
  panel->tabsWidget = tabs->gameObject().AddComponent<CustomizeTabsWidget>();
  panel->tabsWidget->defaultSize = {150, 100};
  panel->tabsWidget->highlightSize = {170, 120};
  const int32_t indexes[] = {Upgrade, FullSets, Decals, Color};
  MultiToggleWithGraphics* toggles[] = {panel->upgradeTab, panel->fullSetsTab, panel->brandAndTierTab, panel->colorTab};
  for (int i = 0; i < 4; ++i) {
    MultiToggleWithGraphics* toggle = toggles[i];
    panel->tabsWidget->toggles.push_back(toggle);
    const int32_t index = indexes[i];
    toggle->onValueChanged.AddListener([panel, toggle, index](bool on) {
      // One tab stays open: pressing the open one keeps it.
      if (on)
        panel->ChangeTab(index);
      else if (panel->GetTabIndex() == -1)
        toggle->SetIsOnWithoutNotify(true);
    });
  }
  engine::RectTransform* deckBox = widgets::Box(*root, {.name = "TabsDeck", .stretch = widgets::Insets{}});
  panel->tabsDeck = deckBox->gameObject().AddComponent<UIDeck>();
  panel->tabsDeck->defaultState = "Upgrade";
  // An empty page: the host puts its own upgrade deck up when onTabChanged reports Upgrade.
  widgets::Box(*deckBox, {.name = "Upgrade", .stretch = widgets::Insets{}});
  engine::RectTransform* decals = widgets::Box(*deckBox, {.name = "Decals", .stretch = widgets::Insets{}});
  widgets::Panel(*decals, {.sprite = "popup_panel", .color = {0.06f, 0.09f, 0.16f, 0.9f}});
  engine::RectTransform* brands = widgets::Box(
      *decals, {.name = "Brands", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {10, 0}, .size = {220, 540}});
  panel->brandScroller = BikeBrandScroller::Make(*brands);
  engine::RectTransform* decalArea =
      widgets::Box(*decals, {.name = "DecalArea", .stretch = widgets::Insets{240, 10, 10, 10}});
  panel->decalScroller = BikeDecalScroller::Make(*decalArea);
  engine::RectTransform* colors = widgets::Box(*deckBox, {.name = "Colors", .stretch = widgets::Insets{}});
  widgets::Panel(*colors, {.sprite = "popup_panel", .color = {0.06f, 0.09f, 0.16f, 0.9f}});
  engine::RectTransform* colorArea =
      widgets::Box(*colors, {.name = "ColorArea", .stretch = widgets::Insets{10, 10, 10, 10}});
  panel->colorScroller = BikeColorScroller::Make(*colorArea);
  panel->brandScroller->onSelectBrand = [panel](const std::string& b) { panel->OnSelectBrand(b); };
  // A decal press only tells the host; a colour press refills the decal list first, so the host's
  // callback finds the panel already refreshed.
  panel->decalScroller->onSelectDecal = [panel](const BikePartDecal*) {
    if (panel->onPreviewChanged) panel->onPreviewChanged();
  };
  panel->colorScroller->onSelectColor = [panel](const ItemColor*) {
    panel->OnChangeColor();
    if (panel->onPreviewChanged) panel->onPreviewChanged();
  };
  // The header and subheader over the tabs' pages, which reach up under the subheader.
  head->SetAsLastSibling();
  sub->SetAsLastSibling();
  // At creation the Upgrade tab is open.
  panel->tabsDeck->SetState("Upgrade", true);
  panel->upgradeTab->SetIsOnWithoutNotify(true);
  return panel;
}

// ---------------------------------------------------------------- the full-set toggle

engine::Toggle* GarageSledFullSetToggleButton::multiToggle() const { return GetComponent<engine::Toggle>(); }

void GarageSledFullSetToggleButton::Start() {
  engine::Toggle* toggle = multiToggle();
  if (!toggle) return;
  // The handle goes null once the button is destroyed, so a late toggle event is dropped instead
  // of reaching a dead object.
  engine::Handle<GarageSledFullSetToggleButton> self(this);
  listener_ = toggle->onValueChanged.AddListener([self](bool on) {
    GarageSledFullSetToggleButton* b = self.Get();
    if (b && on && b->onToggledOn.listenerCount() > 0) b->onToggledOn.Invoke();
  });
}

// ---------------------------------------------------------------- the twin

void GarageBikeCustomizationPanel::ReleaseMemory() { ReleaseDecalIcons(decalScroller); }

void GarageBikeCustomizationPanel::Init(BikePartType type, const Bike& sled, int32_t tier) {
  ReleaseMemory();
  bikeTier = tier;
  currentPart = BikeTools::GetPart(sled, type);
  const BikePartDecal* handed = HandedOnDecal(sled, currentPart);
  brand = handed ? handed->brand() : "Default";
  if (brandScroller) brandScroller->Init(type, brand, false);
  showFullSet = false;
  if (decalScroller) decalScroller->Init(currentPart, tier, false, brand);
  if (colorScroller) colorScroller->Init(currentPart, handed, sled, tier, false);
  SetStatus(type == BikePartType::Ecu || type == BikePartType::Engine ? Status::UpgradePart : Status::Part);
}

void GarageBikeCustomizationPanel::OnToggleFullSet(const Bike& sled, int32_t tier) {
  bikeTier = tier;
  currentPart = BikeTools::GetPart(sled, BikePartType::Hood);
  showFullSet = true;
  const BikePartDecal* hoodDecal = currentPart ? BikeTools::GetOverrideBikePartDecal(sled, currentPart->id) : nullptr;
  brand = hoodDecal ? hoodDecal->brand() : BikePartDecal::defaultBrand;
  if (brandScroller) brandScroller->InitFullSet(brand);
  if (decalScroller) decalScroller->Init(currentPart, tier, true, brand);
  if (colorScroller) colorScroller->Init(currentPart, hoodDecal, sled, tier, true);
  SetStatus(Status::FullSet);
}

// Hides all four nodes for Wheel. Unlike the panel above it does not look at the part type, so the
// brand node is shown for any part in Part status.
void GarageBikeCustomizationPanel::SetStatus(Status x) {
  auto show = [](engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
  };
  show(upgradeNode, x == Status::FullSet || x == Status::Part || x == Status::UpgradePart);
  show(fullSetsNode, x == Status::FullSet);
  show(colorNode, x == Status::FullSet || x == Status::Part);
  show(brandAndTierNode, x == Status::Part);
  auto primary = [this] {
    if (colorScroller) colorScroller->SwitchTarget("primary");
  };
  // The tab on entry, so a tab changed below is not handled twice. Going from FullSets to Part
  // resets the colour target and moves to BrandAndTier, and the later BrandAndTier checks still
  // see FullSets.
  const int32_t t = tab;
  if (x != Status::FullSet && t == FullSets) {
    primary();
    if (x == Status::Part) tab = BrandAndTier;
  }
  if (t == BrandAndTier && x == Status::FullSet) tab = FullSets;
  if (t == Color && x != Status::Part) primary();
  if (t == BrandAndTier && x != Status::Part) primary();
  // Tests the live tab, not the one on entry; coming from FullSets it is still FullSets here and
  // moves to Upgrade.
  if (x == Status::UpgradePart && tab != Upgrade) tab = Upgrade;
}

void GarageBikeCustomizationPanel::OnSelectBrand(const std::string& chosen) {
  brand = chosen;
  ReleaseMemory();
  if (decalScroller) decalScroller->Init(currentPart, bikeTier, showFullSet, chosen);
}

void GarageBikeCustomizationPanel::OnChangeColor() {
  ReleaseMemory();
  OnSelectBrand(brand);
}
