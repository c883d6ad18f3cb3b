/*
 * Builds the catalogue of mods, upgrade costs and chest kinds from two tables, and runs the life
 * of a chest on top of it. A chest kind is created the first time a section of the cost sheet
 * names it, and later sections fill in the same object. GainChest puts an instance carrying the
 * kind's ID into a free slot; OpenChest finds the kind again by that ID, rolls the content, books
 * the rewards and then frees or re-arms the slot. The player's slots, wallet and cards are reached
 * through GarageServices, so the catalogue has to be loaded before chests are handed out or
 * opened.
 */
#include "garage/mods/ModItemManager.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "core/Component.h"
#include "core/Log.h"
#include "foundation/color/ColorScheme.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/Log.h"
#include "foundation/util/SharedRandom.h"
#include "garage/GarageServices.h"

using ZarnothUtils::Log;

// ---------------------------------------------------------------- loading

namespace {

// A title line over the column names.
ZarnothUtils::ContentTableDef DescriptionTable() {
  ZarnothUtils::ContentTableDef def;
  def.headerLines = 2;
  def.namesLine = 1;
  def.columns = {"ID", "Slot", "Rarity", "Name Key", "Description Key", "Icon", "Unlocks At Zone"};
  def.exactWidth = false;
  return def;
}

// Declared early because Load and ParseTable use it; the definition stands beside the section
// titles it needs.
ZarnothUtils::ContentTableDef UpgradeCostSheet();

}  // namespace

// The two tables may arrive in either order, since their readers fill separate lists. The
// callbacks hold `this`, so the manager must outlive the load.
Tessolt::Promise<std::vector<Tessolt::Value>> ModItemManager::Load(const engine::Handle<engine::Component>& listener) {
  return Tessolt::Promise<>::All(
      {ZarnothUtils::LoadContentTable(listener, modsDescFilename, DescriptionTable(),
                                      [this](const ZarnothUtils::ContentTable& t) { ReadModsDescription(t); }),
       ZarnothUtils::LoadContentTable(listener, modsUpgradeCostFilename, UpgradeCostSheet(),
                                      [this](const ZarnothUtils::ContentTable& t) { ReadModsUpgradeCost(t); })});
}

// Runs the same table definitions and readers as Load on bytes already in memory; a file name
// other than the two tables gives a Failure.
engine::Result<void> ModItemManager::ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  if (fileName == modsDescFilename)
    return ZarnothUtils::ReadContentTable(fileName, bytes, DescriptionTable(),
                                          [this](const ZarnothUtils::ContentTable& t) { ReadModsDescription(t); });
  if (fileName == modsUpgradeCostFilename)
    return ZarnothUtils::ReadContentTable(fileName, bytes, UpgradeCostSheet(),
                                          [this](const ZarnothUtils::ContentTable& t) { ReadModsUpgradeCost(t); });
  return engine::Failure{"Not a mods table: " + fileName};
}

// Reading the cost sheet again updates the chest kinds it finds but does not empty modChests, so
// kinds dropped from the sheet stay until this is called.
void ModItemManager::Clear() {
  modItems.clear();
  modUpgradeCost.clear();
  modChests.clear();
}

void ModItemManager::ReadModsDescription(const ZarnothUtils::ContentTable& t) {
  modItems.clear();
  for (const ZarnothUtils::ContentTable::Row& row : t.rows()) {
    // A fresh object per row: after a second read, listeners and pointers taken earlier still
    // belong to the old mods.
    auto mod = std::make_shared<ModItem>();
    mod->ID = row.Text("ID");
    mod->slot = StringToModSlot(row.Text("Slot"));
    mod->rarity = StringToModRarity(row.Text("Rarity"));
    mod->nameLocalizationKey = row.Text("Name Key");
    mod->descLocalizationKey = row.Text("Description Key");
    mod->iconName = row.Text("Icon");
    mod->unlocksAtZone = row.Int("Unlocks At Zone");
    // Validation needs ID and slot, so it comes after they are filled in. A refused row is left
    // out and the remaining mods keep the table's order, which RollContent draws from.
    if (mod->ValidateMod()) modItems.push_back(std::move(mod));
  }
}

