/*
 * Builds the duel information, season announcement and rank reward popups, and holds the rules
 * behind them. Each RegisterTemplate hands UIResources a builder that assembles a panel, wires its
 * buttons to the popup made with it and returns the root. The season popup first gathers live
 * conditions and judges them, and showing it updates the saved record that the next judgement
 * reads. The reward popup makes one row per rank; a row is built first and then initialised, when
 * ownership in the wallet decides between an equip button and a trophy text. Equipping writes to
 * the player's saved equipment and, for most item types, refreshes the menu background.
 */
#include "menus/duels/DuelPopups.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/remote/GameABTests.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "garage/SledEquipment.h"
#include "menus/accounts/LoginPopup.h"
#include "menus/duels/FriendsPopup.h"
#include "menus/duels/PlayVersusFriendPopup.h"
#include "menus/duels/VersusTab.h"
#include "menus/mainmenu/GameModeMenu.h"
#include "menus/mainmenu/MainMenu.h"
#include "menuscene/MenuBackground.h"
#include "net/GlobalSettings.h"
#include "platform/browser/OpenUrl.h"
#include "progression/career/ContentGating.h"
#include "progression/duels/VersusRanking.h"
#include "progression/duels/VersusRewards.h"
#include "ui/UIServices.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace L = PopupLayout;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

namespace {
std::string Tr(std::string_view term) { return LocalizationManager::GetTranslation(term); }

// Cuts whitespace from both ends so that an id matches in the item lookups: " bike_3\n" has its
// first kept character at 1 and its last at 6, giving the 6 characters "bike_3".
std::string Trimmed(const std::string& id) {
  const auto first = id.find_first_not_of(" \t\r\n");
  // With nothing but whitespace there is no first character, and substr would throw on npos.
  if (first == std::string::npos) return {};
  const auto last = id.find_last_not_of(" \t\r\n");
  return id.substr(first, last - first + 1);
}

// The caller chooses the offset so the button can stand alone or beside another. In the two-button
// popups, x of -230 and 230 with a width of 400 leaves a gap of 60.
void CloseButton(engine::RectTransform& panel, engine::Vector2 at, const std::function<void()>& back) {
  L::Button(panel, {.name = "BackButton", .anchor = {0.5f, 0}, .position = at, .size = {400, 100}},
            Tr("General/Button/Close"))
      ->onClick.AddListener(back);
}
}  // namespace

// ---------------------------------------------------------------- information

void DuelInfoPopup::OnClickOpenLink() { platform::OpenUrl(helpUrl); }

void DuelInfoPopup::RegisterTemplate() {
  // The handlers capture the popup created in this same run of the builder, so the buttons act on
  // their own popup.
  UIResources::RegisterPopup<DuelInfoPopup>([] {
    auto parts = L::Animated<DuelInfoPopup>("DuelInfoPopup", {1100, 760});
    DuelInfoPopup* p = parts.popup;
    L::Title(*parts.panel, 70, {1000, 90}, {.fontSize = 54, .bold = true, .term = "Popup/DuelInfoPopup/Title"});
    widgets::Label(
        *widgets::Box(*parts.panel, {.name = "Description", .position = {0, 40}, .size = {960, 420}}),
        {.fontSize = 34, .alignment = engine::TextAnchor::UpperLeft, .term = "Popup/DuelInfoPopup/Description"});
    L::Button(*parts.panel, {.name = "LinkButton", .anchor = {0.5f, 0}, .position = {-230, 80}, .size = {400, 100}},
              Tr("Menus/Events/MoreInfo"))
        ->onClick.AddListener([p] { p->OnClickOpenLink(); });
    CloseButton(*parts.panel, {230, 80}, [p] { p->OnClickBack(); });
    return parts.root;
  });
}

// ---------------------------------------------------------------- the season announcement

bool DuelSeasonPopup::IsDue(const Conditions& c) {
  // All conditions must hold at once. Both ends of the date range count as inside it, and the
  // popup may return exactly 24 hours after the last showing. With a maxCount of 3, counts 0, 1
  // and 2 pass and 3 does not.
  return !c.transitioning && !c.popupOpen && c.season == currentSeason && c.eventsUnlocked && !(c.now < c.start) &&
         !(c.now > c.end) && c.popupCount <= maxCount - 1 && c.now >= c.lastShownPopup + TimeSpan::FromHours(24);
}

