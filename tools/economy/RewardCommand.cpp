// `glimra-economy reward TEXT`: a reward's text form read and written back, with its printed
// forms. A text that does not read, or whose reading logs an error, prints "format error: ..."
// and exits 1.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

#include "Commands.h"
#include "core/Log.h"
#include "userdata/Reward.h"

namespace economy {

void AddRewardCommand(CLI::App& app, Context& context) {
  CLI::App* command = app.add_subcommand("reward", "a reward's text form read, written back and printed");
  static std::string text;
  command->add_option("TEXT", text, "the text form, such as soft=500&nitro=3&helmet_a")->required();
  command->callback([&context] {
    // What the game's reader only logs and skips (a value without a key) refuses the text here.
    engine::LogCapture log(true);
    const engine::Result<Reward> reward = Reward::Parse(text);
    const auto logged = std::find_if(log.lines().begin(), log.lines().end(),
                                     [](const auto& line) { return line.level == engine::LogLevel::Error; });
    if (!reward || logged != log.lines().end()) {
      std::cerr << (reward ? "format error: " + logged->text : reward.error()) << "\n";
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
