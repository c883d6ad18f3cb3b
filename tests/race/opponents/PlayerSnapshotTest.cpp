// Snapshots: pinned records and blends, the 152-byte racer record, optional items, copies,
// interpolation, the pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/binary/ObjectSerializer.h"
#include "race/replay/PlayerSnapshot.h"

using ZarnothUtils::BinaryReader;
using ZarnothUtils::BinaryWriterNoAlloc;
using ZarnothUtils::MemoryStream;
using ZarnothUtils::ObjectSerializer;

namespace {

// Puts PlayerSnapshot through the serializer and through Interpolate and compares the outcome with
// fixed sizes, offsets and hashes. Sample gives a racer in mid-run whose positions grow with t, so
// two samples have midpoints that are easy to work out. Record and ReadBack are the two halves of
// a round trip, and both set the version first because it decides which fields a record holds.
// Draw and Fnv serve the pinned test, where the order of the draws and the order of the hashing
// are both part of the expected numbers.
PlayerSnapshot Sample(float t) {
  PlayerSnapshot s;
  s.timestamp = t;
  s.lap = 1;
  s.centerOfMass = {t * 10, 2};
  s.hasFrontSkiContact = true;
  s.snowmobile.frame.position = {t * 10, 1};
  s.snowmobile.frame.velocity = {10, 0.5f};
  s.snowmobile.frame.angle = 12;
  s.snowmobile.frame.snowguardAngle = 3;
  s.snowmobile.frontSki.position = {t * 10 + 1, 0.5f};
  s.snowmobile.rearBand.rearWheelPosition = {t * 10 - 1, 0.4f};
  s.snowmobile.rearBand.frontWheelVelocity = {9, 1};
  s.snowmobile.rearBand.rotationSpeed = 4;
  s.rider.position = {t * 10, 2.5f};
  s.rider.angle = -20;
  s.input.throttle = true;
  s.input.leanRight = true;
  s.groundedForTime = 0.75f;
  s.landingBonusAmount = 0.1f;
  s.skiModVisualActive = true;
  return s;
}

// Takes the snapshot by value, so setting the version does not change the caller's copy.
std::vector<uint8_t> Record(PlayerSnapshot s, int version) {
  s.SetVersionNumber(version);
  MemoryStream stream;
  BinaryWriterNoAlloc w(stream);
  ObjectSerializer::Serialize(s, w);
  return stream.ToArray();
}

// A caller can pass in a snapshot with fields already set to see which ones a record leaves alone.
// The position check catches a reader that stops before the end of the record.
PlayerSnapshot ReadBack(const std::vector<uint8_t>& bytes, int version, PlayerSnapshot into = {}) {
  MemoryStream stream(bytes.data(), bytes.size());
  BinaryReader r(stream);
  into.SetVersionNumber(version);
  ObjectSerializer::Deserialize(into, r);
  EXPECT_EQ(stream.Position(), stream.Length());
  return into;
}

// A snapshot with every field drawn from a fixed pseudo-random sequence: angles past one turn
// either way, laps around zero, every flag both ways.
class Draw {
 public:
  explicit Draw(uint32_t seed) : state_(seed) {}
  uint32_t Next() {
    // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on every platform.
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly. As multiplier and increment are both odd,
    // the lowest bit would just alternate, and Flag reads the lowest bit. Dropping eight bits
    // avoids that.
    return state_ >> 8;
  }
  // Picks one of 100000 even steps and does not reach hi. A remainder of 50000 with the range 0 to
  // 90 gives 45.
  float Real(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 100000u) / 100000.0f; }
  bool Flag() { return (Next() & 1u) != 0; }
  // Braces evaluate from left to right, so x is drawn before y. A function call's arguments would
  // have no such fixed order.
  engine::Vector2 Vec() { return {Real(-500, 500), Real(-50, 50)}; }