// Collects the live values and leaves the decision to IsDue, so the rule itself stays free of
// global state such as the clock. It changes nothing in the record, so asking repeatedly has no
// effect on the outcome.
bool DuelSeasonPopup::willShowPopup() {
  const auto& record = PlayerData().playerProgression.data.duelSeason;
  Conditions c;
  c.transitioning = MenuTransition::isTransitioning();
  c.popupOpen = Popup<>::current() != nullptr;
  c.season = GameABTests::duel().season.Get();
  c.eventsUnlocked = ContentGating::AreEventsUnlocked();
  // UTC, like the time Show stores, so the 24-hour comparison doesn't depend on the player's time
  // zone.
  c.now = DateTime::UtcNow();
  c.start = GameABTests::duel().seasonPopupStartDate.Get();
  c.end = GameABTests::duel().seasonPopupEndDate.Get();
  c.popupCount = record.popupCount;
  c.lastShownPopup = record.lastShownPopup;
  return IsDue(c);
}

// Does not check whether the popup is due: every call counts as a showing and restarts the 24-hour
// wait, so callers should ask willShowPopup first.
DuelSeasonPopup* DuelSeasonPopup::Show() {
  auto& progression = PlayerData().playerProgression;
  progression.data.duelSeason.popupSeason = currentSeason;
  progression.data.duelSeason.popupCount += 1;
  progression.data.duelSeason.lastShownPopup = DateTime::UtcNow();
  // Saved before opening, so the showing is on record however the popup is then closed.
  progression.Save();
  return Open();
}

void DuelSeasonPopup::OnClickJoin() {
  Close();
  // Joining leads on only from the main menu. Over another menu, or with none open, the cast gives
  // null and the click just closes the popup.
  if (!dynamic_cast<MainMenu*>(Menu<>::current())) return;
  if (ZarnNet::GlobalSettings::isLoggedIn() && ContentGating::AreEventsUnlocked())
    Menu<GameModeMenu>::Open();
  else
    LoginPopup::Open();
}

void DuelSeasonPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

void DuelSeasonPopup::RegisterTemplate() {
  UIResources::RegisterPopup<DuelSeasonPopup>([] {
    auto parts = L::Animated<DuelSeasonPopup>("DuelSeasonPopup", {1100, 760});
    DuelSeasonPopup* p = parts.popup;
    L::Title(*parts.panel, 70, {1000, 90}, {.fontSize = 54, .bold = true, .term = "Popup/DuelSeason/Title"});
    widgets::Label(
        *widgets::Box(*parts.panel, {.name = "Description", .position = {0, 40}, .size = {960, 420}}),
        {.fontSize = 34, .alignment = engine::TextAnchor::UpperLeft, .term = "Popup/DuelSeason/NewDescription"});
    L::Button(*parts.panel, {.name = "JoinButton", .anchor = {0.5f, 0}, .position = {-230, 80}, .size = {400, 100}},
              Tr("Popup/DuelSeason/Join"))
        ->onClick.AddListener([p] { p->OnClickJoin(); });
    CloseButton(*parts.panel, {230, 80}, [p] { p->OnClickBack(); });
    return parts.root;
  });
}

// ---------------------------------------------------------------- a rank's reward

std::string DuelRewardsPopupDisplay::JoinNames(const std::vector<std::string>& names) {
  // Puts each name on its own line and skips one that the text so far already contains, even as
  // part of a longer name: "Hood", "Hood Decal", "Decal" becomes two lines, because "Decal" is
  // found in the second. Empty names add no blank line, since an empty string is found in any text
  // and a leading one is simply overwritten.
  std::string text;
  for (const std::string& name : names) {
    if (text.empty())
      text = name;
    else if (text.find(name) == std::string::npos)
      text += "\n" + name;
  }
  return text;
}

