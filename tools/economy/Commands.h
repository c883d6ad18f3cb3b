#pragma once
// The subcommands of glimra-economy. Each lives in a file of its own and adds itself to the
// program through one row of CommandTable() (Commands.cpp).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/time/DateTime.h"

namespace CLI {
class App;
}

namespace economy {

// What the options before the subcommand set; read when a command runs (after parsing).
struct Context {
  std::string contentDir = "data";
  // --now: the server time the command runs at; none: the device clock.
  std::optional<ZarnothUtils::DateTime> now;
  // The program's exit code; a command sets it (0 done, 1 failed, 2 usage).
  int exitCode = 0;

  ZarnothUtils::DateTime Now() const { return now ? *now : ZarnothUtils::DateTime::UtcNow(); }
};

// Adds one subcommand to the program; its callback runs the command with the context.
using AddCommand = void (*)(CLI::App& app, Context& context);

struct CommandRow {
  const char* name;
  AddCommand add;
};

// Every subcommand, in the order --help lists them.
const std::vector<CommandRow>& CommandTable();

void AddRewardCommand(CLI::App& app, Context& context);
void AddKeyCommand(CLI::App& app, Context& context);
void AddProductCommand(CLI::App& app, Context& context);
void AddRewardsCommand(CLI::App& app, Context& context);
void AddBuffsCommand(CLI::App& app, Context& context);
void AddStoreCommand(CLI::App& app, Context& context);
void AddBattlePassCommand(CLI::App& app, Context& context);
// The store's clock and current offers (StoreOffersCommand.cpp), under `store`.
void AddStoreOfferCommands(CLI::App& store, Context& context);

// A data folder as the game opens it: its paths, no backend, the services wired (BuffsCommand.cpp).
void OpenDataFolder(const std::string& dir);
// Every section file as start-up reads it, then the wallet; false when they do not load.
bool LoadSections();
// Frames until done (at most maxFrames); whether it is.
bool Pump(const std::function<bool()>& done, int maxFrames = 600);

// Shared by the store commands (StoreCommand.cpp).
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path);
// The general reward tables of a content folder into the reward manager, as start-up reads them.
void LoadRewardTables(const std::string& dir, std::vector<std::string>& problems);

}  // namespace economy
