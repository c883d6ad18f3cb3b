// `glimra-economy store`: the store catalogue. A placeholder until its owner fills it in.
#include <CLI/CLI.hpp>

#include <iostream>

#include "Commands.h"

namespace economy {

void AddStoreCommand(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand("store", "the store catalogue (not built yet)");
  command->allow_extras();
  command->callback([&context] {
    std::cerr << "glimra-economy store: not built yet\n";
    context.exitCode = 2;
  });
}

}  // namespace economy
