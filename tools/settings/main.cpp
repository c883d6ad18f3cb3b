// glimra-settings: the remotely configured settings.
//
//   glimra-settings generate DIR [--out FILE] [--check]   writes the compiled table from DIR
//       (data/Remote) to FILE (default DIR/../../src/foundation/remote/RemoteSettingsTable.inc);
//       --check compares instead: exit 1 when FILE differs
//   glimra-settings defaults                              "group<TAB>key<TAB>text" per key of the
//       compiled registry, in registration order
//   glimra-settings read --data-dir D KEY...              initialises the settings, fetches once
//       (D/remote-config.json) and prints each key's value as read, one a line
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Generate.h"
#include "core/Application.h"
#include "foundation/remote/GameABTests.h"

namespace {

namespace fs = std::filesystem;

// The whole text is generated before the output is opened for writing, so a fault in the tables
// leaves an existing file as it was.
int Generate(const std::string& dir, std::string out, bool check) {
  // The default is relative to the table folder, two levels up: data/Remote leads to src beside
  // data.
  if (out.empty())
    out = (fs::path(dir) / ".." / ".." / "src" / "foundation" / "remote" / "RemoteSettingsTable.inc").string();
  std::string text;
  try {
    text = glimra::settings::GenerateTable(dir);
  } catch (const std::exception& e) {
    std::cerr << "glimra-settings: " << e.what() << "\n";
    return glimra::cli::kFailed;
  }
  if (check) {
    std::ifstream in(out, std::ios::binary);
    std::stringstream current;
    current << in.rdbuf();
    // The stream is in a failed state here if the file could not be opened, so a missing table
    // counts as different. Both sides are compared byte for byte, line endings included.
    if (!in || current.str() != text) {
      std::cerr << "glimra-settings: " << out << " is not the table generated from " << dir << "\n";
      return glimra::cli::kFailed;
    }
    return glimra::cli::kDone;
  }
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing flushes the buffer, so the state is tested only afterwards. A full disk may show up no
  // earlier than here.
  file.close();
  if (!file) {
    std::cerr << "glimra-settings: cannot write " << out << "\n";
    return glimra::cli::kFailed;
  }
  return glimra::cli::kDone;
}

// A key without a group gets an empty first column, which keeps three columns in each line.
int Defaults() {
  for (const auto& [key, text] : GameABTests::defaultValues())
    std::cout << GameABTests::GroupOf(key).value_or("") << "\t" << key << "\t" << text << "\n";
  return glimra::cli::kDone;
}

// Every key is checked before anything is initialised, so one unknown key ends the call with the
// usage code and no values printed.
int Read(const std::string& dataDir, const std::vector<std::string>& keys) {
  for (const auto& key : keys)
    if (!GameABTests::GroupOf(key)) {
      std::cerr << "glimra-settings: unknown key " << key << "\n";
      return glimra::cli::kUsage;
    }
  // Set before the two calls below, as neither of them is given the folder.
  engine::Application::SetPersistentDataPath(fs::absolute(dataDir).string());
  if (!GameABTests::InitializeRemoteConfig()) return glimra::cli::kFailed;
  GameABTests::FetchRemoteConfigNow();
  // Values come out in the order the keys were asked for, with an empty line for a key that has no
  // value, so line n belongs to key n.
  for (const auto& key : keys) std::cout << GameABTests::ValueText(key).value_or("") << "\n";
  return glimra::cli::kDone;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glimra-settings: the remotely configured settings"};
  // Exactly one subcommand is required, which is why the fall-through at the end of main can only
  // mean "defaults".
  app.require_subcommand(1);

  std::string dir, out;
  bool check = false;
  CLI::App* generate = app.add_subcommand("generate", "write (or --check) the compiled table from data/Remote");
  generate->add_option("dir", dir, "the folder of RemoteSettings.csv")->required();
  generate->add_option("--out", out, "the table to write");
  generate->add_flag("--check", check, "compare instead of writing");

  app.add_subcommand("defaults", "print every key of the compiled registry with its group and text");

  std::string dataDir;
  std::vector<std::string> keys;
  CLI::App* read = app.add_subcommand("read", "initialise, fetch once and print each key's value");
  read->add_option("--data-dir", dataDir, "the data folder holding remote-config.json")->required();
  read->add_option("keys", keys, "the keys to read")->required();

  GLIMRA_CLI_PARSE(app, argc, argv);
  if (generate->parsed()) return Generate(dir, out, check);
  if (read->parsed()) return Read(dataDir, keys);
  return Defaults();
}
