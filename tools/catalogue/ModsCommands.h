#pragma once
// The mods commands of glimra-catalogue:
//   mods                                         the mods, level rows and chest kinds as parsed
//   open-chest KIND --zone Z --seed S [--runs N] chests drawn with zones 1..Z unlocked, the
//                                                generator seeded once; one line per chest:
//                                                "coins=C Mod:cards ..."
#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

// `contentDir` is read when a command runs (after parsing).
void AddModsCommands(CLI::App& app, const std::string& contentDir);

// Reads both mods tables from the folder into the catalogue; false with a message on `err`.
bool LoadModsCatalogue(const std::string& contentDir, std::ostream& err);
