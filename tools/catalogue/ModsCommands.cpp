/*
 * Loads the two mods tables into the shared ModItems() catalogue and offers two commands on it,
 * one printing what was parsed and one drawing chests. Both commands reload through
 * LoadModsCatalogue before doing anything else, and a failure ends them with a CLI11 runtime error
 * carrying code 1. Drawing chests also sets the last unlocked zone and seeds the shared generator,
 * in that order, before the first chest is opened.
 */
#include "ModsCommands.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

#include "foundation/util/SharedRandom.h"
#include "garage/GarageServices.h"
#include "garage/mods/ModItemManager.h"

namespace {

// The tables are small; anything far larger is not one of them.
constexpr std::uintmax_t kMaxTableBytes = 16u << 20;

bool ReadTable(const std::string& dir, const char* name, std::ostream& err) {
  const std::filesystem::path path = std::filesystem::path(dir) / name;
  std::error_code ec;
  // The error_code form doesn't throw, so an absent path and a directory both end in this message.
  if (!std::filesystem::is_regular_file(path, ec)) {
    err << "cannot open " << path.string() << "\n";
    return false;
  }
  // The size call must come first in the condition because it sets ec, which is tested after it. A
  // file of exactly 16 MiB still passes.
  if (std::filesystem::file_size(path, ec) > kMaxTableBytes || ec) {
    err << path.string() << ": too large for a table\n";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Catches a failed open, which sets the fail bit without end of file. An empty file gets through
  // and is left to ParseTable.
  if (!in && !in.eof()) {
    err << "cannot read " << path.string() << "\n";
    return false;
  }
  if (const auto ran = ModItems().ParseTable(name, bytes); !ran) {
    err << ran.error() << "\n";
    return false;
  }
  return true;
}

std::string Hours(ZarnothUtils::TimeSpan span) {
  std::ostringstream out;
  out << span.TotalHours() << "h";
  return out.str();
}

void PrintCatalogue(std::ostream& out) {
  out << "mods " << ModItems().modItems.size() << "\n";
  for (const auto& m : ModItems().modItems)
    out << "  " << m->ID << " slot=" << ToString(m->slot) << " rarity=" << ToString(m->rarity)
        << " name=" << m->nameLocalizationKey << " desc=" << m->descLocalizationKey << " icon=" << m->iconName
        << " zone=" << m->unlocksAtZone << "\n";
  out << "levels " << ModItems().modUpgradeCost.size() << "\n";
  for (const auto& row : ModItems().modUpgradeCost)
    out << "  level=" << row.level << " cards=" << row.cardReq << " coins=" << row.coinCost << "\n";
  out << "chests " << ModItems().modChests.size() << "\n";
  for (const auto& c : ModItems().modChests) {
    // A rarity the chest doesn't list counts as 0, so there are always three numbers: 5 Common and
    // 1 Legendary print as "5/0/1".
    auto cards = [&](ModRarity r) {
      auto it = c->contentList.find(r);
      return it == c->contentList.end() ? 0 : it->second;
    };
    out << "  " << c->ID << " unlock=" << Hours(c->unlockTime) << " gold=" << c->goldCostToUnlock
        << " coins=" << c->minCoins << ".." << c->maxCoins << " cards=" << cards(ModRarity::Common) << "/"
        << cards(ModRarity::Rare) << "/" << cards(ModRarity::Legendary);
    if (c->cardUpgradeChanses) {
      const auto& w = *c->cardUpgradeChanses;
      out << " roll=" << w[0] << "/" << w[1] << "/" << w[2];
    } else {
      out << " roll=none";
    }
    out << " extra=";
    for (const auto& [zone, n] : c->extraCardsPerZone)
      out << zone << ":" << n << (zone == c->extraCardsPerZone.rbegin()->first ? "" : ",");
    out << " drop=";
    for (const auto& [zone, w] : c->dropRatePerZone)
      out << zone << ":" << w << (zone == c->dropRatePerZone.rbegin()->first ? "" : ",");
    out << "\n";
  }
}

}  // namespace

bool LoadModsCatalogue(const std::string& contentDir, std::ostream& err) {
  // Clears first so that a repeated load starts from an empty catalogue. The costs are read only
  // if the descriptions were accepted, so after a failure the catalogue may be empty or incomplete
  // and shouldn't be used.
  ModItems().Clear();
  return ReadTable(contentDir, ModItemManager::modsDescFilename, err) &&
         ReadTable(contentDir, ModItemManager::modsUpgradeCostFilename, err);
}

void AddModsCommands(CLI::App& app, const std::string& contentDir) {
  CLI::App* mods = app.add_subcommand("mods", "the mods, upgrade levels and chest kinds as parsed");
  // Holds a reference to the caller's string, which must still exist when the command line is
  // parsed.
  mods->callback([&contentDir] {
    if (!LoadModsCatalogue(contentDir, std::cerr)) throw CLI::RuntimeError(1);
    PrintCatalogue(std::cout);
  });

  struct OpenChestOptions {
    std::string kind;
    int32_t zone = 1;
    int32_t seed = 0;
    int32_t runs = 1;
  };
  // Shared with the callback because the parser fills these fields after this function has
  // returned.
  auto options = std::make_shared<OpenChestOptions>();
  CLI::App* open = app.add_subcommand("open-chest", "draws chests of one kind: \"coins=C Mod:cards ...\" per chest");
  open->add_option("kind", options->kind, "chest kind id")->required();
  open->add_option("--zone", options->zone, "last unlocked career zone (zones 1..Z unlocked)")
      ->required()
      ->check(CLI::Range(1, 1000));
  open->add_option("--seed", options->seed, "seed of the shared generator, set once")->required();
  open->add_option("--runs", options->runs, "chests to open")->check(CLI::Range(1, 1000000));
  open->callback([&contentDir, options] {
    if (!LoadModsCatalogue(contentDir, std::cerr)) throw CLI::RuntimeError(1);
    // Checked before the loop, which dereferences each opened chest without a test of its own.
    if (!ModItems().GetModChestData(options->kind)) {
      std::cerr << "no chest kind " << options->kind << "\n";
      throw CLI::RuntimeError(1);
    }
    const int32_t zone = options->zone;
    // The zone is supplied as a function, so a constant one stands in here for a player's
    // progress.
    GarageServices::Edit([zone](GarageServices& s) { s.lastUnlockedZone = [zone] { return zone; }; });
    // Seeded once, outside the loop; seeding for each chest would restart the generator every
    // time.
    ZarnothUtils::SharedRandom::InitState(options->seed);
    for (int32_t i = 0; i < options->runs; ++i) {
      const auto content = ModItems().OpenChest(options->kind);
      std::cout << "coins=" << content->modCoins;
      for (const auto& [id, cards] : content->mods) std::cout << " " << id << ":" << cards;
      std::cout << "\n";
    }
  });
}
