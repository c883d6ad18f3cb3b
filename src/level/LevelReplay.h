#pragma once
// What the level layer needs of a replay stored in a level file. The replay format itself lives
// with the race code above this layer, which installs a codec at start-up (and in tests/tools).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Routine.h"
#include "foundation/binary/BinaryIO.h"

class LevelReplay {
 public:
  virtual ~LevelReplay() = default;

  // Header values the level sorts by.
  virtual bool didFinish() const = 0;
  virtual float finishTime() const = 0;
  virtual float distanceTraveled() const = 0;

  // The record as a fresh byte array; brings the header's counts and byte size up to date.
  virtual std::vector<uint8_t> Serialize() = 0;
  // One record to the writer; the header written already holds the record's counts and size.
  virtual void Serialize(ZarnothUtils::BinaryWriter& writer) = 0;
  // One record, spread over frames, with the header values the replay holds.
  virtual engine::Routine SerializeAsync(ZarnothUtils::BinaryWriter& writer) = 0;
  // One record read into this (empty) replay, spread over frames.
  virtual engine::Routine DeserializeAsync(ZarnothUtils::BinaryReader& reader) = 0;
};

using LevelReplayRef = std::shared_ptr<LevelReplay>;

struct LevelReplayCodec {
  // Reads one record; raises an error for a record it refuses. forceVersion < 0 means none.
  std::function<LevelReplayRef(ZarnothUtils::BinaryReader& reader, float startLinePosition, int forceVersion)> read;
  // An empty replay for the frame-sliced reader to fill.
  std::function<LevelReplayRef(float startLinePosition)> makeEmpty;
};

// The codec is LevelServices::replayCodec (the race layer's replay format).
class LevelReplays {
 public:
  static bool HasCodec();
  // A broken invariant when no codec has been installed.
  static const LevelReplayCodec& Codec();
};