namespace {

using ZarnothUtils::ContentTable;
using ZarnothUtils::ContentTableDef;

// These titles are both the markers given to the table reader and the keys ReadModsUpgradeCost
// compares with. "Lvl" and "Chest Timers" also serve as a column name, because in those sections
// the title line holds the column names.
const char* const kLevels = "Lvl";
const char* const kCards = "Number of cards in Chests";
const char* const kCoins = "Mod Coins in Chests";
const char* const kTimers = "Chest Timers";
const char* const kCardRoll = "Card Roll distribution";
const char* const kExtraCards = "Extra Random Cards";
const char* const kDropRates = "Chest Drop Rates";

// A section under its title line: the column names on the title line itself or on the next one.
ContentTableDef Section(std::vector<std::string> columns, bool namesUnderTitle) {
  ContentTableDef def;
  def.headerLines = namesUnderTitle ? 2 : 1;
  def.namesLine = namesUnderTitle ? 1 : 0;
  def.columns = std::move(columns);
  def.exactWidth = false;
  def.skipBlankRows = true;
  return def;
}

// The sheet's titled sections, in any order; blank lines part them.
ContentTableDef UpgradeCostSheet() {
  // The roll's cells are named here by position, as Section is given no column names for it.
  ContentTableDef roll = Section({}, false);
  roll.fixedColumns = {"Rarity", "Weight"};
  ContentTableDef sheet;
  // The timer section and the two zone sections declare just their first column; the chest columns
  // beside it vary with the sheet and are found by ChestColumns.
  sheet.sections = {
      {kLevels, false, Section({"Lvl", "Coin Cost", "Card Requirement"}, false)},
      {kCards, false, Section({"Chest", "Common", "Rare", "Legendary"}, true)},
      {kCoins, false, Section({"Chest", "Min", "Max"}, true)},
      {kTimers, false, Section({kTimers}, false)},
      {kCardRoll, false, roll},
      {kExtraCards, false, Section({"Zone"}, true)},
      {kDropRates, false, Section({"Zone"}, true)},
  };
  return sheet;
}

// Finds the kind or creates it, so the result is never null and the readers use it unchecked. The
// sheet's name is turned into an id first: "Big Box" becomes "big_box".
std::shared_ptr<ModChestData> Chest(const std::string& name) {
  return ModItems().GetModChestData(ModItems().ToWebSafeId(name), true);
}

// The chests a names line heads, from its second cell up to the first empty one.
std::vector<std::pair<std::string, std::shared_ptr<ModChestData>>> ChestColumns(const ContentTable& t, int32_t line) {
  std::vector<std::pair<std::string, std::shared_ptr<ModChestData>>> chests;
  // Cell 0 heads the row labels. The sheet's own spelling is kept beside each chest, because row
  // cells are looked up by that heading and not by the chest's id.
  const auto& names = t.HeaderLine(line);
  for (size_t i = 1; i < names.size() && !ZarnothUtils::CSVCells::IsEmpty(names[i]); ++i)
    chests.emplace_back(*names[i], Chest(*names[i]));
  return chests;
}

void ReadLevels(const ContentTable& t) {
  // A second read replaces the levels instead of appending to them.
  ModItems().modUpgradeCost.clear();
  for (const ContentTable::Row& r : t.rows()) {
    ModUpgradeCost row;
    row.level = r.Int("Lvl");
    row.coinCost = r.Int("Coin Cost");
    row.cardReq = r.Int("Card Requirement");
    ModItems().modUpgradeCost.push_back(row);
  }
}

void ReadCards(const ContentTable& t) {
  for (const ContentTable::Row& r : t.rows()) {
    auto chest = Chest(r.Text("Chest"));
    chest->AddContent(ModRarity::Common, r.Int("Common"));
    chest->AddContent(ModRarity::Rare, r.Int("Rare"));
    chest->AddContent(ModRarity::Legendary, r.Int("Legendary"));
  }
}

void ReadCoins(const ContentTable& t) {
  for (const ContentTable::Row& r : t.rows()) {
    auto chest = Chest(r.Text("Chest"));
    chest->minCoins = r.Int("Min");
    chest->maxCoins = r.Int("Max");
  }
}

void ReadTimers(const ContentTable& t) {
  const auto chests = ChestColumns(t, 0);
  for (const ContentTable::Row& r : t.rows()) {
    const std::string what = r.Text(kTimers);
    // Fractions of an hour count: 2.5 gives 2 hours 30 minutes.
    if (what == "Unlock Time (hours)")
      for (const auto& [name, chest] : chests)
        chest->unlockTime = ZarnothUtils::TimeSpan::FromHours(static_cast<double>(r.Float(name)));
    else if (what == "Open Now Cost")
      for (const auto& [name, chest] : chests) chest->goldCostToUnlock = r.Int(name);
    else
      r.Refuse("not a chest timer: \"" + what + "\"");
  }
}

void ReadCardRoll(const ContentTable& t) {
  // A rarity without a row keeps the weight 0.
  float weights[3] = {0, 0, 0};
  for (const ContentTable::Row& r : t.rows()) {
    const std::string rarity = r.Text("Rarity");
    const char* const names[] = {"Common", "Rare", "Legendary"};
    const auto at = std::find(std::begin(names), std::end(names), rarity);
    // The index below relies on Refuse not returning, since `at` would then lie one past the last
    // weight.
    if (at == std::end(names)) r.Refuse("not a card rarity: \"" + rarity + "\"");
    weights[at - std::begin(names)] = r.Float("Weight");
  }
  // One set of weights is shared by the kinds known at this moment. A kind first named by a later
  // section does not get them, so the sections naming the chests belong before this one.
  for (const auto& chest : ModItems().modChests) chest->SetCardUpgradeChances(weights[0], weights[1], weights[2]);
}

template <class Apply>
void ReadZoneTable(const ContentTable& t, Apply apply) {
  const auto chests = ChestColumns(t, 1);
  for (const ContentTable::Row& r : t.rows()) {
    const int32_t zone = r.Int("Zone");
    // The heading is passed along so that `apply` can read this chest's cell from the row in the
    // type it needs.
    for (const auto& [name, chest] : chests) apply(*chest, zone, r, name);
  }
}

}  // namespace