// Gives an empty string for an id that cannot be resolved and for item types without a case here,
// such as sleds and trails; JoinNames then leaves them out. Colours carry only a translation key,
// so they are translated here, while the other types supply a localised name themselves.
std::string DuelRewardsPopupDisplay::ItemName(const std::string& itemId) {
  const std::string id = Trimmed(itemId);
  switch (GarageStore().GetItemType(id)) {
    case GarageItemType::SledPart:
      if (const BikePart* part = BikeUpgrades().GetBikePart(id)) return part->localizedName();
      return {};
    case GarageItemType::SledDecal:
      if (const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(id)) return decal->localizedName();
      return {};
    case GarageItemType::Color:
      if (const ItemColor* colour = ItemColors().GetItemColor(id)) return Tr(colour->localizationKey);
      return {};
    case GarageItemType::RiderGear:
      if (const RiderGearDecal* gear = RiderGears().GetRiderGearDecal(id)) return gear->localizedName();
      return {};
    default:
      return {};
  }
}

std::string DuelRewardsPopupDisplay::GetName(const Reward& shown) {
  std::vector<std::string> names;
  // Counts are not shown; only the names reach the label.
  for (const auto& [id, count] : shown.itemRewards) names.push_back(ItemName(id));
  return JoinNames(names);
}

// Creates the widgets without any reward in them; Initialize must follow to fill the row. The
// trophy text and the equip button are placed at the same spot, {300, 0}, so just one of them
// should be visible at a time.
DuelRewardsPopupDisplay* DuelRewardsPopupDisplay::Build(engine::RectTransform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "Reward", .size = {900, 120}});
  widgets::Panel(*root, {.color = {0.16f, 0.2f, 0.3f, 0.9f}, .plain = true});
  auto* entry = root->gameObject().AddComponent<DuelRewardsPopupDisplay>();
  entry->nameLabel = widgets::Label(*widgets::Box(*root, {.name = "Name", .position = {-130, 0}, .size = {560, 110}}),
                                    {.fontSize = 28, .alignment = engine::TextAnchor::MiddleLeft});
  engine::RectTransform* left = widgets::Box(*root, {.name = "TrophiesLeft", .position = {300, 0}, .size = {260, 100}});
  entry->trophiesLeftRoot = &left->gameObject();
  entry->trophiesLeftLabel = widgets::Label(*left, {.fontSize = 28});
  entry->equipButton = L::Button(*root, {.name = "EquipButton", .position = {300, 0}, .size = {240, 90}},
                                 Tr("Popup/ShowDuelRewards/Equip"));
  // Not pressable until the items are known to be owned.
  entry->equipButton->SetInteractable(false);
  entry->equipButton->onClick.AddListener([entry] { entry->OnClickEquip(); });
  return entry;
}

void DuelRewardsPopupDisplay::Initialize(const Reward& shown, const std::map<std::string, std::string>&,
                                         int32_t toUnlock) {
  reward = shown;
  trophiesToUnlock = toUnlock;
  // A rank without item rewards keeps its row object but hides it, so the row still has its place
  // in the popup's entries.
  gameObject().SetActive(!reward.itemRewards.empty());
  // Must come after reward is stored, which it reads, and before interactable() is asked below,
  // which it sets.
  UpdateEquipButton();
  const bool pressable = equipButton && equipButton->interactable();
  if (equipButton) equipButton->gameObject().SetActive(pressable);
  // The exact opposite of the button's visibility, which keeps the two from overlapping.
  if (trophiesLeftRoot) trophiesLeftRoot->SetActive(!pressable);
  if (trophiesLeftLabel)
    trophiesLeftLabel->SetText(LocalizationUtil::Translate("Popup/ShowDuelRewards/unlock", {std::to_string(toUnlock)}));
  if (nameLabel) nameLabel->SetText(GetName(reward));
}

void DuelRewardsPopupDisplay::UpdateEquipButton() {
  if (!equipButton) return;
  // Without this exit the loop below would have nothing to test, and the button would become
  // pressable for an empty reward.
  if (reward.itemRewards.empty()) {
    equipButton->SetInteractable(false);
    return;
  }
  const Wallet& wallet = PlayerData().wallet();
  bool all = true;
  // One missing item is enough to block the whole reward, as OnClickEquip puts on everything in it
  // without a further ownership check, except for sleds.
  for (const auto& [id, count] : reward.itemRewards) all = all && wallet.OwnsItem(id);
  // Not owned: never pressable, so nothing unowned is put on.
  equipButton->SetInteractable(all);
}