  // The order of the statements is part of the pinned data. A draw added, removed or moved shifts
  // the ones after it and changes both hashes.
  PlayerSnapshot Snapshot() {
    PlayerSnapshot s;
    s.hasCrossedFinishLine = Flag();
    s.isStuckInStartGate = Flag();
    s.isCrashing = Flag();
    // True for about one draw in five, so the teleport path is covered while ordinary blends still
    // get plenty of cases.
    s.dontInterpolate = (Next() % 5u) == 0;
    s.hasFrontSkiContact = Flag();
    s.hasRearBandContact = Flag();
    s.airborneForTime = Real(0, 3);
    s.timestamp = Real(0, 300);
    auto& f = s.snowmobile.frame;
    // The comma operator runs its parts from left to right, which keeps the order of the draws
    // fixed.
    f.position = Vec(), f.velocity = Vec(), f.angle = Real(-720, 720), f.angularVelocity = Real(-9, 9);
    f.snowguardAngle = Real(-720, 720);
    auto& ski = s.snowmobile.frontSki;
    ski.position = Vec(), ski.velocity = Vec(), ski.angle = Real(-720, 720), ski.angularVelocity = Real(-9, 9);
    auto& band = s.snowmobile.rearBand;
    band.rearWheelPosition = Vec(), band.frontWheelPosition = Vec(), band.rearWheelVelocity = Vec();
    band.frontWheelVelocity = Vec(), band.angle = Real(-720, 720), band.angularVelocity = Real(-9, 9);
    band.rotationSpeed = Real(-40, 40);
    s.rider.position = Vec(), s.rider.velocity = Vec(), s.rider.angle = Real(-720, 720);
    s.rider.angularVelocity = Real(-9, 9);
    s.input.throttle = Flag(), s.input.brakes = Flag(), s.input.leanLeft = Flag(), s.input.leanRight = Flag();
    // Gives laps from -3 to 10. The cast comes before the subtraction, because 0 - 3 in unsigned
    // arithmetic would wrap to a huge number.
    s.lap = static_cast<int32_t>(Next() % 14u) - 3;
    s.startGateAngle = Real(0, 90);
    s.centerOfMass = Vec();
    s.hasContactWithGround = Flag();
    s.nitroIsActive = Flag();
    s.groundedForTime = Real(0, 5);
    s.landingBonusAmount = Real(0, 1);
    s.trackModVisualActive = Flag(), s.frameModVisualActive = Flag(), s.skiModVisualActive = Flag();
    return s;
  }

 private:
  uint32_t state_;
};

// FNV-1a over bytes and the raw bits of values.
struct Fnv {
  uint64_t hash = 0xcbf29ce484222325ull;
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    // The hash carries over between calls, so adding two blocks one after the other equals adding
    // them joined. Lengths are not mixed in.
    for (size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
  }
  void Add(const std::vector<uint8_t>& bytes) { Add(bytes.data(), bytes.size()); }
  template <class T>
  void AddValue(const T& v) {
    // Hashes the bytes as they lie in memory, so 0.0f and -0.0f count as different. It suits plain
    // numbers and flags; padding bytes in a struct would make the result unreliable.
    Add(&v, sizeof v);
  }
};

}  // namespace

// The record layout under every version and the blend of every field, pinned over many drawn
// snapshots; each record read back writes the same bytes. A deliberate change of the layout or
// the blend must update the constants with the reason.
TEST(PlayerSnapshot, RecordsAndBlendsArePinned) {
  Draw draw(20240611u);
  Fnv records, blends;
  for (int i = 0; i < 200; ++i) {
    const PlayerSnapshot a = draw.Snapshot(), b = draw.Snapshot();
    for (int version = 0; version <= 5; ++version) {
      const std::vector<uint8_t> bytes = Record(a, version);
      records.Add(bytes);
      // Compares bytes and not fields, because a record does not hold everything: old versions
      // lack fields, and the gate angle loses precision. What was read must still write the same
      // record again.
      EXPECT_EQ(Record(ReadBack(bytes, version), version), bytes) << "read then written: " << i << " v" << version;
    }
    for (float t : {-0.5f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f}) {
      // The target starts with drawn values, not defaults, so a field that Interpolate leaves
      // alone shows up in the hash with its old value.
      PlayerSnapshot r = draw.Snapshot();
      r.Interpolate(a, b, t);
      blends.Add(Record(r, 5));
      // Hashed apart from the record, which leaves out the lap once the racer has finished and
      // holds the gate angle just while the racer is stuck in the gate.
      blends.AddValue(r.lap);
      blends.AddValue(r.startGateAngle);
      blends.AddValue(r.airborneForTime);
      blends.AddValue(r.hasContactWithGround);
    }
  }
  EXPECT_EQ(records.hash, 2875833161721173859ull);
  EXPECT_EQ(blends.hash, 512095226582166794ull);
}

