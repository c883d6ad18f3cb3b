#pragma once
// The replay file at the byte level, without the engine or the race: the JSON header, the
// snapshot records (as plain data), the whip and nitro events and the checks of counts and sizes
// against the bytes. The race's Replay reads and writes through these; glimra-server links
// them alone to check uploaded replays.
//
// Layout: the header as a 7-bit length-prefixed JSON text, then `frameCount` snapshot records,
// then the whip events and the nitro events (each list's stored count includes its start entry,
// which is never stored). `totalSnapshotByteSize` is the byte size of the records.
//
// Replays come from other players: every count read is checked against the bytes that are left,
// and a record that cannot be read raises ReplayFormatError (or a stream or format error).

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/binary/BinaryIO.h"
#include "foundation/binary/ObjectSerializer.h"
#include "foundation/json/JsonFwd.h"
#include "foundation/json/OptionalJson.h"
#include "foundation/replay/ReplayEvents.h"

class ReplayFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace replayfile {

inline constexpr int32_t magicNumber = 0x1BADFA11;
inline constexpr int32_t versionNumber = 5;

using Json = ZarnothUtils::Json;

}  // namespace replayfile

class ReplayHeader {
 public:
  using Json = replayfile::Json;

  int32_t magicNumber = replayfile::magicNumber;
  int32_t versionNumber = replayfile::versionNumber;
  bool didFinish = false;
  float secondsPerFrame = 1.0f / 30.0f;
  int32_t frameCount = 0;
  float finishTime = 0;
  float distanceTraveled = 0;
  ZarnothUtils::OptionalJson equipment;  // the equipped sled and rider of the run, as stored
  int32_t whipFrameCount = 0;
  int32_t nitroFrameCount = 0;
  int64_t totalSnapshotByteSize = 0;

  void Restart();
  // Compact JSON with the eleven keys in order.
  std::string ToJson() const;
  // The typed read: every present key must have its type. Raises on malformed text.
  static ReplayHeader FromJson(const std::string& text);
  // The generic fallback for headers the typed read refuses: numbers and booleans also as
  // texts. Sets the core keys (all of them required); equipment and the nitro count keep their
  // values.
  void ReadLenient(const std::string& text);
};

namespace replayfile {

// A snapshot record as plain data: the same members as the race's snapshot (stored by the same
// layout, foundation/replay/SnapshotLayout.h) with plain vectors.
struct Vec2 {
  float x = 0, y = 0;
};

struct SnapshotRecord : ZarnothUtils::IObjectSerializable {
  using Vector2 = Vec2;
  using Writer = ZarnothUtils::ObjectSerializerWriter;
  using Reader = ZarnothUtils::ObjectSerializerReader;

  struct Snowmobile : ZarnothUtils::IObjectSerializable {
    struct SerializedFrame : ZarnothUtils::IObjectSerializable {
      Vector2 position, velocity;
      float angle = 0, angularVelocity = 0, snowguardAngle = 0;
      void Serialize(Writer& w) const override;
      void Deserialize(Reader& r) override;
    };
    struct SerializedNode : ZarnothUtils::IObjectSerializable {
      Vector2 position, velocity;
      float angle = 0, angularVelocity = 0;
      void Serialize(Writer& w) const override;
      void Deserialize(Reader& r) override;
    };
    struct SerializedTracks : ZarnothUtils::IObjectSerializable {
      Vector2 rearWheelPosition, frontWheelPosition, rearWheelVelocity, frontWheelVelocity;
      float angle = 0, angularVelocity = 0, rotationSpeed = 0;
      void Serialize(Writer& w) const override;
      void Deserialize(Reader& r) override;
    };
    struct SerializedWheel : ZarnothUtils::IObjectSerializable {
      Vector2 position, velocity;
      float angularVelocity = 0, contactAngle = 0;
      void Serialize(Writer& w) const override;
      void Deserialize(Reader& r) override;
    };

    SerializedFrame frame;
    SerializedNode frontSki;
    SerializedTracks rearBand;
    void Serialize(Writer& w) const override;
    void Deserialize(Reader& r) override;
  };

  struct Rider : ZarnothUtils::IObjectSerializable {
    Vector2 position, velocity;
    float angle = 0, angularVelocity = 0;
    void Serialize(Writer& w) const override;
    void Deserialize(Reader& r) override;
  };

