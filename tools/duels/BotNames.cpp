/*
 * Builds the bot-name list from a JSON source and writes it out as text. MakeBotNames parses the
 * source, joins the parts, and accepts its result only after passing it through BotNamesText to
 * the game's own parser. Exceptions on that path come back as a Failure.
 */
#include "BotNames.h"

#include <set>

#include <nlohmann/json.hpp>

#include "progression/duels/VersusBotNames.h"

namespace duels {

engine::Result<std::vector<std::string>> MakeBotNames(const std::string& sourceJson) {
  try {
    const auto source = nlohmann::json::parse(sourceJson);
    const auto count = source.at("count").get<size_t>();
    const auto prefixes = source.at("prefixes").get<std::vector<std::string>>();
    const auto suffixes = source.at("suffixes").get<std::vector<std::string>>();
    std::vector<std::string> names;
    std::set<std::string> made;
    for (const std::string& suffix : suffixes) {
      for (const std::string& prefix : prefixes) {
        // This leaves the inner loop only; each later suffix then stops at its first prefix, so
        // the list cannot pass count.
        if (names.size() == count) break;
        const std::string name = prefix + suffix;
        // Lengths are in bytes, and insert runs only for a name of 3 to 15 bytes.
        if (name.size() < 3 || name.size() > 15 || !made.insert(name).second) continue;
        names.push_back(name);
      }
    }
    if (names.size() != count)
      return engine::Failure{"the source makes " + std::to_string(names.size()) + " names, not " +
                             std::to_string(count)};
    // The game's own reader must take the list.
    (void)VersusBotNames::ParseNames(BotNamesText(names));
    return names;
  } catch (const std::exception& e) {
    return engine::Failure{e.what()};
  }
}

std::string BotNamesText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  return text;
}

}  // namespace duels
