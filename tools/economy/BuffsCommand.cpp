// `glimra-economy buffs`: experience boosts. A placeholder until its owner fills it in.
#include <CLI/CLI.hpp>

#include <iostream>

#include "Commands.h"

namespace economy {

void AddBuffsCommand(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand("buffs", "experience boosts (not built yet)");
  command->allow_extras();
  command->callback([&context] {
    std::cerr << "glimra-economy buffs: not built yet\n";
    context.exitCode = 2;
  });
}

}  // namespace economy
