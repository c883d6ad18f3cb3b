// glimra-economy: the store economy's rules from the command line.
//
//   glimra-economy [--content-dir DIR] [--now T] reward TEXT   a reward's text form and printed forms
//   glimra-economy key K                                      a pro-pass key's benefits
//   glimra-economy product K                                  a product key's full and short forms
//   glimra-economy rewards --check                            the reward tables' invariants
//   glimra-economy buffs D buy 50|100 H | show                experience boosts of a data folder
//   glimra-economy store check                                the store catalogue's invariants
//   glimra-economy store week T... | windows NAME             the store's twelve-week clock
//   glimra-economy store offers --facts F | --data-dir D      the offers a player may have now
//   glimra-economy store update D                             a data folder's current offers, updated
//   glimra-economy battlepass D show|claim U|unlock U|claim-all   a data folder's battle pass tiers
//
// T is a UTC time in ISO 8601 form, such as 2024-05-01T12:00:00Z.
#include <CLI/CLI.hpp>

#include <iostream>

#include "foundation/util/CliExit.h"

#include "Commands.h"

int main(int argc, char** argv) {
  CLI::App app{"The store economy's rules: rewards, product keys, reward tables and boosts"};
  app.require_subcommand(1);
  economy::Context context;
  std::string now;
  app.add_option("--content-dir", context.contentDir, "the content folder (the game's data/)");
  app.add_option("--now", now, "the server time, ISO 8601 UTC (default: the device clock)")
      ->check([](const std::string& text) {
        return ZarnothUtils::DateTime::TryParseRoundTrip(text) ? std::string() : "not an ISO 8601 time: " + text;
      });
  for (const economy::CommandRow& row : economy::CommandTable()) row.add(app, context);
  app.parse_complete_callback([&] {
    if (!now.empty()) context.now = ZarnothUtils::DateTime::ParseRoundTrip(now).ToUniversalTime();
  });
  GLIMRA_CLI_PARSE(app, argc, argv);
  return context.exitCode;
}
