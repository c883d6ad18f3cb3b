// `glimra-economy battlepass DIR show|claim U|unlock U|claim-all`: a data folder's battle pass,
// with the season named by DIR's remote-config.json and its tiers from the content folder's
// BattlePassRewardManager.json (the server time is --now, else the device clock).
//   show       "tier C next N xp P/Q": the current and next tier, experience towards the next
//   claim U    every claimable tier up to U: "granted W" (W the bundle's text form, or "nothing")
//   unlock U   buys the tiers up to U with hard currency: "paid H", then "granted W"; exit 1 when
//              the wallet holds too little
//   claim-all  everything claimable: "popup TITLE" when the purchase-result popup opens, then
//              "granted W"
// A season the content does not hold, or none named, exits 1 with "battle pass not loaded".
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "app/StartupChecks.h"
#include "core/Engine.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "progression/ProgressionServices.h"
#include "progression/battlepass/BattlePassCSVLoader.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/battlepass/BattlePassRewardManager.h"
#include "progression/battlepass/BattlePassRewardTiers.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace economy {

namespace {

using Tiers = BattlePassRewardTiers;

std::string Text(const Reward& reward) { return reward.isEmpty() ? "nothing" : reward.ToWebString(); }

// The season as the harness loads it: the asset read, then the configured season built.
bool LoadSeason(const std::string& contentDir) {
  auto read = BattlePassRewardManager::ReadFile(std::filesystem::path(contentDir) / BattlePassRewardManager::fileName);
  if (!read) {
    std::cerr << "glimra-economy: " << read.error() << "\n";
    return false;
  }
  BattlePassCSVLoader::battlePassRewardManager() = std::make_shared<BattlePassRewardManager>(std::move(*read));
  if (BattlePassInfo::versionName().empty() || BattlePassCSVLoader::MissingPrizes()) return false;
  (void)BattlePassCSVLoader::Load(*Tessolt::PromiseFactory::GlobalHost());
  return BattlePassCSVLoader::IsLoaded();
}

std::optional<int32_t> TierArgument(const std::string& text) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (used != text.size() || v < 0 || v > BattlePassRewardManager::maxTierNumber) return std::nullopt;
    return static_cast<int32_t>(v);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

int Act(const std::vector<std::string>& args) {
  const std::string& verb = args[0];
  if (verb == "show") {
    const int32_t next = Tiers::GetNextTier();
    const auto [progress, need] = Tiers::GetCurrentAndNeededXpForTier(next);
    std::cout << "tier " << Tiers::GetCurrentTier() << " next " << next << " xp " << progress << "/" << need << "\n";
    return 0;
  }
  if (verb == "claim-all") {
    ProgressionServices::Edit([](ProgressionServices& s) {
      s.showStorePurchasePopup = [](const std::string& title, const Reward&) {
        std::cout << "popup " << title << "\n";
      };
    });
    const Reward all = Tiers::ClaimAllRewardsThatCanBeClaimed();
    std::cout << "granted " << Text(all) << "\n";
    return 0;
  }
  const int32_t tier = *TierArgument(args[1]);
  if (verb == "claim") {
    std::cout << "granted " << Text(Tiers::ClaimTier(tier)) << "\n";
    return 0;
  }
  const int64_t cost = Tiers::GetTierUnlockGoldCost(tier);
  const auto given = Tiers::UnlockTierWithGold(tier);
  if (!given) {
    std::cerr << "glimra-economy: tier " << tier << " costs " << cost << " hard, the wallet holds "
              << PlayerData().wallet().hardAmount() << "\n";
    return 1;
  }
  std::cout << "paid " << cost << "\n";
  std::cout << "granted " << Text(*given) << "\n";
  return 0;
}

int Run(const std::string& dir, const std::vector<std::string>& args, const Context& context) {
  const bool single = args.size() == 1 && (args[0] == "show" || args[0] == "claim-all");
  const bool withTier = args.size() == 2 && (args[0] == "claim" || args[0] == "unlock") && TierArgument(args[1]);
  if (!single && !withTier) {
    std::cerr << "glimra-economy battlepass: DIR show | claim TIER | unlock TIER | claim-all (TIER 0 to "
              << BattlePassRewardManager::maxTierNumber << ")\n";
    return 2;
  }
  if (auto problem = glimra::app::CheckExistingDataFolder(dir)) {
    std::cerr << "glimra-economy: " << *problem << "\n";
    return 1;
  }
  if (auto problem =
          args[0] == "show" ? std::nullopt : glimra::app::LockDataFolder(dir, glimra::app::kToolLockWaitSeconds)) {
    std::cerr << "glimra-economy: " << *problem << "\n";
    return 2;
  }
  OpenDataFolder(dir);
  int rc = 0;
  if (!LoadSections()) {
    std::cerr << "glimra-economy: the data folder's sections did not load\n";
    rc = 1;
  } else {
    // The tool has no backend: the given time, or the device's, is the server's; the season's
    // settings are the folder's remote-config.json.
    ZarnothUtils::TimeUtil::UpdateServerTime(context.Now());
    GameABTests::ResetRemoteConfig();
    if (GameABTests::InitializeRemoteConfig()) GameABTests::FetchRemoteConfigNow();
    if (!LoadSeason(context.contentDir)) {
      std::cerr << "battle pass not loaded\n";
      rc = 1;
    } else {
      rc = Act(args);
    }
  }
  engine::Engine::StepFrames(4);  // the deferred wallet save lands
  std::fflush(stdout);
  engine::Engine::Shutdown();
  return rc;
}

}  // namespace

void AddBattlePassCommand(CLI::App& app, Context& context) {
  struct Arguments {
    std::string dir;
    std::vector<std::string> args;
  };
  auto given = std::make_shared<Arguments>();
  CLI::App* command = app.add_subcommand("battlepass", "the battle pass of a data folder: tiers and claims");
  command->add_option("DIR", given->dir, "the data folder")->required();
  command->add_option("ARGS", given->args, "show, claim TIER, unlock TIER or claim-all")->required();
  command->fallthrough();
  command->callback([&context, given] { context.exitCode = Run(given->dir, given->args, context); });
}

}  // namespace economy
