#pragma once
// The garage commands of glimra-catalogue: the flag --check and one subcommand per catalogue,
// reading the content folder given by main's --content-dir.
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace catalogue {

// `contentDir` and `exitCode` are read and set when a command runs (after parsing).
void AddGarageCommands(CLI::App& app, const std::string& contentDir, int& exitCode);

// The content faults of the catalogues read from the folder, one text each ("<file>: ...").
std::vector<std::string> CheckGarageContent(const std::string& contentDir);

}  // namespace catalogue