// The section readers write to the shared ModItems() and not to `this`, so this must be called on
// that same manager.
void ModItemManager::ReadModsUpgradeCost(const ContentTable& sheet) {
  engine::Log::Debug("start!");
  for (const ContentTable::Section& section : sheet.sections()) {
    const ContentTable& t = *section.table;
    const std::string& title = section.marker;
    if (title == kLevels) ReadLevels(t);
    if (title == kCards) ReadCards(t);
    if (title == kCoins) ReadCoins(t);
    if (title == kTimers) ReadTimers(t);
    if (title == kCardRoll) ReadCardRoll(t);
    if (title == kExtraCards)
      ReadZoneTable(t, [](ModChestData& c, int32_t zone, const ContentTable::Row& r, const std::string& name) {
        c.AddExtraCardsForZone(zone, r.Int(name));
      });
    if (title == kDropRates)
      ReadZoneTable(t, [](ModChestData& c, int32_t zone, const ContentTable::Row& r, const std::string& name) {
        c.SetDropRateForZone(zone, r.Float(name));
      });
  }
  engine::Log::Debug("done? " + std::to_string(modChests.size()));
}

// ---------------------------------------------------------------- catalogue queries

std::shared_ptr<ModItem> ModItemManager::GetModItem(std::string_view modId) {
  // Case is ignored and the first match in table order wins; an unknown id gives null.
  for (const auto& mod : modItems)
    if (ModText::EqualsIgnoreCase(mod->ID, modId)) return mod;
  return nullptr;
}

std::shared_ptr<ModItem> ModItemManager::GetEquippedMod(ModSlot slot) {
  const auto& get = GarageServices::Get().equippedMods;
  // Without the callback the default equipment has "None" in its slots.
  return GetEquippedMod(slot, get ? get() : EquippedMods{});
}

