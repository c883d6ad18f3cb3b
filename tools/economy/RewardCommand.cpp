// `glimra-economy reward`: a reward's text form. A placeholder.
#include <CLI/CLI.hpp>

#include <iostream>

#include "Commands.h"

namespace economy {

void AddRewardCommand(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand("reward", "a reward's text form (not built yet)");
  command->allow_extras();
  command->callback([&context] {
    std::cerr << "glimra-economy reward: not built yet\n";
    context.exitCode = 2;
  });
}

}  // namespace economy
