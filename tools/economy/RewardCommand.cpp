// `glimra-economy reward TEXT`: a reward's text form read and written back, with its printed
// forms. A text that does not read prints "format error: ..." and exits 1.
#include <CLI/CLI.hpp>

#include <iostream>

#include "Commands.h"
#include "userdata/Reward.h"

namespace economy {

void AddRewardCommand(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand("reward", "a reward's text form read, written back and printed");
  static std::string text;
  command->add_option("TEXT", text, "the text form, such as soft=500&nitro=3&helmet_a")->required();
  command->callback([&context] {
    const engine::Result<Reward> reward = Reward::Parse(text);
    if (!reward) {
      std::cerr << reward.error() << "\n";
      context.exitCode = 1;
      return;
    }
    std::cout << "web " << reward->ToWebString() << "\n";
    std::cout << "string " << reward->ToString() << "\n";
    std::cout << "sprites " << reward->ToStringWithSprites(" ") << "\n";
    std::cout << "items " << reward->ToStringItems() << "\n";
    std::cout << "empty " << (reward->isEmpty() ? "yes" : "no") << "\n";
  });
}

}  // namespace economy
