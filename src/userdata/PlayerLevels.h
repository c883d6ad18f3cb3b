#pragma once
// The level table "Player Levels.csv": per level the XP to the next level and the reward for
// reaching it. A table where a level below the maximum needs no XP is refused: any XP would then
// climb straight to the top.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Result.h"
#include "foundation/promise/Promise.h"

class PlayerLevels {
 public:
  static constexpr const char* fileName = "Player Levels.csv";

  // Loads the shipped table into PlayerProgression's level table; rejects with the reason.
  static Tessolt::Promise<> Load(const engine::Handle<engine::Component>& listener);
  // The same over bytes already read; refused with the reason, and the table in use left alone.
  static engine::Result<void> ParseTable(const std::vector<uint8_t>& bytes);
};
