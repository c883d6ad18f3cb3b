// `glimra-economy product`: a product key's forms. A placeholder.
#include <CLI/CLI.hpp>

#include <iostream>

#include "Commands.h"

namespace economy {

void AddProductCommand(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand("product", "a product key's forms (not built yet)");
  command->allow_extras();
  command->callback([&context] {
    std::cerr << "glimra-economy product: not built yet\n";
    context.exitCode = 2;
  });
}

}  // namespace economy