std::shared_ptr<ModItem> ModItemManager::GetEquippedMod(ModSlot slot, const EquippedMods& equipment) {
  for (const auto& mod : modItems)
    if (mod->slot == slot && mod->IsEquipped(equipment)) return mod;
  return nullptr;
}

std::optional<ModUpgradeCost> ModItemManager::GetModUpgradeCost(std::string_view, int32_t currentLevel) {
  // Rows are keyed by the level they lead to: a mod at level 3 pays by the row of level 4. The mod
  // id is not used, so mods share one cost table, and past its last row there is no cost.
  for (const auto& row : modUpgradeCost)
    if (row.level == currentLevel + 1) return row;
  return std::nullopt;
}

std::optional<ModUpgradeCost> ModItemManager::GetModUpgradeCost(const ModItem& mod) {
  return GetModUpgradeCost(mod.ID, mod.level());
}

std::shared_ptr<ModChestData> ModItemManager::GetModChestData(std::string_view chestId, bool createIfMissing) {
  for (const auto& chest : modChests)
    if (ModText::EqualsIgnoreCase(chest->ID, chestId)) return chest;
  // Only the table readers ask for creation; a plain query must not add an empty kind to the
  // catalogue, where the random draw would walk over it.
  if (!createIfMissing) return nullptr;
  auto chest = std::make_shared<ModChestData>();
  chest->ID = std::string(chestId);
  modChests.push_back(chest);
  return chest;
}

bool ModItemManager::IsModChestId(std::string_view itemId) { return GetModChestData(itemId) != nullptr; }

ModSlot ModItemManager::StringToModSlot(std::string_view text) {
  // Compares with the names ToString gives, so the table's spelling follows the enum's. Text that
  // fits no slot becomes Unknown, which ValidateMod then logs.
  for (ModSlot s : {ModSlot::Unknown, ModSlot::Track, ModSlot::Frame, ModSlot::Skis})
    if (ModText::EqualsIgnoreCase(ToString(s), text)) return s;
  return ModSlot::Unknown;
}

ModRarity ModItemManager::StringToModRarity(std::string_view text) {
  for (ModRarity r : {ModRarity::Unknown, ModRarity::Common, ModRarity::Rare, ModRarity::Legendary})
    if (ModText::EqualsIgnoreCase(ToString(r), text)) return r;
  return ModRarity::Unknown;
}

