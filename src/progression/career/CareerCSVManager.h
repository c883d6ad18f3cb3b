#pragma once
// The career's soft-currency pay per track from the two shipped tables, one for a placement
// reached the first time and one for repeated races, read into CareerManager's reward arrays. Read
// at start-up and after every fresh track-pack download (track counts, and so the rows read, can
// change). A reload fills new arrays and swaps them in only once both tables have loaded, so a
// failed reload keeps the old pay.
#include <cstdint>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "progression/career/CareerManager.h"

class CareerCSVManager {
 public:
  using Listener = engine::Handle<engine::Component>;
  static constexpr const char* careerFirstTimeRewardsFileName = "Career First Time Rewards.csv";
  static constexpr const char* careerRepeatableRewardsFileName = "Career Repeatable Rewards.csv";

  // Both tables; resolves when both are read (and swapped in), rejects when either fails to load.
  static Tessolt::Promise<> LoadCareerSheetInformation(const Listener& listener);
  // One table's text into a fresh table (the row reader): two header lines ("Zone <n>" over each
  // zone's "Track,Soft"), then line k is track k - 2; the soft amount under each zone (empty = 0).
  // A table without a zone's soft column is refused and gives an empty table.
  static CareerManager::ZoneRewardTable ReadRewardTable(const std::string& text, const std::string& fileName);
};
