// `glimra-economy product K`: a store product key's full id and short key (the remote
// variant and overrides at their compiled defaults).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string_view>

#include "Commands.h"
#include "progression/economy/PurchaseKeys.h"
#include "progression/economy/Purchases.h"

namespace economy {

namespace {

// Dot-separated names of letters, digits, '_' and '-', as the store's ids are.
bool IsProductKey(std::string_view key) {
  size_t start = 0;
  while (start <= key.size()) {
    const size_t end = std::min(key.find('.', start), key.size());
    const std::string_view part = key.substr(start, end - start);
    if (part.empty()) return false;
    for (const char c : part)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

void AddProductCommand(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand("product", "a product key's full and short forms");
  static std::string key;
  command->add_option("K", key, "a product key in any form, such as medal.0")->required();
  command->callback([&context] {
    if (!IsProductKey(key)) {
      std::cerr << "not a product key: \"" << key << "\" (dot-separated names of letters, digits, '_' and '-')\n";
      context.exitCode = 1;
      return;
    }
    std::cout << "full " << Purchases::FullProductKey(key) << "\n";
    std::cout << "short " << Purchases::ShortProductKey(key) << "\n";
  });
}

}  // namespace economy