// Handles each item by its type and saves after each one, so a lookup that fails is logged and the
// remaining items are still put on. The break statements leave the switch, not the loop. The
// background may be null, in which case only the saved equipment changes.
void DuelRewardsPopupDisplay::OnClickEquip() {
  auto& section = PlayerData().equipment;
  auto& equipment = section.data;
  MenuBackground* background = MenuBackground::current();
  for (const auto& [item, count] : reward.itemRewards) {
    const std::string id = Trimmed(item);
    switch (GarageStore().GetItemType(id)) {
      case GarageItemType::SledPart: {
        if (const auto& sound = UIServices::Get().playSound) sound("UI_garage_equip");
        const BikePart* part = BikeUpgrades().GetBikePart(id);
        if (!part) {
          engine::Log::Error("Could not find BikePart with id \"" + id + "\"");
          break;
        }
        // The part goes on the sled of its own tier, which need not be the one currently ridden.
        BikeTools::TryEquipBikePart(equipment.GetBike(part->tier), *part);
        section.Save();
        if (background) background->EquipBikePart(*part);
        break;
      }
      case GarageItemType::SledDecal: {
        const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(id);
        if (!decal) {
          engine::Log::Error("Could not find BikePart decal with id \"" + id + "\"");
          break;
        }
        auto& bike = equipment.currentBike();
        // A decal belongs to a part, so it is attached to whichever part the current sled has in
        // the slot of the decal's type. With no part there, no override is set.
        if (const std::string* partId = bike.PartId(static_cast<int32_t>(decal->type)))
          BikeTools::SetOverrideBikePartDecalId(bike, *partId, decal->id, -1);
        section.Save();
        if (background) background->UpdateEquipment(true);
        break;
      }
      case GarageItemType::RiderGear: {
        const RiderGearDecal* gear = RiderGears().GetRiderGearDecal(id);
        if (!gear) {
          engine::Log::Error("Could not find RiderGear decal with id \"" + id + "\"");
          break;
        }
        // Gear is stored with the rider rather than on a sled, so changing sleds doesn't affect
        // this entry.
        RiderTools::SetRiderGearDecal(equipment.rider, gear->type, *gear);
        section.Save();
        if (background) background->UpdateEquipment(true);
        break;
      }
      case GarageItemType::Bike: {
        // Sled ids are "bike_" and the tier.
        int32_t tier = 0;
        // Skips the 5 characters of "bike_". The min keeps the pointer inside the string when the
        // id is shorter than that.
        const char* first = id.data() + std::min<size_t>(5, id.size());
        const auto [end, error] = std::from_chars(first, id.data() + id.size(), tier);
        // The number must fill the rest of the id: "bike_12" gives tier 12, while "bike_3x" stops
        // at the x, before the end, and is refused. The size test refuses an id with no digits
        // after the prefix.
        if (PlayerData().wallet().OwnsItem(id) && id.size() > 5 && error == std::errc() &&
            end == id.data() + id.size()) {
          equipment.bikeTier = tier;
          equipment.storedEquippedBikeTier = tier;
          section.Save();
        }
        if (background) background->UpdateEquipment(true);
        break;
      }
      case GarageItemType::Trails:
        equipment.currentBike().equippedTrailId = id;
        section.Save();
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------- every rank's reward

int32_t ShowDuelRewardsPopup::TrophiesToUnlock(int32_t tier, int32_t trophies, const std::vector<int32_t>& floors) {
  // Ranks count from 1 and floors from 0, hence the shift. With floors {0, 100, 400} and 250
  // trophies, tier 3 needs 400 - 250 = 150. The result is negative once the floor has been passed,
  // and a tier outside the list gives 0.
  const int32_t index = tier - 1;
  if (index < 0 || index >= static_cast<int32_t>(floors.size())) return 0;
  return floors[static_cast<size_t>(index)] - trophies;
}

// Adds one row per rank in ascending order, so entries[0] is tier 1; StatusLines relies on that
// order for its numbering. Rows are appended without clearing earlier ones, so call this once per
// popup, after the template has set contentParent.
void ShowDuelRewardsPopup::Init(const std::map<std::string, std::string>& itemToSpriteDict, int32_t trophies,
                                const std::vector<int32_t>& tierTrophiesFloor, int32_t season) {
  for (int32_t tier = 1; tier <= VersusRanking::maxRank(); ++tier) {
    DuelRewardsPopupDisplay* entry = DuelRewardsPopupDisplay::Build(*contentParent);
    entries.push_back(entry);
    entry->Initialize(VersusRewards::GetRankUpRewardFromTier(tier, season), itemToSpriteDict,
                      TrophiesToUnlock(tier, trophies, tierTrophiesFloor));
  }
  if (progressBar) progressBar->SetTrophyCount(trophies, tierTrophiesFloor);
}

void ShowDuelRewardsPopup::RegisterTemplate() {
  UIResources::RegisterPopup<ShowDuelRewardsPopup>([] {
    auto parts = L::Animated<ShowDuelRewardsPopup>("ShowDuelRewardsPopup", {1200, 900});
    ShowDuelRewardsPopup* p = parts.popup;
    L::Title(*parts.panel, 60, {1100, 90}, {.fontSize = 54, .bold = true, .term = "Popup/ShowDuelRewards/Title"});
    p->contentParent = widgets::Box(*parts.panel, {.name = "Content", .position = {0, 20}, .size = {1000, 560}});
    auto* column = p->contentParent->gameObject().AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 6;
    column->childAlignment = engine::TextAnchor::UpperCenter;
    // The layout only places the rows. With size control and expansion off, each keeps the 900 by
    // 120 set in Build, and rows start 126 apart, 120 plus the spacing.
    column->childControlWidth = column->childControlHeight = false;
    column->childForceExpandWidth = column->childForceExpandHeight = false;
    engine::RectTransform* barRoot = widgets::Box(
        *parts.panel,
        {.name = "ProgressBar", .anchor = {0.5f, 0}, .position = {0, 200}, .size = {1000, 40}, .active = false});
    // The bar and its fill are linked here, before Init passes the trophy count to this component.
    p->progressBar = barRoot->gameObject().AddComponent<VersusProgressBar>();
    p->progressBar->bar = barRoot;
    widgets::Panel(*barRoot, {.color = {0.2f, 0.2f, 0.25f, 1}, .plain = true});
    // Anchored and pivoted at its left edge with width 0, so it starts empty and a larger width
    // extends it to the right.
    p->progressBar->fill =
        widgets::Box(*barRoot, {.name = "Fill", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {0, 40}});
    widgets::Panel(*p->progressBar->fill, {.color = {0.3f, 0.8f, 0.35f, 1}, .plain = true});
    CloseButton(*parts.panel, {0, 80}, [p] { p->OnClickBack(); });
    return parts.root;
  });
}

// Reports the open popup as text: a header with the number of rows, then one entry per rank with
// its tier, the trophies still needed and the names. If several popups are active, the last one
// found is reported.
std::vector<std::string> ShowDuelRewardsPopup::StatusLines() {
  ShowDuelRewardsPopup* popup = nullptr;
  for (ShowDuelRewardsPopup* p : engine::FindObjectsOfType<ShowDuelRewardsPopup>(false))
    if (p->gameObject().activeInHierarchy()) popup = p;
  if (!popup) return {"duelrewards closed"};
  std::vector<std::string> lines = {fmt::format("duelrewards {}", popup->entries.size())};
  int tier = 0;
  for (const DuelRewardsPopupDisplay* e : popup->entries) {
    ++tier;
    const std::string names = e->nameLabel ? e->nameLabel->text() : std::string();
    // A dash fills in for a missing name, so the last field is never blank.
    lines.push_back(fmt::format("reward {} {} {}", tier, e->trophiesToUnlock, names.empty() ? "-" : names));
  }
  return lines;
}

namespace DuelPopups {
// The reward rows have no template of their own, because Init creates them directly through
// DuelRewardsPopupDisplay::Build.
void RegisterTemplates() {
  DuelInfoPopup::RegisterTemplate();
  DuelSeasonPopup::RegisterTemplate();
  ShowDuelRewardsPopup::RegisterTemplate();
  PlayVersusFriendPopup::RegisterTemplate();
  FriendsPopup::RegisterTemplate();
}
}  // namespace DuelPopups
