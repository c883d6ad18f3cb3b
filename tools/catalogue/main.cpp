// glimra-catalogue: the garage catalogues as the game reads them from a content folder.
#include <CLI/CLI.hpp>

#include "ModsCommands.h"

int main(int argc, char** argv) {
    CLI::App app{"Prints the garage catalogues as parsed from the shipped tables"};
    std::string contentDir = "data";
    app.add_option("--content-dir", contentDir, "the shipped read-only data folder")->check(CLI::ExistingDirectory);
    app.require_subcommand(1);
    AddModsCommands(app, contentDir);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
