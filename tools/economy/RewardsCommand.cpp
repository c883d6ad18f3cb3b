// `glimra-economy rewards --check`: the reward tables of a content folder read as the game reads
// them, then checked: every table present and readable, no key in two tables, keys and item
// names of the text form's characters, no negative amount, and every reward key the store
// layout, the achievement table and the product sources name resolves.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "core/Log.h"
#include "foundation/csv/ContentTable.h"
#include "garage/EffectManager.h"
#include "garage/ProfileFrameManager.h"
#include "progression/ProgressionObjects.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/economy/CSVRewardManager.h"
#include "userdata/Reward.h"

namespace economy {

namespace {

namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsKeyText(const std::string& text) {
  if (text.empty() || text.size() > Reward::kMaxKeyLength) return false;
  for (unsigned char c : text)
    if (!std::isalnum(c) && c != '_' && c != '.' && c != '-') return false;
  return true;
}

class Checker {
 public:
  explicit Checker(fs::path dir) : dir_(std::move(dir)) {}

  // Each problem once (a refused table is both logged by the reader and answered).
  void Problem(const std::string& text) {
    if (!seen_.insert(text).second) return;
    std::cout << text << "\n";
    ++problems_;
  }
  int problems() const { return problems_; }

  // Reads one table through the game's reader; false when it is missing or refused.
  bool Read(const CSVRewardManager::TableFile& file) {
    const auto bytes = ReadBytes(dir_ / file.fileName);
    if (!bytes) {
      Problem(std::string("missing table: ") + file.fileName);
      return false;
    }
    const auto ran = CSVRewardManager::ReadTable(file, *bytes);
    if (!ran) {
      Problem(ran.error());
      return false;
    }
    return true;
  }

  // The trails and profile frames whose keys resolve without a table row.
  void LoadCatalogues() {
    if (const auto text = ReadBytes(dir_ / "EffectHandler.json"))
      (void)Effects().LoadFromText(std::string(text->begin(), text->end()));
    if (const auto text = ReadBytes(dir_ / "ProfileFrameHandler.json"))
      (void)ProfileFrames().LoadFromText(std::string(text->begin(), text->end()));
  }

  void CheckEntries() {
    for (const std::string& key : CSVRewardManager::Keys()) {
      if (!IsKeyText(key)) Problem("reward key '" + key + "': 1 to 100 of [A-Za-z0-9_.-]");
      const auto entry =
          std::dynamic_pointer_cast<const CSVRewardManager::CSVReward>(CSVRewardManager::GetCsvReward(key));
      if (!entry) continue;
      for (const auto& row : entry->itemList) {
        if (!IsKeyText(row.itemName)) Problem("reward key " + key + ": item '" + row.itemName + "' is not an item id");
        if (row.amount < 0) Problem("reward key " + key + ": item " + row.itemName + " has a negative amount");
      }
    }
  }

  void CheckNamed(const std::string& key, const std::string& where) {
    ++named_;
    if (!CSVRewardManager::GetReward(key)) Problem(where + " names the reward key " + key + ", which nothing resolves");
  }

  // The reward keys a table names in one column, each checked with its line.
  void CheckNamedIn(const std::string& file, const char* column) {
    const auto bytes = ReadBytes(dir_ / file);
    if (!bytes) return;
    ZarnothUtils::ContentTableDef def;
    def.columns = {column};
    def.exactWidth = false;
    std::vector<std::pair<int32_t, std::string>> keys;
    const auto ran = ZarnothUtils::ReadContentTable(file, *bytes, def, [&](const ZarnothUtils::ContentTable& t) {
      for (const auto& row : t.rows()) keys.emplace_back(row.line(), row.Text(column));
    });
    if (!ran) return Problem(ran.error());
    for (const auto& [line, key] : keys)
      if (!key.empty()) CheckNamed(key, file + " line " + std::to_string(line));
  }

  // An offer's reward key, and the reward an achievement grants when claimed.
  void CheckStoreLayout() { CheckNamedIn("Store Layout.csv", "Reward key"); }
  void CheckAchievements() { CheckNamedIn(achievements::AchievementManager::achievementImportFileName, "Reward"); }

  void CheckProductSources() {
    const auto bytes = ReadBytes(dir_ / "Store" / "src" / "products.json");
    if (!bytes) return;
    try {
      const auto products = nlohmann::json::parse(bytes->begin(), bytes->end()).at("products");
      for (const auto& p : products)
        CheckNamed(p.at("reward").get<std::string>(), "product " + p.at("key").get<std::string>());
    } catch (const nlohmann::json::exception& e) {
      Problem(std::string("Store/src/products.json: ") + e.what());
    }
  }

  int named() const { return named_; }

 private:
  fs::path dir_;
  std::set<std::string> seen_;
  int problems_ = 0;
  int named_ = 0;
};

int Check(const std::string& contentDir) {
  Checker checker(contentDir);
  Progression().rewards = {};
  bool read = true;
  {
    // The reader's duplicate-key lines are the check's own findings.
    engine::LogCapture log;
    read &= checker.Read(CSVRewardManager::dailyGoalsFile);
    read &= checker.Read(CSVRewardManager::challengesFile);
    for (const auto& file : CSVRewardManager::generalFiles) read &= checker.Read(file);
    for (const auto& line : log.lines())
      if (line.level == engine::LogLevel::Error) checker.Problem(line.text);
  }
  CSVRewardManager::AddProPassEntries();
  if (read) {
    checker.LoadCatalogues();
    checker.CheckEntries();
    checker.CheckStoreLayout();
    checker.CheckAchievements();
    checker.CheckProductSources();
  }
  if (checker.problems() > 0) {
    std::cout << checker.problems() << " problem(s) in the reward tables of " << contentDir << "\n";
    return 1;
  }
  std::cout << "ok: " << CSVRewardManager::Keys().size() << " reward keys, " << checker.named()
            << " named by the store and the achievements resolve\n";
  return 0;
}

}  // namespace

void AddRewardsCommand(CLI::App& app, Context& context) {
  auto check = std::make_shared<bool>(false);
  CLI::App* command = app.add_subcommand("rewards", "the reward tables of the content folder");
  command->add_flag("--check", *check, "check the tables; exit 1 naming each problem");
  command->fallthrough();
  command->callback([&context, check] {
    if (!*check) {
      std::cerr << "glimra-economy rewards: give --check\n";
      context.exitCode = 2;
      return;
    }
    context.exitCode = Check(context.contentDir);
  });
}

}  // namespace economy