std::string ModItemManager::ToWebSafeId(std::string_view rawId) {
  std::string id(rawId);
  for (char& c : id) {
    // Blanks are replaced one by one, so two in a row give two underscores. The casts matter
    // because isspace and tolower are undefined for negative char values.
    if (std::isspace(static_cast<unsigned char>(c))) c = '_';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return id;
}

bool ModItemManager::CanUpgradeAnyMod() {
  for (const auto& mod : modItems)
    if (mod->CanUpgrade()) return true;
  return false;
}

bool ModItemManager::CanUpgradeAnyModForSlot(ModSlot slot) {
  for (const auto& mod : modItems)
    if (mod->slot == slot && mod->CanUpgrade()) return true;
  return false;
}

void ModItemManager::ValidateEquippedMods() {
  // A mod below level 1 is not owned, so it may not stay fitted.
  for (ModSlot slot : {ModSlot::Frame, ModSlot::Track, ModSlot::Skis})
    if (auto mod = GetEquippedMod(slot); mod && mod->level() < 1) mod->Unequip();
  // The equipment is fetched again for the visuals, because the loop may have saved a changed one.
  const auto& services = GarageServices::Get();
  if (services.updateAllSledModVisuals)
    services.updateAllSledModVisuals(services.equippedMods ? services.equippedMods() : EquippedMods{});
}

// ---------------------------------------------------------------- chests

std::optional<std::string> ModItemManager::GetRandomChestId(int32_t zone) {
  const auto& received = GarageServices::Get().haveReceivedOnboardingChest;
  // Until the onboarding chest has been received it is the fixed answer, and no random number is
  // drawn for it.
  if (received && !received()) return std::string(onboardingChestId);
  float sum = 0;
  for (const auto& chest : modChests) sum += chest->GetDropChance(zone);
  // The chances need not add up to 1, as the draw spans their sum. With 0.5, 0.3 and 0.2 a draw of
  // 0.6 passes the first, leaving 0.1, and lands on the second.
  float r = ZarnothUtils::SharedRandom::Range(0.0f, sum);
  for (const auto& chest : modChests) {
    const float chance = chest->GetDropChance(zone);
    if (r <= chance) return chest->ID;
    r -= chance;
  }
  // Reached with no kinds at all, or when float rounding leaves a remainder after the last one.
  return std::nullopt;
}

std::shared_ptr<ModChestData> ModItemManager::GainRandomChest() {
  const auto& zone = GarageServices::Get().lastUnlockedZone;
  // Zone 1 stands in when the player's zone cannot be asked.
  return GainRandomChest(zone ? zone() : 1);
}

std::shared_ptr<ModChestData> ModItemManager::GainRandomChest(int32_t zone) {
  // Tested before the draw, so full slots do not use up a number of the shared generator and shift
  // a seeded run.
  if (GetNumFreeChestSlots() == 0) return nullptr;
  const auto id = GetRandomChestId(zone);
  return id ? GainChest(*id) : nullptr;
}

std::shared_ptr<ModChestData> ModItemManager::GainChest(std::string_view chestId) {
  if (chestId.empty() || GetNumFreeChestSlots() == 0) return nullptr;
  // An unknown id becomes a null kind, which the overload below refuses.
  return GainChest(GetModChestData(chestId));
}

std::shared_ptr<ModChestData> ModItemManager::GainChest(const std::shared_ptr<ModChestData>& kind) {
  if (!kind || GetNumFreeChestSlots() == 0) return nullptr;
  // Not null here: without slots GetNumFreeChestSlots returns 0 and the method has already left.
  ModChestSlots& slots = *ModChestRules::Slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    // Takes the first empty slot and passes over the victory slot, even when that one is empty.
    if (static_cast<int32_t>(i) == ModChestRules::victoryChestSlot || slots[i]) continue;
    auto chest = std::make_shared<ModChestInstance>();
    chest->ID = kind->ID;
    slots[i] = chest;
    break;
  }
  const auto& services = GarageServices::Get();
  // Recording the receipt is what lets GetRandomChestId move on from the onboarding chest to the
  // weighted draw.
  if (kind->isOnboardingChest() && services.markOnboardingChestReceived) services.markOnboardingChestReceived();
  if (services.saveMods) services.saveMods();
  return kind;
}

// Pays out a chest by kind alone: no slot is touched and nothing is saved here. The content is
// rolled once, and the same result is booked and returned, so what is shown matches what was
// earned.
std::optional<ModChestContent> ModItemManager::OpenChest(std::string_view chestId) {
  const auto kind = GetModChestData(chestId);
  if (!kind) return std::nullopt;
  ModChestContent content = kind->RollContent();
  const std::string id(chestId);
  if (const auto& earn = GarageServices::Get().earnModCoins) earn(content.modCoins, "Open chest: " + id, "");
  for (const auto& [modId, cards] : content.mods) EarnModCard(modId, cards, id);
  return content;
}

// Whether the chest is ready is not tested here; the caller settles that, or the payment,
// beforehand. A kind the catalogue does not know gives no content, yet the chest still leaves its
// slot.
std::optional<ModChestContent> ModItemManager::OpenChest(const std::shared_ptr<ModChestInstance>& chest) {
  if (!chest) return std::nullopt;
  auto content = OpenChest(chest->ID);
  ModChestSlots* slots = ModChestRules::Slots();
  if (!slots) return content;
  const int32_t slot = ModChestRules::GetChestSlot(chest);
  // A chest that sits in no slot still pays out, but there is nothing to free or save.
  if (slot < 0) return content;
  if (slot == ModChestRules::victoryChestSlot) {
    ModChestRules::ReArmVictoryChest(chest);
  } else {
    // Must come before the slot is emptied, because the notification id is built from the slot the
    // chest is in.
    ModChestRules::ClearChestNotifications(chest);
    (*slots)[static_cast<size_t>(slot)].reset();
  }
  // One save covers both branches; ReArmVictoryChest does not save by itself.
  if (const auto& save = GarageServices::Get().saveMods) save();
  return content;
}

