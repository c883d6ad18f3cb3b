/*
 * Registers command-line reports over the garage content tables, together with a checker that
 * collects broken rules as text. Each report first reloads the content folder through
 * LoadOrReport, which fills shared catalogues reached through accessors such as BikeUpgrades() and
 * ItemColors(), and then prints from them; a failed load gives 1 and no report. CheckGarageContent
 * loads the same catalogues but carries on past load errors, so one run can list many faults. The
 * --check flag runs it, then loads the mods tables, and turns to the tutorial checks only when
 * those were accepted. The outcome reaches the caller through the exitCode integer.
 */
#include "GarageCommands.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ModsCommands.h"
#include "foundation/files/PathUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/ContentIssues.h"
#include "garage/EffectManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/ProfileFrameManager.h"
#include "garage/RiderGearManager.h"
#include "garage/mods/ModItemManager.h"

namespace catalogue {
namespace {

// Indexes the table by the enum's number, so the names must stay in the enum's order and a rarity
// outside 0..3 would read past the array. CheckGarageContent also builds localisation keys from
// these names, for example "Store/Rare_Tier", so a changed spelling changes the keys it looks for.
const char* RarityName(BikePartRarity r) {
  static const char* names[] = {"Common", "Rare", "Epic", "Legendary"};
  return names[static_cast<int>(r)];
}
// Yields the type's localisation key, or "?" for a type without one, so printing needs no null
// case.
std::string TypeName(BikePartType t) { return BikePartTypeTools::GetLocalizationKey(t).value_or("?"); }

std::string Hex(const engine::Color& c) {
  auto b = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  return fmt::format("{:02x}{:02x}{:02x}", b(c.r), b(c.g), b(c.b));
}

// Reads the folder into the catalogues; prints the failures and returns false when any.
bool LoadOrReport(const std::string& dir, BikeUpgradeCosts::Table* alternative = nullptr) {
  // ReadFolder appends its own messages here first, and Load's are merged in below, so the final
  // emptiness test covers both steps.
  std::vector<std::string> errors;
  auto files = GarageContent::ReadFolder(dir, &errors);
  // Runs even when ReadFolder reported something, so that faults from both steps show up in one
  // run. The alternative cost table is passed on as a pointer, null when the caller has no use for
  // it.
  auto more = GarageContent::Load(files, alternative);
  // Merges without repeats: a message ReadFolder already gave is dropped, and so is any Load
  // message containing ": missing". A missing table therefore fails the command only if ReadFolder
  // reported it.
  for (const auto& e : more)
    if (std::find(errors.begin(), errors.end(), e) == errors.end() && e.find(": missing") == std::string::npos)
      errors.push_back(e);
  for (const auto& e : errors) std::cerr << e << "\n";
  return errors.empty();
}

// A tier of 0 or less lists all tiers. A tier that no sled has prints nothing and still returns 0,
// since only a failed load counts as failure.
int Parts(const std::string& dir, int tier) {
  if (!LoadOrReport(dir)) return 1;
  for (const auto& [t, bikeId] : BikeUpgrades().allBikesDict) {
    if (tier > 0 && t != tier) continue;
    // Stock power is a base of 100 plus the total stats of each Common part. If those totals add
    // up to 250, the sled shows 350. CheckGarageContent starts from the same 100, so keep the two
    // in step.
    int power = 100;
    for (BikePartType type : kAllBikePartTypes)
      if (BikePart* p = BikeUpgrades().GetBikePart(type, t, BikePartRarity::Common)) power += p->totalStats();
    std::cout << fmt::format("{} (tier {}): stock power {}, sled {} soft / {} hard\n", bikeId, t, power,
                             UpgradeCosts().GetSoftCurrencyCost(t), UpgradeCosts().GetHardCurrencyCost(t));
    // Lists the parts of all rarities, while the stock power above counts only the Common ones.
    for (BikePartType type : kAllBikePartTypes)
      for (BikePart* p : BikeUpgrades().GetAllBikePartsOfTypeForTier(type, t))
        std::cout << fmt::format(
            "  {:<7} {:<10} {:<20} speed {:>3} accel {:>3} traction {:>3} weight {:>3} "
            "handling {:>3}{}\n",
            TypeName(type), RarityName(p->rarity), p->id, p->speed, p->acceleration, p->traction, p->weight,
            p->handling, p->holeshotDevice ? " holeshot" : "");
  }
  return 0;
}

// Prints both the decal's own tier and its mesh tier, which can differ; the mesh tier is the one
// CheckGarageContent matches against the sled parts.
int Decals(const std::string& dir) {
  if (!LoadOrReport(dir)) return 1;
  for (const auto& d : BikeUpgrades().allPartDecalsList)
    std::cout << fmt::format("{:<42} tier {:>2} {:<6} brand {:<12} brand tier {} mesh tier {}{}{}{}\n", d->id, d->tier,
                             TypeName(d->type), d->brand(), d->brandTier, d->meshTier(), d->isDefault ? " default" : "",
                             d->isPurchasable ? " purchasable" : "", d->isRewardedAdReward ? " advert" : "");
  for (const auto& [type, brands] : BikeUpgrades().brandsByType) {
    std::cout << TypeName(type) << " brands:";
    // The semicolon marks where a brand ends, so a name containing spaces can still be told from
    // its neighbour.
    for (const auto& b : brands) std::cout << " " << b << ";";
    std::cout << "\n";
  }
  return 0;
}

// Takes the table as an argument so that Costs can print the main and the alternative table in the
// same layout, which makes the two easy to compare. Delivery hours keep up to four significant
// digits: 0.5 prints as "0.5" and 12 as "12".
void PrintCosts(const char* title, const BikeUpgradeCosts::Table& table) {
  std::cout << title << "\n";
  for (const auto& [tier, costs] : table) {
    std::cout << fmt::format("  tier {:>2}: sled {} soft / {} hard\n", tier, costs.soft, costs.hard);
    for (const auto& [type, part] : costs.parts)
      for (const auto& [rarity, c] : part.upgrades)
        std::cout << fmt::format("    {:<6} {:<10} {:>6} soft {:>4} hard, delivery {:.4g} h, skip {} hard\n",
                                 TypeName(type), RarityName(rarity), c.soft, c.hard, c.deliveryHours,
                                 c.deliveryCostHard);
  }
}

int Costs(const std::string& dir) {
  // The main table lives in UpgradeCosts() after loading, whereas the alternative one is written
  // into this local and lasts only for this command.
  BikeUpgradeCosts::Table alternative;
  if (!LoadOrReport(dir, &alternative)) return 1;
  PrintCosts(BikeUpgradeCosts::costsFileName, *UpgradeCosts().bikes);
  PrintCosts(BikeUpgradeCosts::altCostsFileName, alternative);
  return 0;
}

int Colours(const std::string& dir) {
  if (!LoadOrReport(dir)) return 1;
  for (const auto& c : ItemColors().allColorsList) {
    // The price belongs to the colour's tier, not to the colour itself. A tier without a price
    // prints -1, which keeps it apart from a real price of 0.
    auto price = GarageStore().colorTierSoftCurrency.find(c->tier);
    std::cout << fmt::format("{:<16} tier {} #{} {}{}\n", c->id, c->tier, Hex(c->color),
                             price == GarageStore().colorTierSoftCurrency.end() ? -1 : price->second,
                             c->isPurchasable ? " soft" : " (not for sale)");
  }
  std::cout << fmt::format("hard currency per soft: {}\n", GarageStore().hardCurrencyRate);
  return 0;
}

// Prints the decals first and then the sets, which refer to decals by brand and to colours by id.
int Gear(const std::string& dir) {
  if (!LoadOrReport(dir)) return 1;
  for (const auto& d : RiderGears().allRiderGearDecalsList)
    std::cout << fmt::format("{:<28} {:<8} brand {:<11} set {:<18} brand tier {}{}{}{}\n", d->id,
                             RiderGearTypeHelpers::Name(d->type), d->brand, d->decalSetName, d->brandTier,
                             d->isMonosuit ? " monosuit" : "", d->isPurchasable ? " purchasable" : "",
                             d->isRewardedAdReward ? " advert" : "");
  for (const auto& s : RiderGears().allRiderGearSetsList) {
    std::cout << fmt::format("set {:<28}{}{}{}{}:", s->id, s->isFallback ? " fallback" : "",
                             s->isEquippable ? " equippable" : "", s->isBoss ? " boss" : "",
                             s->isStartup ? " startup" : "");
    // Each basic gear type gives one entry of the form type=brand(colour0,colour1), the colours
    // being ids that ItemColors() can look up.
    for (RiderGearType t : kBasicRiderGearTypes)
      std::cout << " " << RiderGearTypeHelpers::Name(t) << "=" << s->GetBrand(t) << "(" << s->GetColor0(t) << ","
                << s->GetColor1(t) << ")";
    std::cout << "\n";
  }
  return 0;
}

int Trails(const std::string& dir) {
  if (!LoadOrReport(dir)) return 1;
  const auto& h = *Effects().effectHandler;
  for (const auto& t : h.trailList)
    std::cout << fmt::format("{:<22} effect {:<10}{}{}{}{}\n", t.id, t.effect.name,
                             t.purchasableInGarage ? " garage" : "", t.givenAsPrize ? " prize" : "",
                             t.showOnlyOnGround ? " ground-only" : "", t.canChangeColor ? " recolourable" : "");
  for (const auto& f : h.helmetFXList) std::cout << "helmet effect " << f.textureName << ": " << f.effect.name << "\n";
  for (const auto& f : h.bikeFXList) std::cout << "sled effect " << f.textureName << ": " << f.effect.name << "\n";
  // The list is indexed from 0 while tiers count from 1, so entry 0 is printed as nitro tier 1.
  for (size_t i = 0; i < h.nitroTierOffset.size(); ++i) {
    const auto& o = h.nitroTierOffset[i];
    std::cout << fmt::format("nitro tier {}: position ({}, {}, {}) rotation ({}, {}, {})\n", i + 1, o.posOffset[0],
                             o.posOffset[1], o.posOffset[2], o.rotOffset[0], o.rotOffset[1], o.rotOffset[2]);
  }
  return 0;
}

int Frames(const std::string& dir) {
  if (!LoadOrReport(dir)) return 1;
  // Hidden frames are listed too and marked as such, so the output covers the whole list.
  for (const auto& f : ProfileFrames().frameHandler->frameList)
    std::cout << fmt::format("{:<20} {}{}{}\n", f.id, f.frameReference, f.hidden ? " hidden" : "",
                             f.purchasable ? " purchasable" : "");
  return 0;
}

// Every item the garage sells, with its soft price and the hard price it converts to.
std::vector<std::string> SellableItems() {
  // Collects ids only; callers look up the prices themselves. The order is sled decals, colours,
  // gear decals, trails, and default sled decals are left out before CanBuyItem is asked. The
  // effect handler is dereferenced here, so it must be set before the call.
  std::vector<std::string> ids;
  for (const auto& d : BikeUpgrades().allPartDecalsList)
    if (!d->isDefault && GarageStore().CanBuyItem(d->id)) ids.push_back(d->id);
  for (const auto& c : ItemColors().allColorsList)
    if (GarageStore().CanBuyItem(c->id)) ids.push_back(c->id);
  for (const auto& g : RiderGears().allRiderGearDecalsList)
    if (GarageStore().CanBuyItem(g->id)) ids.push_back(g->id);
  for (const auto& t : Effects().effectHandler->trailList)
    if (GarageStore().CanBuyItem(t.id)) ids.push_back(t.id);
  return ids;
}

int Prices(const std::string& dir) {
  if (!LoadOrReport(dir)) return 1;
  for (const auto& id : SellableItems()) {
    const GaragePrice soft = GarageStore().GetSoftCurrencyPriceIfPossible(id);
    // The hard price is derived from the soft one, so the soft price has to be fetched first.
    const GaragePrice hard = GarageStore().MakePriceHardCurrencyOnly(soft);
    std::cout << fmt::format("{:<34} {:<13} {:>5} soft {:>4} hard\n", id,
                             GarageStore().BrandName(GarageStore().GetBrandFromItem(id)), soft.soft, hard.hard);
  }
  return 0;
}

// Gathers the top-level keys of the English table; the translations are not kept. Any failure is
// added to the faults instead of being thrown, so the caller can go on.
std::set<std::string> LanguageTerms(const std::string& dir, std::vector<std::string>& faults) {
  std::set<std::string> terms;
  const auto path = std::filesystem::path(dir) / "Localization" / "en.json";
  try {
    std::ifstream in(path);
    // Throws when the file can't be opened, since an empty stream is not valid JSON, as well as on
    // a syntax error. The handler below turns both into one fault.
    const nlohmann::json table = nlohmann::json::parse(in);
    // key() exists only for objects, so a table whose top level is a non-empty array throws here
    // and is reported like a parse failure.
    for (auto it = table.begin(); it != table.end(); ++it) terms.insert(it.key());
  } catch (const std::exception& e) {
    faults.push_back("Localization/en.json: " + std::string(e.what()));
  }
  // After a failed parse the set is empty, and the caller will then also report every non-empty
  // term it looks up.
  return terms;
}

}  // namespace

// What the mod tutorials lean on: the roll cage in the frame slot with a level to reach, an
// onboarding chest that counts down and has a gold price to hand out, and the free rare chest.
static std::vector<std::string> CheckModTutorialContent() {
  // Reads ModItems() as it stands, so LoadModsCatalogue must have succeeded first. Each test
  // checks for a missing entry before it looks at a field, and a failed test doesn't stop the
  // later ones.
  std::vector<std::string> faults;
  const std::string table = ModItemManager::modsUpgradeCostFilename;
  std::shared_ptr<ModItem> cage = ModItems().GetModItem("RollCage");
  if (!cage || cage->slot != ModSlot::Frame)
    faults.push_back(std::string(ModItemManager::modsDescFilename) + ": no RollCage in the Frame slot");
  const auto level2 = ModItems().GetModUpgradeCost("RollCage", 1);
  if (!level2 || level2->coinCost <= 0 || level2->cardReq <= 0)
    faults.push_back(table + ": no level 2 with a coin cost and a card count");
  const auto onboarding = ModItems().GetModChestData(ModItemManager::onboardingChestId);
  if (!onboarding || onboarding->unlockTime.ticks <= 0 || onboarding->goldCostToUnlock <= 0)
    faults.push_back(table + ": the onboarding chest has no unlock time or no open-now price");
  if (!ModItems().GetModChestData(ModItemManager::rareChestId)) faults.push_back(table + ": no rare chest");
  return faults;
}

std::vector<std::string> CheckGarageContent(const std::string& dir) {
  // Gathers faults in a fixed order: reading, loading, recorded content issues, then the rules
  // between tables. Nothing returns early, so the later steps must cope with catalogues that are
  // partly filled or empty. An empty result means that no rule failed.
  std::vector<std::string> faults;
  BikeUpgradeCosts::Table alternative;
  auto files = GarageContent::ReadFolder(dir, &faults);
  // Messages containing ": missing" are skipped, as in LoadOrReport, leaving absent files to
  // ReadFolder's own messages.
  for (const auto& e : GarageContent::Load(files, &alternative))
    if (e.find(": missing") == std::string::npos) faults.push_back(e);
  for (const auto& issue : GarageContentIssues().All())
    faults.push_back(fmt::format("{}: line {}: {}", issue.file, issue.line, issue.what));
  auto fault = [&faults](std::string text) { faults.push_back(std::move(text)); };

  // Tiers 1..highest, each with a Common part of every type (a sled's stock parts).
  const int32_t highest = BikeUpgrades().allBikesDict.empty() ? 0 : BikeUpgrades().allBikesDict.rbegin()->first;
  if (highest != BikePart::maxTier)
    fault(fmt::format("sled parts: the highest tier is {}, not {}", highest, BikePart::maxTier));
  for (int32_t tier = 1; tier <= highest; ++tier)
    for (BikePartType type : kAllBikePartTypes)
      if (!BikeUpgrades().GetBikePart(type, tier, BikePartRarity::Common))
        fault(fmt::format("{}: tier {} has no Common part", BikeUpgrades().FileNameFor(type), tier));

  // Stats: each sled stat over its seven parts within 0..1000, part weight at most 400, power
  // rising with tier and rarity.
  int previousPower = 0;
  for (int32_t tier = 1; tier <= highest; ++tier)
    for (BikePartRarity r : kAllBikePartRarities) {
      int sums[5] = {0, 0, 0, 0, 0};
      for (BikePartType type : kAllBikePartTypes) {
        const BikePart* p = BikeUpgrades().GetBikePartAtMostRarity(type, tier, r);
        // An absent part adds nothing to the sums; the loop above has already reported a tier that
        // lacks a Common part.
        if (!p) continue;
        // The order here must match the indexes of sums, because the two are added position by
        // position.
        const int s[5] = {p->speed, p->acceleration, p->traction, p->weight, p->handling};
        for (int k = 0; k < 5; ++k) sums[k] += s[k];
        if (p->weight > BikePart::maximumPartWeight)
          fault(fmt::format("{}: part {} weighs {} (more than {})", BikeUpgrades().FileNameFor(type), p->id, p->weight,
                            BikePart::maximumPartWeight));
      }
      // Uses the same base of 100 as Parts, so a power named in a fault can be compared with that
      // command's output.
      int power = 100;
      for (int k = 0; k < 5; ++k) {
        power += sums[k];
        // Both ends are allowed: 0 and 1000 pass, -1 and 1001 are reported. The test is on the sum
        // over the parts, so a single part may have a negative stat if others make up for it.
        if (sums[k] < 0 || sums[k] > 1000)
          fault(fmt::format("sled parts: tier {} {} sled has a stat sum of {} (outside 0..1000)", tier, RarityName(r),
                            sums[k]));
      }
      // Equal power is a fault too, so a rarity that improves nothing over the one before is
      // reported.
      if (power <= previousPower)
        fault(fmt::format("sled parts: the tier {} {} sled's power {} does not rise", tier, RarityName(r), power));
      // Updated even after a fault, so each step is judged only against its neighbour. Powers of
      // 300, 280, 290 give one fault, for 280, because 290 rises again.
      previousPower = power;
    }

  // Costs: both tables name every upgradable type of every tier with all its upgrades.
  const std::pair<const char*, const BikeUpgradeCosts::Table*> tables[] = {
      {BikeUpgradeCosts::costsFileName, UpgradeCosts().bikes.get()},
      {BikeUpgradeCosts::altCostsFileName, &alternative}};
  for (const auto& [name, table] : tables) {
    // The main table is held by a pointer that may be null, while the alternative is a local whose
    // address never is.
    if (!table) continue;
    for (int32_t tier = 1; tier <= BikeUpgradeCosts::tiers; ++tier) {
      // May be the end iterator when the table lacks this tier. Each upgradable type is then
      // reported as having no line, so the lookups below test for it before using the block.
      auto block = table->find(tier);
      for (BikePartType type : kAllBikePartTypes) {
        if (!BikeUpgrades().IsPartUpgradable(type, tier)) continue;
        const bool named = block != table->end() && block->second.parts.count(type);
        if (!named) {
          fault(fmt::format("{}: tier {} has no {} line", name, tier, TypeName(type)));
          // Leaves before the rarity check, whose at(type) would throw for a type the tier doesn't
          // name.
          continue;
        }
        // Asks for a cost only for rarities that have a part in this tier. Common parts are stock
        // and need none.
        for (BikePart* p : BikeUpgrades().GetAllBikePartsOfTypeForTier(type, tier))
          if (p->rarity != BikePartRarity::Common && !block->second.parts.at(type).upgrades.count(p->rarity))
            fault(fmt::format("{}: tier {} has no {} {} cost", name, tier, TypeName(type), RarityName(p->rarity)));
      }
      if (block != table->end() && tier > 1 && block->second.soft <= table->at(tier - 1).soft)
        fault(fmt::format("{}: the tier {} sled is not dearer than tier {}", name, tier, tier - 1));
    }
  }

  // Unique wallet ids across the catalogues.
  std::map<std::string, std::string> owner;
  auto claim = [&](const std::string& id, const std::string& where) {
    // emplace leaves an existing entry alone, so a third use of an id is still reported against
    // the first owner, not the second.
    auto [it, fresh] = owner.emplace(id, where);
    if (!fresh) fault(fmt::format("{}: id {} is also used by {}", where, id, it->second));
  };
  for (const auto& p : BikeUpgrades().allPartsList) claim(p->id, BikeUpgrades().FileNameFor(p->type));
  for (const auto& [tier, id] : BikeUpgrades().allBikesDict) claim(id, "sled tiers");
  for (const auto& d : BikeUpgrades().allPartDecalsList) claim(d->id, BikeUpgradeManager::decalsFilename);
  for (const auto& c : ItemColors().allColorsList) claim(c->id, ItemColorManager::colorsFilename);
  for (const auto& g : RiderGears().allRiderGearDecalsList) claim(g->id, RiderGearManager::riderGearDecalsFilename);
  for (const auto& s : RiderGears().allRiderGearSetsList) claim(s->id, RiderGearManager::riderGearSetsFilename);
  if (Effects().effectHandler)
    for (const auto& t : Effects().effectHandler->trailList) claim(t.id, "EffectHandler.json");
  if (ProfileFrames().frameHandler)
    for (const auto& f : ProfileFrames().frameHandler->frameList) claim(f.id, "ProfileFrameHandler.json");

  // Decals: a default one per decal type and tier; painted for a tier that has that part.
  for (int32_t tier = 1; tier <= highest; ++tier)
    for (BikePartType type : kAllBikePartTypes)
      if (type != BikePartType::Engine && !BikeUpgrades().GetDefaultBikePartDecal(type, tier))
        fault(fmt::format("{}: tier {} has no default {} decal", BikeUpgradeManager::decalsFilename, tier,
                          TypeName(type)));
  // Looks the part up by mesh tier, not by the decal's own tier. Ecu decals are exempt from
  // needing a matching part.
  for (const auto& d : BikeUpgrades().allPartDecalsList)
    if (d->type != BikePartType::Ecu && !BikeUpgrades().GetBikePartOfTypeAndTier(d->type, d->meshTier()))
      fault(fmt::format("{}: decal {} is painted for tier {}, which has no {} part", BikeUpgradeManager::decalsFilename,
                        d->id, d->meshTier(), TypeName(d->type)));

  // Prices: every sellable item has a soft price; every colour tier is priced.
  for (const auto& c : ItemColors().allColorsList)
    if (!GarageStore().colorTierSoftCurrency.count(c->tier))
      fault(fmt::format("{}: colour {} has tier {}, which {} does not price", ItemColorManager::colorsFilename, c->id,
                        c->tier, GarageStoreManager::colorTierPriceFileName));
  // SellableItems dereferences the effect handler, so the whole price check is skipped when there
  // is none.
  if (Effects().effectHandler)
    for (const auto& id : SellableItems())
      if (GarageStore().GetSoftCurrencyPriceIfPossible(id).soft <= 0)
        fault(fmt::format("prices: {} is sold in the garage without a soft price", id));

  // Rider gear: every brand an equippable or fallback set names is complete; colours exist.
  for (const auto& s : RiderGears().allRiderGearSetsList) {
    // Brands are checked only for sets that are equippable or serve as a fallback; a boss set that
    // is neither may name a brand without decals. Both colours must exist for every set.
    for (RiderGearType t : kBasicRiderGearTypes) {
      if ((s->isEquippable || s->isFallback) && RiderGears().GetRiderGearDecalIdForBrand(s->GetBrand(t), t).empty())
        fault(fmt::format("{}: set {} names brand {} without a {} decal", RiderGearManager::riderGearSetsFilename,
                          s->id, s->GetBrand(t), RiderGearTypeHelpers::Name(t)));
      for (const auto& colour : {s->GetColor0(t), s->GetColor1(t)})
        if (!ItemColors().GetItemColor(colour))
          fault(fmt::format("{}: set {} names colour {}, which is not in {}", RiderGearManager::riderGearSetsFilename,
                            s->id, colour, ItemColorManager::colorsFilename));
    }
  }
  // The default brand must cover all the basic gear types, whether or not a set names it.
  for (RiderGearType t : kBasicRiderGearTypes)
    if (RiderGears().GetRiderGearDecalIdForBrand(RiderGearDecal::defaultBrand, t).empty())
      fault(fmt::format("{}: no {} {} decal", RiderGearManager::riderGearDecalsFilename, RiderGearDecal::defaultBrand,
                        RiderGearTypeHelpers::Name(t)));

  // Ids the game names.
  for (const char* id : {"mesh1_tier1_vantrel_focus_hood_decal", "mesh1_tier1_vantrel_focus_seat_decal",
                         "mesh1_tier1_vantrel_focus_bar_decal", "cyber_plastic_decal"})
    if (!BikeUpgrades().GetBikePartDecal(id))
      fault(fmt::format("{}: no decal {}", BikeUpgradeManager::decalsFilename, id));
  for (const char* id : {"pumped_blue", "autumn_green", "asphalt", "dark_gray", "smoky_white"})
    if (!ItemColors().GetItemColor(id)) fault(fmt::format("{}: no colour {}", ItemColorManager::colorsFilename, id));
  if (!RiderGears().GetRiderGearSet(RiderGearSet::defaultId))
    fault(fmt::format("{}: no set {}", RiderGearManager::riderGearSetsFilename, RiderGearSet::defaultId));
  if (!RiderGears().GetRiderGearDecal("hellracer1_helmet_decal"))
    fault(fmt::format("{}: no decal hellracer1_helmet_decal", RiderGearManager::riderGearDecalsFilename));
  if (const auto& h = Effects().effectHandler) {
    if (h->trailList.front().id != h->defaultTrailId)
      fault("EffectHandler.json: the first trail is not " + h->defaultTrailId);
    for (const char* id : {"hellracer_fire_trail", "cyber_trail"})
      if (!Effects().ContainsValue(id)) fault(std::string("EffectHandler.json: no trail ") + id);
    if (h->nitroTierOffset.size() < 7) fault("EffectHandler.json: nitro placements for fewer than 7 tiers");
  }
  if (const auto& f = ProfileFrames().frameHandler)
    if (f->frameList.front().id != "none") fault("ProfileFrameHandler.json: the first frame is not none");
  // Without garage art both brand checks are skipped. Pictures are looked up by texture name, so a
  // texture "x" needs Bundles/x.png.
  if (const auto& art = CurrentGarageArt()) {
    for (const auto& texture : art->brands.allBrandTextures)
      if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / "Bundles" / (texture + ".png")))
        fault("GarageArt.json: no picture Bundles/" + texture + ".png");
    if (art->brands.allBrandNames.size() != art->brands.allBrandTextures.size())
      fault("GarageArt.json: brand names and logos differ in number");
  }

  // Localisation: every term the catalogues show is in the English table.
  const auto terms = LanguageTerms(dir, faults);
  // An empty key means there is no text to show and is skipped. That works only for keys passed
  // bare: one with a prefix added is never empty.
  auto term = [&](const std::string& key, const std::string& where) {
    if (!key.empty() && !terms.count(key)) fault(fmt::format("{}: term {} is not in Localization/en.json", where, key));
  };
  for (BikePartType type : kAllBikePartTypes) {
    term("Menus/Garage/" + TypeName(type), "sled parts");
    term("Store/Name_" + TypeName(type), "sled parts");
  }
  for (BikePartRarity r : kAllBikePartRarities) term(std::string("Store/") + RarityName(r) + "_Tier", "sled parts");
  for (const auto& p : BikeUpgrades().allPartsList) term(p->localizationKey, BikeUpgrades().FileNameFor(p->type));
  for (const auto& d : BikeUpgrades().allPartDecalsList) {
    term(d->localizationKey, BikeUpgradeManager::decalsFilename);
    // The text for items that can't be bought is needed only when the decal isn't purchasable, so
    // a stale key on a purchasable one goes unreported. Colours and trails follow the same rule.
    if (!d->isPurchasable) term(d->localizationIfNotPurchasable, BikeUpgradeManager::decalsFilename);
  }
  for (const auto& c : ItemColors().allColorsList) {
    term(c->localizationKey, ItemColorManager::colorsFilename);
    if (!c->isPurchasable) term(c->localizationIfNotPurchasable, ItemColorManager::colorsFilename);
  }
  for (const auto& g : RiderGears().allRiderGearDecalsList) {
    term(g->localizationKey, RiderGearManager::riderGearDecalsFilename);
    term("CSV/" + g->decalSetName, RiderGearManager::riderGearDecalsFilename);
    // Tested here because the prefix would turn an empty key into "CSV/", which gets past the
    // empty test in term and would be reported as an absent term.
    if (!g->localizationIfNotPurchasable.empty())
      term("CSV/" + g->localizationIfNotPurchasable, RiderGearManager::riderGearDecalsFilename);
  }
  if (Effects().effectHandler)
    for (const auto& t : Effects().effectHandler->trailList) {
      term(t.localizationKey(), "EffectHandler.json");
      if (!t.purchasableInGarage) term(t.localizationIfNotPurchasable(), "EffectHandler.json");
    }
  if (ProfileFrames().frameHandler)
    for (const auto& f : ProfileFrames().frameHandler->frameList) term(f.localizationKey(), "ProfileFrameHandler.json");
  return faults;
}

