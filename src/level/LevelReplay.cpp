/*
 * Looks up the installed replay codec; it counts as present only when both its read and makeEmpty
 * functions are set.
 */
#include "level/LevelReplay.h"

#include "core/Assert.h"
#include "level/LevelServices.h"

bool LevelReplays::HasCodec() {
  const LevelReplayCodec& codec = LevelServices::Get().replayCodec;
  return static_cast<bool>(codec.read) && static_cast<bool>(codec.makeEmpty);
}

const LevelReplayCodec& LevelReplays::Codec() {
  GLIMRA_ASSERT(HasCodec(), "No replay codec installed for level files");
  return LevelServices::Get().replayCodec;
}