void ModItemManager::EarnModCard(const std::string& modId, int32_t amount, const std::string& source) {
  if (const auto& earn = GarageServices::Get().earnModCards) earn(modId, amount, source);
}

void ModItemManager::DebugClearModProgress() {
  // Unequip does nothing for a mod that is not fitted, so it can be called on the whole catalogue.
  for (const auto& mod : modItems)
    if (mod) mod->Unequip();
  if (const auto& clear = GarageServices::Get().debugClearModProgress) clear();
}

std::string ModItemManager::OpenDebugPack(DebugModPacks pack) {
  const char* id = pack == DebugModPacks::SMALL    ? commonChestId
                   : pack == DebugModPacks::MEDIUM ? rareChestId
                   : pack == DebugModPacks::LARGE  ? legendaryChestId
                                                   : nullptr;
  if (!id) return std::string();
  // Opening by id needs no free slot, but the coins and cards are really earned.
  const auto content = OpenChest(id);
  return content ? content->ToNiceString() : std::string();
}

// ---------------------------------------------------------------- held chests

int32_t ModItemManager::GetNumFreeChestSlots() {
  const ModChestSlots* slots = ModChestRules::Slots();
  // Slots that have not loaded count as none free, which is how the gain methods come to refuse.
  if (!slots) return 0;
  // The victory slot is left out, so of four slots at most three are free.
  int32_t free = 0;
  for (size_t i = 0; i < slots->size(); ++i)
    if (static_cast<int32_t>(i) != ModChestRules::victoryChestSlot && !(*slots)[i]) ++free;
  return free;
}

std::shared_ptr<ModChestInstance> ModItemManager::GetVictoryChest() {
  ModChestSlots* slots = ModChestRules::Slots();
  if (!slots || slots->empty()) return nullptr;
  // A reference into the slots, so the assignment below fills the player's slot itself.
  auto& chest = (*slots)[ModChestRules::victoryChestSlot];
  // The first request creates the chest and saves it at once; later calls return the same
  // instance.
  if (!chest) {
    chest = std::make_shared<ModChestInstance>();
    chest->ID = victoryChestId;
    chest->requiredKeysToOpen = ModChestRules::victoryChestKeys;
    if (const auto& save = GarageServices::Get().saveMods) save();
  }
  return chest;
}

bool ModItemManager::CanWatchAdToOpenChest() {
  const auto now = ModChestRules::ServerTime();
  const auto& last = GarageServices::Get().timeAtLastViewAdToUnlockChest;
  // Without a known server time the answer is no, whatever the last viewing was.
  return now && *now > (last ? last() : ZarnothUtils::DateTime());
}

bool ModItemManager::CanOpenAnyChest() {
  const ModChestSlots* slots = ModChestRules::Slots();
  if (!slots || !ModChestRules::ServerTime()) return false;
  // Includes the victory slot, so a victory chest with enough keys counts too.
  for (const auto& chest : *slots)
    if (chest && ModChestRules::canBeOpened(chest)) return true;
  return false;
}

bool ModItemManager::CanStartUnlockingAnyChest() {
  const ModChestSlots* slots = ModChestRules::Slots();
  // CanStartUnlocking does not check the clock itself. Without this test an idle chest would be
  // reported as startable although StartUnlocking refuses it.
  if (!slots || !ModChestRules::ServerTime()) return false;
  for (const auto& chest : *slots)
    if (chest && ModChestRules::CanStartUnlocking(chest)) return true;
  return false;
}

bool ModItemManager::HaveChestToInteractWith() { return CanStartUnlockingAnyChest() || CanOpenAnyChest(); }

// ---------------------------------------------------------------- texts

