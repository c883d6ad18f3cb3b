#pragma once
// One recorded run of one race participant: a JSON header, snapshots taken 30 times a second and
// the whip and nitro state changes. The same bytes are embedded in level files, cached, uploaded
// with highscores and exchanged for duels, so the game reads and writes them through this class,
// which sits on the byte-level reader of foundation/replay/ReplayFile.h (header, events, count
// and size checks, the snapshot layout) that glimra-server reads uploads with.
//
// Replays come from other players: every count read is checked against the bytes that are left,
// and a record that cannot be read raises ReplayFormatError (or a stream error).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Routine.h"
#include "foundation/files/Path.h"
#include "foundation/promise/Promise.h"
#include "foundation/binary/BinaryIO.h"
#include "foundation/binary/ObjectSerializer.h"
#include "level/LevelReplay.h"
#include "foundation/json/OptionalJson.h"
#include "foundation/replay/ReplayFile.h"
#include "race/replay/PlayerSnapshot.h"

class Replay : public LevelReplay {
 public:
  static constexpr int32_t magicNumber = replayfile::magicNumber;
  static constexpr int32_t versionNumber = replayfile::versionNumber;

  using Json = ZarnothUtils::Json;

  // The header's record and its JSON forms live with the byte-level reader.
  using Header = ReplayHeader;

  // After a read the header's equipment goes through RaceServices::repairEquipment.

  Header header;
  float startLinePosition = 0;
  bool isFinalized = false;
  float lastFrameTime = 0;
  int32_t snapshotIndex = 0;
  std::vector<PlayerSnapshot> snapshots;
  PlayerSnapshot interpolatedSnapshot;
  int32_t whipSnapshotIndex = 0;
  bool whipPreviousState = false;
  float whipSlidePreviousState = 0;
  std::vector<WhipEvent> whips;
  WhipEvent whipSnapshot;
  bool nitroPreviousState = false;
  int32_t nitroSnapshotIndex = 0;
  std::vector<NitroEvent> nitroEvents;
  NitroEvent nitroSnapshot;

  explicit Replay(float startLinePosition = 0, ZarnothUtils::OptionalJson equipment = std::nullopt);
  // Reads one record from bytes (no forced version).
  Replay(const std::vector<uint8_t>& data, float startLinePosition);
  // Reads one record from the reader; forceVersion < 0 means none.
  Replay(ZarnothUtils::BinaryReader& reader, float startLinePosition, int forceVersion);
  // A deep copy at the current version.
  Replay(const Replay& other);
  Replay& operator=(const Replay&) = delete;

  void SetEquipment(const ZarnothUtils::OptionalJson& equipment);

  int32_t frameCount() const { return static_cast<int32_t>(snapshots.size()); }
  float recordingLength() const { return snapshots.empty() ? 0.0f : snapshots.back().timestamp; }
  engine::Vector3 startPosition() const;
  engine::Vector3 endPosition() const;
  bool hasUsedNitro() const;
  int32_t GetNitroSnapshotCount() const { return static_cast<int32_t>(nitroEvents.size()); }

  // Recording.
  void Record(const PlayerSnapshot& snapshot, const NitroEvent& nitroState, float raceClock);
  void FinalizeReplay(float finishTime, bool crashInAir);
  void Restart(float fromTime);
  void ResetWhipEvent() { whipSnapshotIndex = 0; }

  // Playback at a race time, from the cursors where the last lookup ended. Play gives the
  // blend of the two snapshots around the time (or a stored one: at either end, at an equal
  // time, at faulty data); callers only read it and copy it.
  const PlayerSnapshot& Play(float time);
  const WhipEvent& PlayWhip(float time);
  const NitroEvent& PlayNitro(float time);
  float GetNitroTimestampForLastSnapshot() const;
  // Copies: the last entry earlier than the time, else the first; the first entry not earlier
  // than the time, else the last (a default one for an empty list).
  PlayerSnapshot GetSnapshotBefore(float time) const;
  PlayerSnapshot GetSnapshotAfter(float time) const;
  WhipEvent GetWhipSnapshotBefore(float time) const;
  NitroEvent GetNitroSnapshotBefore(float time) const;
  // A crashing snapshot within the distance of the time, both ends included.
  bool IsTimeCloseToCrash(float time, float distance) const;

  // Writing at the current version.
  void Serialize(ZarnothUtils::BinaryWriter& writer) override;
  std::vector<uint8_t> Serialize() override;
  // Writing under the header's own version, pausing after every 20th record.
  engine::Routine SerializeAsync(ZarnothUtils::BinaryWriter& writer) override;

  // requireExactSize: the records must fill the header's byte size exactly, as they do in level
  // files (written with up-to-date sizes). A misaligned read (records of a newer layout under
  // an older header) then fails, which sends the level reader into its repair pass.
  void Deserialize(ZarnothUtils::BinaryReader& reader, int forceVersion, bool requireExactSize = false);

  // Serializes the replay, hands the bytes back at once and saves them to the path (atomically,
  // one attempt); the promise is rejected without a message when the save fails.
  struct SaveResult {
    std::vector<uint8_t> bytes;
    Tessolt::Promise<> saved;
  };
  static SaveResult Save(Replay& replay, const ZarnothUtils::Path& path);
  engine::Routine DeserializeAsync(ZarnothUtils::BinaryReader& reader) override;

  // A strict weak ordering: valid finished runs by finish time, then valid unfinished runs by
  // distance, then everything else (absent or invalid). Returns -1, 0 or 1.
  static int ComparisonDesc(const Replay* a, const Replay* b);
  static int ComparisonAsc(const Replay* a, const Replay* b) { return ComparisonDesc(b, a); }
  static bool IsValid(const Replay* r);

  // Level file hooks.
  bool didFinish() const override { return header.didFinish; }
  float finishTime() const override { return header.finishTime; }
  float distanceTraveled() const override { return header.distanceTraveled; }
  // The level files' replay codec (LevelServices::replayCodec) through this class.
  static LevelReplayCodec LevelCodec();
  // Sets just that entry (tests and tools that read level files without start-up).
  static void InstallLevelCodec();

 private:
  const PlayerSnapshot& Blend(const PlayerSnapshot& from, const PlayerSnapshot& to, float time);
  const PlayerSnapshot& Faulty(const PlayerSnapshot& from);
  void ClearForRead();
  void ReadHeader(ZarnothUtils::BinaryReader& reader, bool allowFallback);
  // Parts 2 to 4 of the layout under the given version.
  void WriteRecords(ZarnothUtils::BinaryWriter& writer, int32_t version);
};

using ReplayRef = std::shared_ptr<Replay>;
