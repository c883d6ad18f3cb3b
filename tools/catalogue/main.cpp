// glimra-catalogue: lists and checks the catalogues of the shipped content.
//
//   glimra-catalogue [--content-dir DIR] --check        table invariants; exit 1 naming each fault
//   glimra-catalogue [--content-dir DIR] parts [--tier N] | decals | costs | colours | gear |
//                                        trails | frames | prices
//   glimra-catalogue [--content-dir DIR] mods | open-chest KIND --zone Z --seed S [--runs N]
#include <CLI/CLI.hpp>

#include <iostream>

#include "foundation/util/CliExit.h"

#include "GarageCommands.h"
#include "ModsCommands.h"

int main(int argc, char** argv) {
  CLI::App app{"Lists and checks the catalogues of the shipped content"};
  app.require_subcommand(0, 1);
  std::string contentDir = "data";
  int exitCode = 0;
  app.add_option("--content-dir", contentDir, "the content folder (the game's data/)");
  catalogue::AddGarageCommands(app, contentDir, exitCode);
  AddModsCommands(app, contentDir);
  GLIMRA_CLI_PARSE(app, argc, argv);
  if (app.get_subcommands().empty() && app.count("--check") == 0) {
    std::cerr << app.help();
    return glimra::cli::kUsage;
  }
  return exitCode;
}