namespace {

std::string Translate(std::string_view term) { return LocalizationManager::GetTranslation(term); }

std::string ReplaceAll(std::string text, std::string_view from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement holding the pattern is not
  // replaced again. In "Pay {[0]} now" with 50 the match is at 4 and the search resumes at 6.
  // `from` must not be empty, as an empty pattern would match without end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

std::string ModItemManager::GetLocalizedModRarity(ModRarity rarity) {
  switch (rarity) {
    case ModRarity::Common:
      return Translate("Mods/chest_rarity_common");
    case ModRarity::Rare:
      return Translate("Mods/chest_rarity_rare");
    case ModRarity::Legendary:
      return Translate("Mods/chest_rarity_legendary");
    case ModRarity::Unknown:
      break;
  }
  // Shown as it stands, without translation.
  return "--invalid--";
}

// Compares exactly, while GetModChestData ignores case, so the id has to be in its lower-case form
// here. An id not listed falls back to the common term.
std::string ModItemManager::GetChestRarityLocTerm(std::string_view chestId) {
  if (chestId == victoryChestId) return "Mods/chest_rarity_victory";
  if (chestId == rareChestId) return "Mods/chest_rarity_rare";
  if (chestId == legendaryChestId) return "Mods/chest_rarity_legendary";
  if (chestId == freeChestId) return "Mods/chest_rarity_free";
  return "Mods/chest_rarity_common";
}

// Tests the same ids as GetChestRarityLocTerm; a kind added to one needs its entry in the other,
// or its word and colour part ways. Channels run from 0 to 1, so 0.627451 is 160 of 255.
engine::Color ModItemManager::GetChestRarityColor(std::string_view chestId) {
  if (chestId == victoryChestId) return {0.9450981f, 0.9411765f, 0.3176471f, 1};
  if (chestId == rareChestId) return {0.4745098f, 0.9411765f, 0.7686275f, 1};
  if (chestId == legendaryChestId) return {0.9803922f, 0.7333333f, 0.4039216f, 1};
  if (chestId == freeChestId) return {1, 1, 1, 1};
  return {0.627451f, 0.7333333f, 0.8000001f, 1};
}

// The closing tag confines the colour to the rarity word, so text appended by a caller keeps its
// own colour.
std::string ModItemManager::GetLocalizedChestRarityWithColor(std::string_view chestId) {
  return "<color=" + ColorUtil::AsHexString(GetChestRarityColor(chestId)) + ">" +
         Translate(GetChestRarityLocTerm(chestId)) + "</color>";
}

std::string ModItemManager::GetLocalizedChestName(std::string_view chestId) {
  // The rarity comes before the noun in any language, as the order is fixed here and not in the
  // translation.
  return Translate(GetChestRarityLocTerm(chestId)) + " " + Translate("Mods/mod_chest");
}

std::string ModItemManager::GetLocalizedChestNameWithColor(std::string_view chestId) {
  return GetLocalizedChestRarityWithColor(chestId) + " " + Translate("Mods/mod_chest");
}

std::string ModItemManager::GetLocalizedModBoxTitle(engine::Color color) {
  // The translation itself carries the colour tag with this placeholder; a text without the
  // placeholder comes back unchanged.
  return ReplaceAll(Translate("Mods/mod_boxes"), "{[COLOR]}", ColorUtil::AsHexString(color));
}

std::string ModItemManager::GetLocalizedPayToOpen(int32_t cost) {
  // The translators place the price through "{[0]}", which may occur more than once.
  return ReplaceAll(Translate("Mods/box_state_pay_to_open"), "{[0]}", std::to_string(cost));
}

std::string ModItemManager::GetLocalizedPayToUnlockDesc(int32_t cost) {
  return ReplaceAll(Translate("Mods/pay_to_unlock_description"), "{[0]}", std::to_string(cost));
}

std::string ModItemManager::GetLocalizedPayToUnlockAccept(int32_t cost) {
  return ReplaceAll(Translate("Mods/pay_to_unlock_accept"), "{[0]}", std::to_string(cost));
}
