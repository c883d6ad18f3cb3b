#pragma once
// The career's track challenges from their readable sources: DIR/src/challenges/zone<N>.json
// holds per track its level id and two compact entries; a stretch is named by the level's own
// features (its material runs "ramp1", "water2", ... and its props by name) and resolved from the
// level's source ("from", "to", metres "before" and "after", and "fromEnd" to start at the end of
// "from"). The output is DIR/CareerChallenges.json and the rewards table beside DIR.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace challengecontent {

constexpr int kZones = 6;

struct Generated {
  std::string asset;       // CareerChallenges.json
  std::string rewardsCsv;  // "Career challenges Rewards.csv"
  // One line per challenge: id, kind, description term.
  std::vector<std::string> listing;
  // What the content check found (empty: sound).
  std::vector<std::string> problems;
};

// Builds both files from DIR's sources. levelSourceDirs are searched for "<level>.json";
// termsFile is the English table the description terms must be in.
Generated Generate(const std::filesystem::path& careerDir, const std::vector<std::filesystem::path>& levelSourceDirs,
                   const std::filesystem::path& termsFile);

}  // namespace challengecontent
