/*
 * Describes a racer at one instant as nested value records for the sled's parts, the rider and the
 * inputs, each able to serialize itself. A snapshot is filled by Deserialize, by blending two
 * others with Interpolate, or by Copy, which Reset uses with the shared zero snapshot. In the
 * pool, Take and TakeClone allocate afresh, while TakeInternal draws on the stock that Setup
 * prepares.
 */
#pragma once
// The visible state of one race participant at one race time, and its record in the binary
// object container. Replays keep copies at 30 per second; playback blends two of them.

#include <cstdint>
#include <memory>
#include <queue>
#include <unordered_set>

#include "core/Math.h"
#include "foundation/binary/ObjectSerializer.h"

class PlayerSnapshot : public ZarnothUtils::IObjectSerializable {
 public:
  using Vector2 = engine::Vector2;
  using Writer = ZarnothUtils::ObjectSerializerWriter;
  using Reader = ZarnothUtils::ObjectSerializerReader;

  struct Snowmobile : ZarnothUtils::IObjectSerializable {
    struct SerializedFrame : ZarnothUtils::IObjectSerializable {
      Vector2 position, velocity;
      float angle = 0, angularVelocity = 0, snowguardAngle = 0;
      void Serialize(Writer& w) const override;
      void Deserialize(Reader& r) override;
      // The linear fields move with c; picked ones come whole from a below 0.5 and from b from 0.5
      // on.
      static SerializedFrame Interpolate(const SerializedFrame& a, const SerializedFrame& b, float c);
    };
    struct SerializedNode : ZarnothUtils::IObjectSerializable {
      Vector2 position, velocity;
      float angle = 0, angularVelocity = 0;
      void Serialize(Writer& w) const override;
      void Deserialize(Reader& r) override;
      static SerializedNode Interpolate(const SerializedNode& a, const SerializedNode& b, float c);
    };
    // The band is held as its two wheel points plus one shared angle, so both ends need their own
    // position and velocity.
    struct SerializedTracks : ZarnothUtils::IObjectSerializable {
      Vector2 rearWheelPosition, frontWheelPosition, rearWheelVelocity, frontWheelVelocity;
      float angle = 0, angularVelocity = 0, rotationSpeed = 0;
      void Serialize(Writer& w) const override;
      void Deserialize(Reader& r) override;
      static SerializedTracks Interpolate(const SerializedTracks& a, const SerializedTracks& b, float c);
    };
    struct SerializedWheel : ZarnothUtils::IObjectSerializable {
      Vector2 position, velocity;
      float angularVelocity = 0, contactAngle = 0;
      void Serialize(Writer& w) const override;
      void Deserialize(Reader& r) override;
      static SerializedWheel Interpolate(const SerializedWheel& a, const SerializedWheel& b, float c);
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

  // Survives Copy and Reset, so a reused snapshot keeps the version it was given through
  // SetVersionNumber; plain assignment does replace it.
  int32_t versionNumber = 0;
  // Ghost playback calls the finish-line handler when this turns from false to true between two
  // steps.
  bool hasCrossedFinishLine = false;
  bool isStuckInStartGate = false;
  bool isCrashing = false;
  // Set on the earlier snapshot of a pair, it holds that snapshot until playback moves on to the
  // next pair, which suits a jump in position that must not be smeared.
  bool dontInterpolate = false;
  bool hasFrontSkiContact = false;
  bool hasRearBandContact = false;
  float airborneForTime = 0;
  float timestamp = 0;
  Snowmobile snowmobile;
  Rider rider;
  Input input;
  int32_t lap = 0;
  float startGateAngle = 0;
  Vector2 centerOfMass;
  // Stored separately from the ski and band contacts, so it can differ from hasWheelContact().
  // Copy leaves it alone.
  bool hasContactWithGround = false;
  bool nitroIsActive = false;
  float groundedForTime = 0;
  float landingBonusAmount = 0;
  bool trackModVisualActive = false;
  bool frameModVisualActive = false;
  bool skiModVisualActive = false;

  static const PlayerSnapshot& zero();

  // Needed because declaring the copy constructor below suppresses the implicit default one.
  PlayerSnapshot() = default;
  // A full copy (every field, as the platform's object copy).
  PlayerSnapshot(const PlayerSnapshot& other) = default;
  // Unlike Copy, this also takes over the three fields that Copy preserves.
  PlayerSnapshot& operator=(const PlayerSnapshot& other) = default;

  // Every field but versionNumber, airborneForTime and hasContactWithGround.
  void Copy(const PlayerSnapshot& other);
  // Not a full clear: a snapshot with version 3 still has version 3 afterwards, along with its
  // airborne time and ground contact.
  void Reset() { Copy(zero()); }
  // Writes the blend into this snapshot. A t outside 0..1 gives one of the two ends, not a point
  // beyond them.
  void Interpolate(const PlayerSnapshot& from, const PlayerSnapshot& to, float t);
  void SetVersionNumber(int32_t n) { versionNumber = n; }

  bool hasWheelContact() const { return hasFrontSkiContact || hasRearBandContact; }
  float frameSpeed() const { return snowmobile.frame.velocity.magnitude(); }

  void Serialize(Writer& w) const override;
  void Deserialize(Reader& r) override;

  // Angle blend along the shorter arc, in degrees.
  static float LerpAngle(float from, float to, float c);
};

using PlayerSnapshotRef = std::shared_ptr<PlayerSnapshot>;

// The stock is static and takes no lock, so Setup, Clear and TakeInternal must not run at the same
// time on different threads.
class PlayerSnapshotPool {
 public:
  static constexpr int batchAdd = 122;

  static void Setup(int size);
  static void Clear();
  static PlayerSnapshotRef Take() { return std::make_shared<PlayerSnapshot>(); }
  // The clone includes versionNumber, airborneForTime and hasContactWithGround, as it uses the
  // copy constructor.
  static PlayerSnapshotRef TakeClone(const PlayerSnapshot& other) { return std::make_shared<PlayerSnapshot>(other); }
  // Nothing goes back into the stock; a snapshot is freed with its last reference, so other
  // holders may keep using it after this call.
  static void Return(const PlayerSnapshotRef&) {}
  // Hands over the pool's own references, leaving the caller as the owner.
  static PlayerSnapshotRef TakeInternal();
  static size_t AvailableCount();

 private:
  // Each snapshot in the queue is also in this set; code that adds to or removes from one must do
  // the same to the other.
  static std::unordered_set<PlayerSnapshotRef>& snapshotSet();
  static std::queue<PlayerSnapshotRef>& availableQueue();
};
