// `glimra-economy store`: the store catalogue of a content folder.
//
//   store check   "offers N graphics M"; exit 1 naming each row problem, unresolved reward key or
//                 product, unknown A/B key, missing term and offer without a graphics row
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>

#include "core/Log.h"
#include "progression/ProgressionObjects.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/PurchaseKeys.h"
#include "progression/economy/Purchases.h"
#include "progression/economy/StoreManager.h"

#include "Commands.h"

namespace economy {

// An empty file gives an empty vector, and only a file that does not open gives nullopt, so
// callers can tell the two apart.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

namespace {
std::string Lower(std::string s) {
  // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}
}  // namespace

// Reads the general reward tables into the reward manager, as start-up does.
void LoadRewardTables(const std::string& dir, std::vector<std::string>& problems) {
  // Starts from an empty reward state, so entries of an earlier load cannot make a key resolve
  // that this folder lacks.
  Progression().rewards = {};
  for (const auto& table : CSVRewardManager::generalFiles) {
    const auto bytes = ReadFile(dir + "/" + table.fileName);
    if (!bytes) {
      problems.push_back(std::string(table.fileName) + ": cannot be read");
      // Carries on after an unreadable table, so one run names every bad table.
      continue;
    }
    const auto read = CSVRewardManager::ReadTable(table, *bytes);
    if (!read) problems.push_back(std::string(table.fileName) + ": " + read.error());
  }
  // These entries take nothing from the folder and are added even when a table failed.
  CSVRewardManager::AddProPassEntries();
}

namespace {

// An entry of the tables, or a key the tables answer without one.
bool Resolves(const std::string& key) {
  return CSVRewardManager::GetCsvReward(key) != nullptr || CSVRewardManager::GetReward(key).has_value();
}

// On an unreadable or malformed catalogue the set comes back empty, so Check then also reports
// each offer that names a product.
std::set<std::string> ProductIds(const std::string& dir, std::vector<std::string>& problems) {
  std::set<std::string> ids;
  const auto bytes = ReadFile(dir + "/Store/ProductCatalog.json");
  if (!bytes) {
    problems.push_back("Store/ProductCatalog.json: cannot be read");
    return ids;
  }
  // The final false turns parse exceptions off; malformed text yields a discarded value, which
  // fails the is_object test below.
  const auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!json.is_object() || !json.contains("products") || !json["products"].is_array()) {
    problems.push_back("Store/ProductCatalog.json: not a product catalogue");
    return ids;
  }
  // An entry without a string id is skipped silently; it shows up only when an offer names that
  // product.
  for (const auto& p : json["products"])
    if (p.is_object() && p.contains("id") && p["id"].is_string()) ids.insert(p["id"].get<std::string>());
  return ids;
}

std::set<std::string> Terms(const std::string& dir, std::vector<std::string>& problems) {
  std::set<std::string> terms;
  const auto bytes = ReadFile(dir + "/Localization/en.json");
  // A missing file becomes a null value and malformed text a discarded one, so both end in the
  // same problem line.
  const auto json = bytes ? nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false) : nlohmann::json();
  if (!json.is_object()) {
    problems.push_back("Localization/en.json: cannot be read");
    return terms;
  }
  for (const auto& [key, value] : json.items()) terms.insert(key);
  return terms;
}

// Gathers problems from every source before printing, rather than stopping at the first. The
// store, reward tables, product ids and terms must all be loaded before the loop over the offers,
// which compares each offer against them.
int Check(const Context& context) {
  const std::string& dir = context.contentDir;
  std::vector<std::string> problems;
  Progression().store = {};
  const auto graphics = ReadFile(dir + "/" + StoreManager::kGraphicsFile);
  const auto layout = ReadFile(dir + "/" + StoreManager::kLayoutFile);
  if (!graphics) problems.push_back(std::string(StoreManager::kGraphicsFile) + ": cannot be read");
  if (!layout) {
    problems.push_back(std::string(StoreManager::kLayoutFile) + ": cannot be read");
  } else {
    engine::LogCapture quiet;  // the row problems are printed below
    // The graphics are optional here: a null pointer stands for an unreadable file, and the
    // layout's offers are still loaded and checked.
    const auto loaded = StoreManager::LoadFromBytes(graphics ? &*graphics : nullptr, *layout, &problems);
    if (!loaded) problems.push_back(std::string(StoreManager::kLayoutFile) + ": " + loaded.error());
  }

  {
    engine::LogCapture quiet;
    LoadRewardTables(dir, problems);
  }
  const auto products = ProductIds(dir, problems);
  const auto terms = Terms(dir, problems);
  const auto& abKeys = StoreManager::abTestKeys();
  const std::string prefix = Purchases::ProductPrefix();
  for (const auto& o : StoreManager::GetAllStoreOffers()) {
    const std::string& n = o->offerName;
    // Looked up in lower case, while the problem line shows the key as the table spells it.
    const std::string key = Lower(o->rewardKey);
    // Only a banner may leave its reward key empty; for any other offer type the empty key is
    // looked up like the rest.
    if (!(key.empty() && o->offerType == OfferType::Banner) && !Resolves(key))
      problems.push_back("Offer with an unknown reward key - " + n + ": '" + o->rewardKey + "'");
    if (!o->productName.empty()) {
      // The full id of the product in its first variant, and the sale variant when it is sold.
      const std::string full = prefix + o->productName;
      // For a product name medal.0 the catalogue must hold the prefix followed by medal.0.a, and
      // also medal.0.b when the offer has a discount.
      if (products.count(full + ".a") == 0)
        problems.push_back("Offer with a product the catalogue lacks - " + n + ": '" + full + ".a'");
      if (o->iapDiscountAvailable && products.count(full + ".b") == 0)
        problems.push_back("Offer with a sale product the catalogue lacks - " + n + ": '" + full + ".b'");
    }
    if (!o->abTestKey.empty() && std::find(abKeys.begin(), abKeys.end(), o->abTestKey) == abKeys.end())
      problems.push_back("Offer with an A/B key the store does not set - " + n + ": '" + o->abTestKey + "'");
    // Each field is tested separately, so one offer can add up to four lines; an empty field is
    // accepted.
    for (const std::string* term : {&o->nameLocKey, &o->descLocKey, &o->extraTextKey, &o->extraTextRaw})
      if (!term->empty() && terms.count(*term) == 0)
        problems.push_back("Offer with a missing term - " + n + ": '" + *term + "'");
    if (StoreManager::graphics().count(n) == 0) problems.push_back("Offer without a graphics row - " + n);
    try {
      // Called only for its exception; the time spans it returns are dropped.
      StoreManager::GetOfferTimeSpans(*o);
    } catch (const std::exception&) {
      problems.push_back("Offer with a week list that is neither all nor week numbers - " + n + ": '" + o->week1 + "'");
    }
  }
  // The counts are printed even when there are problems, and must be read before the store is
  // cleared below.
  std::cout << "offers " << StoreManager::GetAllStoreOffers().size() << " graphics " << StoreManager::graphics().size()
            << "\n";
  for (const auto& p : problems) std::cout << p << "\n";
  Progression().store = {};
  return problems.empty() ? 0 : 1;
}

}  // namespace

void AddStoreCommand(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand("store", "the store catalogue of the content folder");
  // Exactly one subcommand has to follow, so a bare "store" is refused while parsing.
  command->require_subcommand(1);
  // Also after the subcommands: "store check --content-dir C".
  command->add_option("--content-dir", context.contentDir, "the content folder (the game's data/)");
  CLI::App* check = command->add_subcommand("check", "the store tables' invariants; exit 1 naming each fault");
  // Lets an option that check does not know, such as --content-dir, be matched by the parent
  // command.
  check->fallthrough();
  // Holds the context by reference, so it must outlive parsing; contentDir is read when the
  // command runs, not when it is registered.
  check->callback([&context] { context.exitCode = Check(context); });
  AddStoreOfferCommands(*command, context);
}

}  // namespace economy
