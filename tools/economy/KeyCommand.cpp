// `glimra-economy key`: a pro-pass key's benefits. A placeholder.
#include <CLI/CLI.hpp>

#include <iostream>

#include "Commands.h"

namespace economy {

void AddKeyCommand(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand("key", "a pro-pass key's benefits (not built yet)");
  command->allow_extras();
  command->callback([&context] {
    std::cerr << "glimra-economy key: not built yet\n";
    context.exitCode = 2;
  });
}

}  // namespace economy
