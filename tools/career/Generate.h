#pragma once
// The career's authored content from its readable sources: the opponents' sleds
// (data/Career/src/opponents.json -> data/Career/OpponentsPower.json) and the two soft-currency
// tables (data/Career/src/rewards.json -> "Career First Time Rewards.csv" and "Career Repeatable
// Rewards.csv" at the data folder's root). Bad sources throw std::runtime_error naming the path.
#include <string>
#include <vector>

namespace glimra::career {

struct GeneratedFile {
  std::string relativePath;  // from the data folder
  std::string text;
};

std::string GenerateOpponentsPower(const std::string& sourceText);
// First-time table, then the repeatable one.
std::vector<GeneratedFile> GenerateRewardTables(const std::string& sourceText);
// Every generated file of a data folder, from its sources.
std::vector<GeneratedFile> GenerateAll(const std::string& dataDir);

}  // namespace glimra::career
