// glimra-challenges: the career's track challenges from their sources.
//   generate DIR [--check]  writes DIR/CareerChallenges.json and "Career challenges Rewards.csv"
//                           beside DIR from DIR/src/challenges/zone<N>.json; --check writes nothing
//                           and exits 1 when a file differs or the content has a problem.
//   list DIR                one line per challenge: ID<TAB>KIND<TAB>TERM.
// Level sources are read from DIR/../Levels/src and DIR/src/server; the terms from
// DIR/../Localization/en.json.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "ChallengeContent.h"
#include "progression/challenges/CareerChallenges.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so --check reports a missing output as
// differing. Binary mode keeps line ends as they are for that comparison.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes beside the target and then renames over it, so a failed write leaves the old file in
// place. The inner scope closes the stream before the rename, which some platforms refuse while
// the file is open.
void WriteText(const fs::path& path, const std::string& text) {
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glimra-challenges: the career's track challenges from their sources"};
  app.require_subcommand(1);
  std::string dir;
  bool check = false;
  auto* generate = app.add_subcommand("generate", "write the challenge set and its rewards table");
  generate->add_option("dir", dir, "the career folder (data/Career)")->required();
  generate->add_flag("--check", check, "compare instead of writing, and check the content");
  auto* list = app.add_subcommand("list", "print ID<TAB>KIND<TAB>TERM per challenge");
  list->add_option("dir", dir, "the career folder (data/Career)")->required();
  CLI11_PARSE(app, argc, argv);

  try {
    const fs::path career(dir);
    // For data/Career this is data; a bare Career has an empty parent, and the current folder
    // takes its place.
    const fs::path data = career.parent_path().empty() ? fs::path(".") : career.parent_path();
    const fs::path assetFile = career / "CareerChallenges.json";
    const fs::path rewardsFile = data / "Career challenges Rewards.csv";
    // This branch does not touch the sources, so it shows the state of the last generate; empty
    // slots are skipped.
    if (*list) {
      // What the game reads: the generated asset.
      const auto set = CareerChallenges::Load(assetFile.string());
      if (!set) {
        std::cerr << set.error() << "\n";
        return 1;
      }
      for (size_t z = 0; z < set->zoneChallenges.size(); ++z) {
        const auto& tracks = set->zoneChallenges[z].trackChallenges;
        for (size_t t = 0; t < tracks.size(); ++t)
          for (size_t k = 0; k < CareerChallenges::slotsPerTrack; ++k)
            if (const auto& b = tracks[t].trackChallengeBlueprints[k])
              std::cout << CareerChallenges::GetTrackChallengeId(static_cast<int>(z) + 1, static_cast<int>(t) + 1,
                                                                 static_cast<int>(k) + 1)
                        << "\t" << b->kind() << "\t" << b->descriptionLocalizationKey << "\n";
      }
      return 0;
    }
    // Levels/src is searched before src/server, so it wins when both hold a level of the same id.
    const auto g = challengecontent::Generate(career, {data / "Levels" / "src", career / "src" / "server"},
                                              data / "Localization" / "en.json");
    for (const std::string& p : g.problems) std::cerr << p << "\n";
    if (check) {
      // Problems alone make the check fail, even when both files match. The loop goes on after a
      // first difference so that both files get named.
      int status = g.problems.empty() ? 0 : 1;
      for (const auto& [file, text] : {std::pair{assetFile, g.asset}, std::pair{rewardsFile, g.rewardsCsv}})
        if (ReadText(file) != text) {
          std::cerr << file.string() << " differs from what its sources give: run glimra-challenges generate " << dir
                    << "\n";
          status = 1;
        }
      return status;
    }
    // Nothing is written while a problem stands, so the files of the last good run stay.
    if (!g.problems.empty()) return 1;
    WriteText(assetFile, g.asset);
    WriteText(rewardsFile, g.rewardsCsv);
    return 0;
  } catch (const std::exception& e) {
    // Unreadable sources, unknown levels and failed writes arrive here as exceptions; content
    // problems do not, as they are only listed.
    std::cerr << "glimra-challenges: " << e.what() << "\n";
    return 1;
  }
}