TEST(PlayerSnapshot, VersionFiveRecordOfARacingParticipantIs152Bytes) {
  const std::vector<uint8_t> bytes = Record(Sample(1), 5);
  // Two bytes of length, then 152 bytes of content. 152 is 1 * 128 + 24, so the first byte is 24
  // with the continuation bit, 0x98, and the second is 1.
  ASSERT_EQ(bytes.size(), 2u + 152u);
  EXPECT_EQ(bytes[0], 0x98);  // 152 as a 7-bit integer: 98 01
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[2], 0x10) << "flag group: only hasFrontSkiContact (bit 4)";

  const PlayerSnapshot back = ReadBack(bytes, 5);
  const PlayerSnapshot orig = Sample(1);
  EXPECT_EQ(back.timestamp, orig.timestamp);
  EXPECT_EQ(back.lap, 1);
  EXPECT_EQ(back.snowmobile.rearBand.frontWheelVelocity, orig.snowmobile.rearBand.frontWheelVelocity);
  EXPECT_EQ(back.snowmobile.rearBand.rotationSpeed, 4);
  EXPECT_EQ(back.rider.angle, -20);
  EXPECT_TRUE(back.input.throttle);
  EXPECT_TRUE(back.input.leanRight);
  EXPECT_FALSE(back.input.brakes);
  EXPECT_EQ(back.groundedForTime, 0.75f);
  EXPECT_TRUE(back.skiModVisualActive);
  EXPECT_FALSE(back.trackModVisualActive);
}

TEST(PlayerSnapshot, OptionalItemsFollowTheFlagsAndTheVersion) {
  PlayerSnapshot finished = Sample(2);
  finished.hasCrossedFinishLine = true;
  finished.lap = 3;
  // The lap takes one byte, so leaving it out turns 152 into 151.
  EXPECT_EQ(Record(finished, 5).size(), 2u + 151u) << "no lap once finished";
  EXPECT_EQ(ReadBack(Record(finished, 5), 5).lap, 0) << "a new snapshot keeps lap 0";

  PlayerSnapshot gate = Sample(0);
  gate.isStuckInStartGate = true;
  gate.startGateAngle = 45;
  const std::vector<uint8_t> gateBytes = Record(gate, 5);
  EXPECT_EQ(gateBytes.size(), 2u + 153u);
  // Index 8 skips the two length bytes, the flag byte and five more. 45 / 90 * 255 is 127.5,
  // stored as 127 with the fraction dropped, and 127 / 255 * 90 reads back as 44.82.
  EXPECT_EQ(gateBytes[2 + 1 + 4 + 1], 127) << "45 of 0..90 in one byte";
  EXPECT_NEAR(ReadBack(gateBytes, 5).startGateAngle, 44.82f, 0.01f);

  // Version 3 ends after the input object; reading it leaves the newer fields as they were.
  const std::vector<uint8_t> v3 = Record(Sample(1), 3);
  // The content is 141 bytes in version 3, 149 in version 4 and 152 in version 5, so version 4
  // added 8 bytes and version 5 another 3.
  EXPECT_EQ(v3.size(), 2u + 152u - 11u);
  PlayerSnapshot into;
  into.groundedForTime = 9;
  into.trackModVisualActive = true;
  const PlayerSnapshot back = ReadBack(v3, 3, into);
  EXPECT_EQ(back.groundedForTime, 9);
  EXPECT_TRUE(back.trackModVisualActive);
  EXPECT_EQ(back.timestamp, 1);
  EXPECT_EQ(Record(Sample(1), 4).size(), 2u + 152u - 3u);
}