void AddGarageCommands(CLI::App& app, const std::string& contentDir, int& exitCode) {
  // The callbacks run after this function has returned, so they copy pointers to the caller's
  // variables. Both variables must outlive the parsing of the command line.
  const std::string* dir = &contentDir;
  int* code = &exitCode;
  app.add_flag_callback(
      "--check",
      [dir, code] {
        // Starts with the garage checks, which load their own catalogues, so the flag needs no
        // other command to have run before it.
        auto faults = CheckGarageContent(*dir);
        // The mods tables are read by the same reader the game uses; each refusal is a fault.
        std::ostringstream modsErrors;
        if (!LoadModsCatalogue(*dir, modsErrors)) {
          // The loader writes its messages to a stream, so they are split into lines here to give
          // each its own "check: " prefix and its own place in the fault list.
          std::istringstream lines(modsErrors.str());
          for (std::string line; std::getline(lines, line);)
            if (!line.empty()) faults.push_back(line);
        } else {
          // Reached only when both mods tables were accepted, so a refused table isn't followed by
          // complaints about the entries it failed to deliver.
          for (auto& f : CheckModTutorialContent()) faults.push_back(std::move(f));
        }
        // Faults go to the error stream and the summary to standard output, so a script can read
        // either alone.
        for (const auto& f : faults) std::cerr << "check: " << f << "\n";
        if (faults.empty())
          std::cout << fmt::format(
              "check: ok ({} parts, {} decals, {} colours, {} gear decals, {} gear sets, {} mods, {} mod levels)\n",
              BikeUpgrades().allPartsList.size(), BikeUpgrades().allPartDecalsList.size(),
              ItemColors().allColorsList.size(), RiderGears().allRiderGearDecalsList.size(),
              RiderGears().allRiderGearSetsList.size(), ModItems().modItems.size(), ModItems().modUpgradeCost.size());
        *code = faults.empty() ? 0 : 1;
      },
      "check the tables' invariants; exit 1 naming each fault");

  auto* parts = app.add_subcommand("parts", "sled tiers and their parts");
  // The parser keeps a reference to this integer and writes it later, so it can't be a plain
  // local. The callback's copy of the shared pointer keeps it alive, and the initial 0 means all
  // tiers when the option is absent.
  auto tier = std::make_shared<int>(0);
  parts->add_option("--tier", *tier, "only this tier");
  parts->callback([dir, code, tier] { *code = Parts(*dir, *tier); });
  app.add_subcommand("decals", "sled decals and brands")->callback([dir, code] { *code = Decals(*dir); });
  app.add_subcommand("costs", "sled prices and upgrade costs, both tables")->callback([dir, code] {
    *code = Costs(*dir);
  });
  app.add_subcommand("colours", "sled colours and their prices")->callback([dir, code] { *code = Colours(*dir); });
  app.add_subcommand("gear", "rider gear decals and sets")->callback([dir, code] { *code = Gear(*dir); });
  app.add_subcommand("trails", "trails, effects and nitro placements")->callback([dir, code] { *code = Trails(*dir); });
  app.add_subcommand("frames", "profile frames")->callback([dir, code] { *code = Frames(*dir); });
  app.add_subcommand("prices", "everything the garage sells, soft and hard")->callback([dir, code] {
    *code = Prices(*dir);
  });
}

}  // namespace catalogue
