// `glimra-economy rewards`: the reward tables. A placeholder until its owner fills it in.
#include <CLI/CLI.hpp>

#include <iostream>

#include "Commands.h"

namespace economy {

void AddRewardsCommand(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand("rewards", "the reward tables (not built yet)");
  command->allow_extras();
  command->callback([&context] {
    std::cerr << "glimra-economy rewards: not built yet\n";
    context.exitCode = 2;
  });
}

}  // namespace economy
