// glimra-duels: the duel catalogues from the command line.
//
//   glimra-duels [--content-dir DIR] ranks                  "ranks N max M", then "tier T NAME TERM BADGE"
//   glimra-duels [--content-dir DIR] rankup D SEASON TIER   grants data folder D the rank-up rewards:
//                                                           "granted ID ..." (sorted) or "granted none"
//   glimra-duels [--content-dir DIR] next SEASON TIER       the next rank-up reward's items, or "none"
//   glimra-duels [--content-dir DIR] botname SEED           the bot name of that seed
//   glimra-duels [--content-dir DIR] botnames [--check]     writes Versus/BotNames.txt from
//                                                           Versus/src/names.json; --check compares
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "BotNames.h"
#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/CliExit.h"
#include "progression/ProgressionServices.h"
#include "progression/duels/VersusBotNames.h"
#include "progression/duels/VersusRanking.h"
#include "progression/duels/VersusRewards.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace fs = std::filesystem;

namespace {

// Gives nullopt only when the file cannot be opened, so an empty file still comes back as an empty
// string. Binary mode keeps line endings as they are on disk, which the exact comparison in
// BotNames depends on.
std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads one table under contentDir and passes its bytes, with the column definition and the row
// callback, to the shared table reader. Either failure is printed to stderr here, so callers only
// have to return their exit code.
bool ReadTable(const std::string& contentDir, const char* file, const ZarnothUtils::ContentTableDef& def,
               const ZarnothUtils::ContentTableRead& read) {
  const auto text = ReadText(fs::path(contentDir) / file);
  if (!text) {
    std::cerr << "glimra-duels: " << (fs::path(contentDir) / file).string() << " cannot be read\n";
    return false;
  }
  const std::vector<uint8_t> bytes(text->begin(), text->end());
  auto done = ZarnothUtils::ReadContentTable(file, bytes, def, read);
  if (!done.ok()) {
    std::cerr << "glimra-duels: " << done.error() << "\n";
    return false;
  }
  return true;
}

// The catalogues are static, so both are emptied before anything is read, even when only the ranks
// are wanted. The rank table is loaded in both cases; the rewards follow only if withRewards is
// set.
bool LoadCatalogues(const std::string& contentDir, bool withRewards) {
  VersusRanking::Reset();
  VersusRewards::Reset();
  if (!ReadTable(contentDir, VersusRanking::fileName, VersusRanking::Definition(), &VersusRanking::ReadTable))
    return false;
  if (!withRewards) return true;
  if (!ReadTable(contentDir, VersusRewards::fileName, VersusRewards::Definition(), &VersusRewards::ReadTable))
    return false;
  // Works on the reward rows just read, so it has to follow the table read and come before any
  // reward is looked up.
  VersusRewards::ConvertItemGroupsRewardsToActualItems();
  return true;
}

// Joins the item ids with single spaces; amounts are not shown. Sorting makes the output
// independent of the order in which the reward holds its items: ids "b" and "a" print as "a b". An
// empty reward gives an empty string, which callers replace with "none".
std::string SortedItems(const Reward& reward) {
  std::vector<std::string> ids;
  for (const auto& item : reward.itemRewards) ids.push_back(item.first);
  std::sort(ids.begin(), ids.end());
  std::string text;
  for (const std::string& id : ids) text += (text.empty() ? "" : " ") + id;
  return text;
}

// Steps the engine until done() holds or maxFrames have passed. The condition is tested before
// each step, so one that already holds costs no frame, and the last call catches one that came
// true in the final frame. done() is called again after it succeeds, so it must not have side
// effects.
bool Pump(const std::function<bool()>& done, int maxFrames = 600) {
  for (int i = 0; i < maxFrames && !done(); ++i) engine::Engine::StepFrame();
  return done();
}

// The folder's sections as start-up reads them, then the wallet.
bool OpenPlayerData(const std::string& dir) {
  // The paths go in before the preferences, fixed game paths and services are set up, so that
  // those start from this folder. They are made absolute so a later change of working directory
  // cannot move them.
  engine::Application::SetPersistentDataPath(fs::absolute(dir).string());
  engine::Application::SetTemporaryCachePath((fs::absolute(dir) / ".cache").string());
  engine::Application::SetBackendUrl("");
  engine::Preferences::Reload();
  GamePaths::RefreshFixed();
  glimra::app::WireServices();
  const engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
  // The full count is taken before the first load starts. A callback may then run at once or in a
  // later frame, and zero still means that every section has reported.
  int remaining = static_cast<int>(PlayerData().allUserData().size());
  for (auto* s : PlayerData().allUserData()) s->LoadLocal(host).Done([&] { --remaining; });
  if (!Pump([&] { return remaining == 0; })) return false;
  // A second pass, begun only when all LoadLocal calls are done, so a section finishing its load
  // can count on the others having read their data.
  for (auto* s : PlayerData().allUserData()) s->FinishLoading();
  PlayerData().didLoadAll = true;
  bool loaded = false;
  Wallet::Load().Done([&] { loaded = true; });
  return Pump([&] { return loaded; });
}

// Needs only the rank table, so a missing or bad rewards table does not stop this command.
int Ranks(const std::string& contentDir) {
  if (!LoadCatalogues(contentDir, false)) return glimra::cli::kFailed;
  const auto& all = VersusRanking::allRankings();
  std::cout << "ranks " << all.size() << " max " << VersusRanking::maxRank() << "\n";
  for (const auto& [tier, r] : all)
    std::cout << "tier " << tier << " " << r.name << " " << r.localizationKey << " " << r.badgeAsset << "\n";
  return glimra::cli::kDone;
}

// The folder is checked and locked before any engine path is set, and those two failures return at
// once. From there on every outcome sets rc and runs through the closing frames and the engine
// shutdown.
int RankUp(const std::string& contentDir, const std::string& dir, int32_t season, int32_t tier) {
  if (auto problem = glimra::app::CheckExistingDataFolder(dir)) {
    std::cerr << "glimra-duels: " << *problem << "\n";
    return glimra::cli::kFailed;
  }
  if (auto problem = glimra::app::LockDataFolder(dir, glimra::app::kToolLockWaitSeconds)) {
    std::cerr << "glimra-duels: " << *problem << "\n";
    return glimra::cli::kUsage;
  }
  engine::Application::SetContentPath(fs::absolute(contentDir).string());
  int rc = glimra::cli::kDone;
  if (!OpenPlayerData(dir)) {
    std::cerr << "glimra-duels: the data folder's sections did not load\n";
    rc = glimra::cli::kFailed;
  } else if (!LoadCatalogues(contentDir, true)) {
    rc = glimra::cli::kFailed;
  } else {
    // Swaps the store popup for a printed line, since there is no screen here. It must be in place
    // before GiveRankUpRewards runs.
    ProgressionServices::Edit([](ProgressionServices& s) {
      s.showStorePurchasePopup = [](const std::string& title, const Reward&) {
        std::cout << "popup " << title << "\n";
      };
    });
    // Worked out before the grant, and it is this list that gets printed. The calls take tier
    // first and then season, the reverse of the command line; both are int32_t, so the compiler
    // would not notice a swap.
    const Reward granted = VersusRewards::RankUpRewardsToGive(tier, season);
    VersusRewards::GiveRankUpRewards(tier, season);
    std::cout << "granted " << (granted.itemRewards.empty() ? "none" : SortedItems(granted)) << "\n";
  }
  engine::Engine::StepFrames(4);  // the deferred wallet save lands
  // With the default stream syncing, std::cout writes through stdout, so this pushes out the
  // printed lines before the engine goes down.
  std::fflush(stdout);
  engine::Engine::Shutdown();
  return rc;
}

// Reads the tables only: no data folder is opened or locked. Having no further reward is a normal
// answer, printed as "none" with the success code.
int Next(const std::string& contentDir, int32_t season, int32_t tier) {
  if (!LoadCatalogues(contentDir, true)) return glimra::cli::kFailed;
  const Reward next = VersusRewards::GetNextRankUpReward(tier, season);
  std::cout << (next.itemRewards.empty() ? "none" : SortedItems(next)) << "\n";
  return glimra::cli::kDone;
}

// GetRandomName is given no folder, so the content path has to be set before the call. An empty
// name counts as failure and prints nothing here.
int BotName(const std::string& contentDir, int32_t seed) {
  engine::Application::SetContentPath(fs::absolute(contentDir).string());
  const std::string name = VersusBotNames::GetRandomName(true, seed);
  if (name.empty()) return glimra::cli::kFailed;
  std::cout << name << "\n";
  return glimra::cli::kDone;
}

// The whole text is built before the target is opened, so an unreadable or rejected source leaves
// the existing list untouched.
int BotNames(const std::string& contentDir, bool check) {
  const fs::path source = fs::path(contentDir) / "Versus" / "src" / "names.json";
  const fs::path target = fs::path(contentDir) / VersusBotNames::namesFile;
  const auto json = ReadText(source);
  if (!json) {
    std::cerr << "glimra-duels: " << source.string() << " cannot be read\n";
    return glimra::cli::kFailed;
  }
  auto names = duels::MakeBotNames(*json);
  if (!names) {
    std::cerr << "glimra-duels: " << source.string() << ": " << names.error() << "\n";
    return glimra::cli::kFailed;
  }
  const std::string text = duels::BotNamesText(*names);
  if (check) {
    // A target that cannot be opened reads as nullopt, which never equals a string, so a missing
    // list is reported as differing.
    if (ReadText(target) == text) return glimra::cli::kDone;
    std::cerr << "glimra-duels: " << target.string() << " differs from what " << source.string() << " makes\n";
    return glimra::cli::kFailed;
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushing pushes the buffered text out before the test, so a failed open and a failed write
  // both end up here.
  if (!out.flush()) {
    std::cerr << "glimra-duels: " << target.string() << " cannot be written\n";
    return glimra::cli::kFailed;
  }
  std::cout << "wrote " << names->size() << " names\n";
  return glimra::cli::kDone;
}

}  // namespace

// CLI11 runs the chosen subcommand's callback during parsing, so the work is already done when the
// parse line is passed and rc holds its result. The callbacks capture these locals by reference,
// so the variables must be declared in this scope, ahead of the parse.
int main(int argc, char** argv) {
  CLI::App app{"The duel catalogues: tiers, rank-up rewards and bot names"};
  app.require_subcommand(1);
  std::string contentDir = "data";
  int rc = glimra::cli::kDone;
  app.add_option("--content-dir", contentDir, "the content folder (the game's data/)");

  CLI::App* ranks = app.add_subcommand("ranks", "the duel tiers");
  // Lets the parent's option follow the subcommand name, as in "ranks --content-dir DIR".
  ranks->fallthrough();
  ranks->callback([&] { rc = Ranks(contentDir); });

  std::string dir;
  // rankup and next share season and tier, which works because exactly one subcommand is accepted
  // per run.
  int32_t season = 0, tier = 0, seed = 0;
  CLI::App* rankup = app.add_subcommand("rankup", "grants a data folder the rank-up rewards of a tier");
  rankup->add_option("DIR", dir, "the data folder")->required();
  rankup->add_option("SEASON", season, "the duel season")->required();
  rankup->add_option("TIER", tier, "the tier reached")->required();
  rankup->fallthrough();
  rankup->callback([&] { rc = RankUp(contentDir, dir, season, tier); });

  CLI::App* next = app.add_subcommand("next", "the next rank-up reward from a tier");
  next->add_option("SEASON", season, "the duel season")->required();
  next->add_option("TIER", tier, "the current tier")->required();
  next->fallthrough();
  next->callback([&] { rc = Next(contentDir, season, tier); });

  CLI::App* botname = app.add_subcommand("botname", "the bot name of a seed");
  botname->add_option("SEED", seed, "the seed")->required();
  botname->fallthrough();
  botname->callback([&] { rc = BotName(contentDir, seed); });

  bool check = false;
  CLI::App* botnames = app.add_subcommand("botnames", "writes the bot-name list from its source");
  botnames->add_flag("--check", check, "compare instead of writing");
  botnames->fallthrough();
  botnames->callback([&] { rc = BotNames(contentDir, check); });

  GLIMRA_CLI_PARSE(app, argc, argv);
  return rc;
}
