#pragma once
// The kind of the running game mode, as the mission system and the mods read it. The game mode
// answers it through its gameModeType; the trick detector hands it on to every mission call.
#include <cstdint>

enum class GameModeType : int32_t {
  Unknown = 0,
  Career = 1,
  Versus = 2,
  Event = 3,
  Leaderboard = 4,
  Drillyard = 5,  // the skill school
  League = 6,
  DailyDash = 7,
};
