// glimra-sledsim: settles the sled on a built-in level (or flat packed snow) and steps it through
// the physics front end, one CSV line per fixed step, then "state-hash 0x..."; --check runs the
// ride checks of the designer data.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"
#include <fmt/format.h>

#include "SledSim.h"
#include "level/builder/Level.h"

// Exit status is 0 for a finished ride or passing checks, 1 when a ride check fails, and 2 for
// unusable input or an exception caught below. Objects are built in dependency order: content,
// levels, track, then the ride.
int main(int argc, char** argv) {
  CLI::App app{"Rides the sled model and prints its trace"};
  std::string levelId = "flat", input = "hold", attributes = "0,0,0,0,0", content = GLIMRA_SLEDSIM_DATA_DIR;
  double seconds = 10;
  bool rollCage = false, check = false;
  app.add_option("--level", levelId, "a built-in level id, or \"flat\"");
  app.add_option("--input", input, "an input script (time throttle brake leanX leanY per line) or \"hold\"");
  app.add_option("--seconds", seconds, "seconds to ride")->check(CLI::Range(0.0, 3600.0));
  app.add_option("--attributes", attributes, "speed,acceleration,traction,weight,handling (each about 0..1)");
  app.add_option("--content-dir", content, "the game's content folder");
  app.add_flag("--roll-cage", rollCage, "build and switch on the roll cage");
  app.add_flag("--check", check, "run the ride checks");
  GLIMRA_CLI_PARSE(app, argc, argv);

  try {
    const SledContent sled = SledContent::Load(std::filesystem::path(content) / "Player");
    sledsim::Levels levels(content);
    // The checks run before the attributes, input script and level are read, so those options have
    // no effect together with --check.
    if (check) return sledsim::RunChecks(levels, sled, std::cout) ? 0 : 1;

    BikePartAttributes a;
    {
      char c1, c2, c3, c4;
      std::istringstream in(attributes);
      // Each separator is read as a character and compared afterwards, so "1;0;0;0;0" parses as
      // numbers but is still refused. Fewer than five numbers fails the extraction itself.
      if (!(in >> a.speed >> c1 >> a.acceleration >> c2 >> a.traction >> c3 >> a.weight >> c4 >> a.handling) ||
          c1 != ',' || c2 != ',' || c3 != ',' || c4 != ',') {
        std::cerr << "--attributes: expected five numbers s,a,t,w,h\n";
        return 2;
      }
    }
    sledsim::InputScript script = sledsim::InputScript::Hold();
    if (input != "hold") {
      std::ifstream f(input);
      if (!f) {
        std::cerr << "--input: cannot read " << input << "\n";
        return 2;
      }
      std::stringstream text;
      text << f.rdbuf();
      script = sledsim::InputScript::Parse(text.str());
    }
    std::unique_ptr<SledTrack> track;
    float startX = 20;
    if (levelId == "flat") {
      track = std::make_unique<FlatSledTrack>(3000, TrackMaterialProportions::AllPacked());
    } else {
      std::string error;
      Level* level = levels.Build(levelId, error);
      if (!level) {
        std::cerr << "--level: " << error << "\n";
        return 2;
      }
      track = std::make_unique<LevelSledTrack>(*level);
      // The sled starts 4 units before the start line, so a line at 30 gives 26; the flat track
      // keeps the 20 set above.
      startX = level->levelData->startLinePosition() - 4.0f;
    }
    // The ride holds a reference to the track, so the track must outlive it; declaring it first
    // ensures that.
    sledsim::Ride ride(*track, sled, a, rollCage, startX);
    std::cout << "step,x,y,angle,speed,airborne,ski,band,broken\n";
    // Adding 0.5 rounds to the nearest step: 0.99 s is 59.4 steps and gives 59. Zero seconds
    // prints just the header and the hash.
    const int steps = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < steps; ++i) {
      // Time comes from the step index instead of a running sum, so rounding errors do not pile
      // up. The input is sampled at the start of the step, and the row shows the state after it.
      ride.Step(script.At(i / 60.0));
      const sledsim::Row r = ride.row();
      std::cout << fmt::format("{},{:.4f},{:.4f},{:.3f},{:.4f},{},{},{},{}\n", r.step, r.x, r.y, r.angle, r.speed,
                               int(r.airborne), int(r.skiContact), int(r.bandContact), int(r.broken));
    }
    std::cout << fmt::format("state-hash 0x{:016x}\n", ride.hash());
  } catch (const std::exception& e) {
    std::cerr << "glimra-sledsim: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
