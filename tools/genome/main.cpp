// glimra-genome: writes the network rider's genome file. `--placeholder` writes the hand-set
// genome (PlaceholderGenome.h) that ships as data/AI/NeuralGenome.json. The evolutionary
// search (`--seed S --generations N`, racing network riders headless on the built-in levels)
// needs the race participant and is refused until it lands.
#include <filesystem>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include "PlaceholderGenome.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes the network rider's genome"};
  std::string out;
  bool placeholder = false;
  unsigned seed = 0;
  int generations = 0;
  app.add_flag("--placeholder", placeholder, "write the hand-set placeholder genome");
  app.add_option("--out", out, "the genome file to write (default: standard output)");
  auto* seedOption = app.add_option("--seed", seed, "seed of the evolutionary search");
  auto* generationsOption = app.add_option("--generations", generations, "generations of the evolutionary search")->check(CLI::Range(1, 100000));
  CLI11_PARSE(app, argc, argv);

  if (!placeholder) {
    if (seedOption->count() || generationsOption->count())
      std::cerr << "glimra-genome: the evolutionary search needs the race participant and is not built yet; use --placeholder\n";
    else
      std::cerr << "glimra-genome: nothing to do; see --help\n";
    return 2;
  }
  const std::string text = genome::PlaceholderGenome().ToJsonText();
  if (out.empty()) {
    std::cout << text;
    return 0;
  }
  // Written next to the target and renamed over it, so a failed write leaves the old file.
  const std::filesystem::path target(out), temp = target.string() + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
      std::cerr << "glimra-genome: cannot write " << temp.string() << "\n";
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::cerr << "glimra-genome: cannot replace " << target.string() << ": " << ec.message() << "\n";
    std::filesystem::remove(temp, ec);
    return 1;
  }
  return 0;
}