TEST(PlayerSnapshot, CopyKeepsTheDestinationsOwnFields) {
  PlayerSnapshot dst;
  // The version and the airborne time differ between source and destination, so a Copy that took
  // them over would be noticed.
  dst.versionNumber = 2;
  dst.airborneForTime = 1.5f;
  dst.hasContactWithGround = true;
  PlayerSnapshot src = Sample(4);
  src.versionNumber = 5;
  src.airborneForTime = 0.25f;
  dst.Copy(src);
  EXPECT_EQ(dst.versionNumber, 2);
  EXPECT_EQ(dst.airborneForTime, 1.5f);
  EXPECT_TRUE(dst.hasContactWithGround);
  EXPECT_EQ(dst.timestamp, 4);
  // Reset clears the state but keeps the version, so a snapshot that is used again goes on with
  // the same record layout.
  dst.Reset();
  EXPECT_EQ(dst.timestamp, 0);
  EXPECT_EQ(dst.versionNumber, 2);
}

TEST(PlayerSnapshot, Interpolate) {
  PlayerSnapshot a = Sample(1), b = Sample(2);
  a.isCrashing = false;
  b.isCrashing = true;
  a.groundedForTime = 1;
  b.groundedForTime = 5;
  a.lap = 2;
  b.lap = 3;
  // From 350 to 10 the shorter way is +20, so the middle is 360. Blending the plain numbers would
  // give 180. The result is not wrapped back to 0.
  a.snowmobile.frame.angle = 350;
  b.snowmobile.frame.angle = 10;

  PlayerSnapshot r;
  r.Interpolate(a, b, 0.5f);
  EXPECT_TRUE(r.isCrashing) << "at 0.5 the picked values come from `to`";
  EXPECT_EQ(r.groundedForTime, 5) << "picked, not blended";
  EXPECT_EQ(r.lap, 2) << "2.5 rounds to the even lap";
  EXPECT_FLOAT_EQ(r.snowmobile.frame.angle, 360) << "the shorter arc through 0";
  EXPECT_FLOAT_EQ(r.timestamp, 1.5f);

  // Just below the threshold, so the picked values now come from the first snapshot.
  r.Interpolate(a, b, 0.4999f);
  EXPECT_FALSE(r.isCrashing);
  EXPECT_EQ(r.groundedForTime, 1);

  // 3.5 rounds to 4 where 2.5 rounded to 2. The two cases together rule out both always rounding
  // halves up and cutting the fraction off.
  a.lap = 3;
  b.lap = 4;
  r.Interpolate(a, b, 0.5f);
  EXPECT_EQ(r.lap, 4);

  // Outside 0..1 the blend is clamped, but the pick uses the raw t.
  r.Interpolate(a, b, 1.7f);
  EXPECT_FLOAT_EQ(r.timestamp, 2);
  r.Interpolate(a, b, -3);
  EXPECT_FLOAT_EQ(r.timestamp, 1);
  EXPECT_EQ(r.groundedForTime, 1);

  // A teleport: everything from `from`.
  a.dontInterpolate = true;
  // Without the flag, 0.9 would give a timestamp of 1.9 and the crash state of the second
  // snapshot.
  r.Interpolate(a, b, 0.9f);
  EXPECT_FLOAT_EQ(r.timestamp, 1);
  EXPECT_EQ(r.snowmobile.frame.position, a.snowmobile.frame.position);
  EXPECT_FALSE(r.isCrashing);

  // Untouched by blending.
  r.startGateAngle = 33;
  r.versionNumber = 7;
  a.dontInterpolate = false;
  r.Interpolate(a, b, 0.3f);
  EXPECT_EQ(r.startGateAngle, 33);
  EXPECT_EQ(r.versionNumber, 7);
}

TEST(PlayerSnapshotPool, SetupFillsAndTakeInternalRefills) {
  // The pool is static and outlives a test, so it is emptied first to make the counts below exact.
  PlayerSnapshotPool::Clear();
  PlayerSnapshotPool::Setup(10);
  EXPECT_EQ(PlayerSnapshotPool::AvailableCount(), 10u);
  for (int i = 0; i < 10; ++i) PlayerSnapshotPool::TakeInternal();
  EXPECT_EQ(PlayerSnapshotPool::AvailableCount(), 0u);
  // Taking from an empty pool adds a whole batch and hands out one of it, which leaves batchAdd -
  // 1.
  PlayerSnapshotPool::TakeInternal();
  EXPECT_EQ(PlayerSnapshotPool::AvailableCount(), static_cast<size_t>(PlayerSnapshotPool::batchAdd - 1));
  PlayerSnapshotPool::Clear();
  EXPECT_EQ(PlayerSnapshotPool::AvailableCount(), 0u);
}
