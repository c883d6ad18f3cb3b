// glimra-soundgen: synthesises the game's sounds from readable recipes:
//
//   glimra-soundgen SOURCE_DIR OUT_DIR      render every recipe of SOURCE_DIR into OUT_DIR
//   glimra-soundgen --check DIR             every name the game plays is listed and decodes
//
// SOURCE_DIR holds one JSON file per family of sounds (see data/Audio/README.md for the recipe
// nodes) and playlists.json. The output is 16-bit mono WAV at 22050 Hz and OUT_DIR/sounds.json,
// the list the audio engine reads. A recipe fault names its file and sound and writes nothing.
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"

#include <iostream>

#include "Synth.h"

int main(int argc, char** argv) {
  CLI::App app{"glimra-soundgen: the game's sounds from their recipes"};
  std::string check;
  std::vector<std::string> dirs;
  app.add_option("--check", check, "check the sound folder DIR and its sounds.json");
  app.add_option("dirs", dirs, "SOURCE_DIR OUT_DIR")->expected(0, 2);
  GLIMRA_CLI_PARSE(app, argc, argv);

  if (!check.empty()) {
    std::vector<std::string> problems;
    bool ok = soundgen::Check(check, problems);
    for (const std::string& p : problems) std::cerr << check << ": " << p << "\n";
    if (ok) std::cout << check << ": every sound, clip and playlist is there and decodes\n";
    return ok ? 0 : 1;
  }
  if (dirs.size() != 2) {
    std::cerr << "usage: glimra-soundgen SOURCE_DIR OUT_DIR, or glimra-soundgen --check DIR\n";
    return 2;
  }
  try {
    soundgen::Library lib = soundgen::Build(dirs[0]);
    std::string error;
    if (!soundgen::Write(lib, dirs[1], error)) {
      std::cerr << "glimra-soundgen: " << error << "\n";
      return 1;
    }
    std::size_t bytes = 0;
    for (const auto& o : lib.outputs) bytes += 44 + o.samples.size() * 2;
    std::cout << "wrote " << lib.outputs.size() << " files, " << bytes / 1024 << " KiB, to " << dirs[1] << "\n";
  } catch (const soundgen::RecipeError& e) {
    std::cerr << "glimra-soundgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