  struct Input : ZarnothUtils::IObjectSerializable {
    bool throttle = false, brakes = false, leanLeft = false, leanRight = false;
    void Serialize(Writer& w) const override;
    void Deserialize(Reader& r) override;
  };

  int32_t versionNumber = 0;
  bool hasCrossedFinishLine = false;
  bool isStuckInStartGate = false;
  bool isCrashing = false;
  bool dontInterpolate = false;
  bool hasFrontSkiContact = false;
  bool hasRearBandContact = false;
  float timestamp = 0;
  Snowmobile snowmobile;
  Rider rider;
  Input input;
  int32_t lap = 0;
  float startGateAngle = 0;
  Vector2 centerOfMass;
  bool nitroIsActive = false;
  float groundedForTime = 0;
  float landingBonusAmount = 0;
  bool trackModVisualActive = false;
  bool frameModVisualActive = false;
  bool skiModVisualActive = false;

  void Serialize(Writer& w) const override;
  void Deserialize(Reader& r) override;
};

// Raises ReplayFormatError when more records are announced than bytes are left (every stored
// record takes at least its one-byte length).
void CheckCount(ZarnothUtils::BinaryReader& reader, int64_t count, const char* what);
// The header against the bytes after it: magic number, at least one snapshot, a finish time for
// a finished run, and no more snapshots than bytes.
void CheckHeader(ZarnothUtils::BinaryReader& reader, const ReplayHeader& header);
// After the records: the header's byte size must lie within the data (and, when exact, end where
// the records did); the stream is left at the records' end.
void SeekToEnd(ZarnothUtils::BinaryReader& reader, const ReplayHeader& header, int64_t recordsStart, bool exact);

// Reads one event list (whips or nitro). Its stored count includes the start entry, which is
// never stored itself; a count below one leaves the list empty, so that writing it again stores
// the same count. `root` is the serializer's reader (ObjectSerializer::RootReader() on the main
// thread, an own one elsewhere).
template <class Event>
class EventReader {
 public:
  EventReader(ZarnothUtils::BinaryReader& reader, ZarnothUtils::ObjectSerializerReader& root, std::vector<Event>& list,
              int32_t storedCount, int32_t version, const char* what)
      : reader_(reader), root_(root), list_(list), left_(storedCount > 0 ? storedCount - 1 : 0), version_(version) {
    CheckCount(reader, left_, what);
    list_.clear();
    if (storedCount > 0) list_.emplace_back();
  }

  // Reads up to `most` further records; returns how many it read.
  int32_t ReadSome(int32_t most = std::numeric_limits<int32_t>::max()) {
    const int32_t n = std::min(most, left_);
    for (int32_t i = 0; i < n; ++i) {
      Event e;
      e.SetVersionNumber(version_);
      ZarnothUtils::ObjectSerializer::Deserialize(e, reader_, root_);
      list_.push_back(e);
    }
    left_ -= n;
    return n;
  }

 private:
  ZarnothUtils::BinaryReader& reader_;
  ZarnothUtils::ObjectSerializerReader& root_;
  std::vector<Event>& list_;
  int32_t left_;
  const int32_t version_;
};

// The whip events under the version; version-1 headers over records written with the animation
// number are read again as version 2 (see the .cpp).
void ReadWhips(ZarnothUtils::BinaryReader& reader, ZarnothUtils::ObjectSerializerReader& root,
               const ReplayHeader& header, int32_t version, std::vector<WhipEvent>& whips);

// A whole replay as plain data.
struct Content {
  ReplayHeader header;
  std::vector<SnapshotRecord> snapshots;
  std::vector<WhipEvent> whips;         // with the start entry, as the race keeps them
  std::vector<NitroEvent> nitroEvents;  // the same
};

// Bounds on what a read keeps in memory: a record may take a single byte, and each becomes an
// object many times its size.
struct ReadLimits {
  int32_t maxSnapshots = std::numeric_limits<int32_t>::max();
  int32_t maxEvents = std::numeric_limits<int32_t>::max();  // whip events, and nitro events
};

// Reads a replay as it is uploaded: the typed header (no fallback), its records under the
// header's version, which must fill the header's byte size exactly. Safe on any thread.
Content Read(std::span<const uint8_t> bytes, const ReadLimits& limits = {});
// Writes the content under its header's version with the counts and byte size filled in (main
// thread: it writes through the serializer's shared writer).
std::vector<uint8_t> Write(Content& content);

}  // namespace replayfile
