// `glimra-economy buffs DIR buy 50|100 H` and `buffs DIR show`: the timed experience boosts of a
// data folder. A purchase puts H boost items into the wallet as the store does and converts
// them at once (the server time is --now, else the device clock); show prints each boost as
// "boost50 START END on|off" (UTC, on while in force now) and the current multiplier.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Commands.h"
#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "progression/economy/PlayerBuffs.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace economy {

namespace fs = std::filesystem;

bool Pump(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames && !done(); ++i) engine::Engine::StepFrame();
  return done();
}

// Every section file as start-up reads it, then the wallet.
bool LoadSections() {
  const engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
  int remaining = static_cast<int>(PlayerData().allUserData().size());
  for (auto* s : PlayerData().allUserData()) s->LoadLocal(host).Done([&] { --remaining; });
  if (!Pump([&] { return remaining == 0; })) return false;
  for (auto* s : PlayerData().allUserData()) s->FinishLoading();
  PlayerData().didLoadAll = true;
  bool loaded = false;
  Wallet::Load().Done([&] { loaded = true; });
  return Pump([&] { return loaded; });
}

void OpenDataFolder(const std::string& dir) {
  engine::Application::SetPersistentDataPath(fs::absolute(dir).string());
  engine::Application::SetTemporaryCachePath((fs::absolute(dir) / ".cache").string());
  engine::Application::SetBackendUrl("");
  engine::Preferences::Reload();
  GamePaths::RefreshFixed();
  glimra::app::WireServices();
}

namespace {

using ZarnothUtils::DateTime;

std::string Utc(const DateTime& time) { return time.ToString("yyyy-MM-ddTHH:mm:ss") + "Z"; }

void Show() {
  const auto& info = PlayerData().playerBuffsInfo.data;
  const bool on50 = PlayerBuffs::HasBattlePassXpBuff50();
  const bool on100 = PlayerBuffs::HasBattlePassXpBuff100();
  std::cout << "boost50 " << Utc(info.battlePassXpBoost50StartDate) << " " << Utc(info.battlePassXpBoost50EndDate)
            << (on50 ? " on" : " off") << "\n";
  std::cout << "boost100 " << Utc(info.battlePassXpBoost100StartDate) << " " << Utc(info.battlePassXpBoost100EndDate)
            << (on100 ? " on" : " off") << "\n";
  std::cout << "multiplier " << fmt::format("{}", PlayerBuffs::GetBattlePassXpMultiplier()) << "\n";
}

int Run(const std::string& dir, const std::vector<std::string>& args, const Context& context) {
  const bool buy = args.size() == 3 && args[0] == "buy" && (args[1] == "50" || args[1] == "100");
  const bool show = args.size() == 1 && args[0] == "show";
  int64_t hours = 0;
  if (buy) {
    try {
      size_t used = 0;
      hours = std::stoll(args[2], &used);
      if (used != args[2].size() || hours < 1 || hours > 24 * 365) hours = 0;
    } catch (const std::exception&) {
      hours = 0;
    }
  }
  if ((!buy || hours == 0) && !show) {
    std::cerr << "glimra-economy buffs: DIR buy 50|100 HOURS (1 to 8760), or DIR show\n";
    return 2;
  }
  if (auto problem = show ? glimra::app::CheckExistingDataFolder(dir) : glimra::app::CheckDataFolder(dir)) {
    std::cerr << "glimra-economy: " << *problem << "\n";
    return 1;
  }
  if (auto problem = show ? std::nullopt : glimra::app::LockDataFolder(dir, glimra::app::kToolLockWaitSeconds)) {
    std::cerr << "glimra-economy: " << *problem << "\n";
    return 2;
  }
  OpenDataFolder(dir);
  int rc = 0;
  if (!LoadSections()) {
    std::cerr << "glimra-economy: the data folder's sections did not load\n";
    rc = 1;
  } else {
    // The tool has no backend: the given time, or the device's, is the server's.
    ZarnothUtils::TimeUtil::UpdateServerTime(context.Now());
    if (buy) {
      const char* item = args[1] == "50" ? PlayerBuffs::xpBoost50ItemId : PlayerBuffs::xpBoost100ItemId;
      PlayerData().wallet().AddBoughtItems(item, hours);
      PlayerBuffs::UpdateXpBoosts();
    }
    Show();
  }
  engine::Engine::StepFrames(4);  // the deferred wallet save lands
  std::fflush(stdout);
  engine::Engine::Shutdown();
  return rc;
}

}  // namespace

void AddBuffsCommand(CLI::App& app, Context& context) {
  struct Arguments {
    std::string dir;
    std::vector<std::string> args;
  };
  auto given = std::make_shared<Arguments>();
  CLI::App* command = app.add_subcommand("buffs", "the timed experience boosts of a data folder");
  command->add_option("DIR", given->dir, "the data folder")->required();
  command->add_option("ARGS", given->args, "buy 50|100 HOURS, or show")->required();
  command->fallthrough();
  command->callback([&context, given] { context.exitCode = Run(given->dir, given->args, context); });
}

}  // namespace economy
