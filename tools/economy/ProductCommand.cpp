// `glimra-economy product K`: a store product key's full id and short key (the remote
// variant and overrides at their compiled defaults).
#include <CLI/CLI.hpp>

#include <iostream>

#include "Commands.h"
#include "progression/economy/PurchaseKeys.h"
#include "progression/economy/Purchases.h"

namespace economy {

void AddProductCommand(CLI::App& app, Context&) {
  CLI::App* command = app.add_subcommand("product", "a product key's full and short forms");
  static std::string key;
  command->add_option("K", key, "a product key in any form, such as medal.0")->required();
  command->callback([] {
    std::cout << "full " << Purchases::FullProductKey(key) << "\n";
    std::cout << "short " << Purchases::ShortProductKey(key) << "\n";
  });
}

}  // namespace economy
