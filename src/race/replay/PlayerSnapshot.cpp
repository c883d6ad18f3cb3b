/*
 * Stores snapshots in the object container, reads them back and blends two into one between them.
 * Every record type goes through the same templates, which walk its field list and descend into
 * nested records, so a field left out of its list is neither stored nor blended. The pool at the
 * end keeps its spare snapshots in a queue and a set that must hold the same objects.
 */
#include "race/replay/PlayerSnapshot.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/math/MathUtil.h"
#include "foundation/replay/SnapshotLayout.h"

using engine::Vector2;

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float Lerp(float a, float b, float c) { return a + (b - a) * c; }
Vector2 Lerp(Vector2 a, Vector2 b, float c) { return {Lerp(a.x, b.x, c), Lerp(a.y, b.y, c)}; }

}  // namespace

// From 350 to 10 the difference is -340, which wraps to 20, so halfway gives 360 and not 180. The
// result is not wrapped back into 0..360. A difference of exactly 180 turns in the positive
// direction.
float PlayerSnapshot::LerpAngle(float from, float to, float c) {
  float d = to - from;
  d = d - std::floor(d / 360.0f) * 360.0f;
  // Rounding in the wrap above can leave d just outside 0..360; this pulls it back.
  d = d < 0.0f ? 0.0f : (d > 360.0f ? 360.0f : d);
  if (d > 180.0f) d -= 360.0f;
  return from + d * c;
}

const PlayerSnapshot& PlayerSnapshot::zero() {
  static const PlayerSnapshot z;
  return z;
}

void PlayerSnapshot::Copy(const PlayerSnapshot& o) {
  // The whole-object assignment below overwrites these three as well, so they are saved first and
  // put back after it.
  const int32_t keepVersion = versionNumber;
  const float keepAirborne = airborneForTime;
  const bool keepContact = hasContactWithGround;
  *this = o;
  versionNumber = keepVersion;
  airborneForTime = keepAirborne;
  hasContactWithGround = keepContact;
}

// --- Field lists -------------------------------------------------------------------------------
// The stored layout (foundation/replay/SnapshotLayout.h) drives the write, the read and the blend.

namespace {

using namespace replayfile::layout;

template <class R>
void WriteSnapshotFields(const R& record, PlayerSnapshot::Writer& w) {
  WriteFields<PlayerSnapshot>(record, w);
}

template <class R>
void ReadSnapshotFields(R& record, PlayerSnapshot::Reader& r) {
  ReadFields<PlayerSnapshot>(record, r);
}

int32_t LerpLap(int32_t from, int32_t to, float c) {
  // The difference in 64 bits: laps read from a replay may be anything.
  const float lap = static_cast<float>(from) + c * static_cast<float>(static_cast<int64_t>(to) - from);
  const double rounded = ZarnothUtils::MathUtil::RoundHalfToEven(lap);
  // Converting an out-of-range value to int32_t is undefined, so the limits are tested first. They
  // can be reached: INT32_MAX as a float is already 2147483648, which this brings back to
  // INT32_MAX.
  return rounded >= 2147483647.0 ? INT32_MAX : rounded <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(rounded);
}

// Declared ahead because LerpValue and BlendFields call each other for nested records.
template <class R>
void BlendFields(R& out, const R& from, const R& to, const R& pick, float c);

template <class T>
T LerpValue(const T& from, const T& to, float c) {
  if constexpr (std::is_same_v<T, int32_t>) {
    return LerpLap(from, to, c);
  } else if constexpr (std::is_base_of_v<ZarnothUtils::IObjectSerializable, T>) {
    // A nested result starts from defaults, so a field missing from its list ends up at its
    // default. At the top level such a field keeps whatever the target snapshot held.
    T out;
    // The pick is made again from the clamped c. Clamping never moves a value across 0.5, so
    // nested records pick the same side as the whole snapshot.
    BlendFields(out, from, to, c < 0.5f ? from : to, c);
    return out;
  } else {
    return Lerp(from, to, c);
  }
}

template <Blend B, class R, class T>
void BlendField(R& out, const R& from, const R& to, const R& pick, float c, const Field<B, R, T>& f) {
  const auto m = f.member;
  if constexpr (B == Blend::Lerp) out.*m = LerpValue(from.*m, to.*m, c);
  if constexpr (B == Blend::Angle) out.*m = PlayerSnapshot::LerpAngle(from.*m, to.*m, c);
  if constexpr (B == Blend::Pick) out.*m = pick.*m;
}

template <Blend B, class R, std::size_t N>
void BlendField(R& out, const R&, const R&, const R& pick, float, const Flags<B, R, N>& f) {
  static_assert(B == Blend::Pick, "flags are picked whole");
  for (bool R::*m : f.members) out.*m = pick.*m;
}

// `pick` is the snapshot nearer to the blend point; c is already clamped to 0..1.
template <class R>
void BlendFields(R& out, const R& from, const R& to, const R& pick, float c) {
  ForEachField<PlayerSnapshot, R>([&](const auto& f) { BlendField(out, from, to, pick, c, f); });
}

}  // namespace

#define GLIMRA_SNAPSHOT_RECORD(Type)                                       \
  void Type::Serialize(Writer& w) const { WriteSnapshotFields(*this, w); } \
  void Type::Deserialize(Reader& r) { ReadSnapshotFields(*this, r); }

// For the records that declare a static Interpolate. It passes c on unclamped, so a direct caller
// must keep it within 0..1 or the linear fields run past the two ends.
#define GLIMRA_SNAPSHOT_BLENDED_RECORD(Type) \
  GLIMRA_SNAPSHOT_RECORD(Type)               \
  Type Type::Interpolate(const Type& a, const Type& b, float c) { return LerpValue(a, b, c); }

GLIMRA_SNAPSHOT_BLENDED_RECORD(PlayerSnapshot::Snowmobile::SerializedFrame)
GLIMRA_SNAPSHOT_BLENDED_RECORD(PlayerSnapshot::Snowmobile::SerializedNode)
GLIMRA_SNAPSHOT_BLENDED_RECORD(PlayerSnapshot::Snowmobile::SerializedTracks)
GLIMRA_SNAPSHOT_BLENDED_RECORD(PlayerSnapshot::Snowmobile::SerializedWheel)
GLIMRA_SNAPSHOT_RECORD(PlayerSnapshot::Snowmobile)
GLIMRA_SNAPSHOT_RECORD(PlayerSnapshot::Rider)
GLIMRA_SNAPSHOT_RECORD(PlayerSnapshot::Input)
GLIMRA_SNAPSHOT_RECORD(PlayerSnapshot)

#undef GLIMRA_SNAPSHOT_BLENDED_RECORD
#undef GLIMRA_SNAPSHOT_RECORD

void PlayerSnapshot::Interpolate(const PlayerSnapshot& from, const PlayerSnapshot& to, float t) {
  // Must come before the pick: with t at 0 both the picked and the blended fields come from the
  // earlier snapshot, even when t was 0.8. The flag on the later one is not looked at.
  if (from.dontInterpolate) t = 0.0f;
  // The pick uses the raw t, the blend the clamped one.
  BlendFields(*this, from, to, t < 0.5f ? from : to, Clamp01(t));
}

// --- Pool ---------------------------------------------------------------------------------------

std::unordered_set<PlayerSnapshotRef>& PlayerSnapshotPool::snapshotSet() {
  static std::unordered_set<PlayerSnapshotRef> set;
  return set;
}

std::queue<PlayerSnapshotRef>& PlayerSnapshotPool::availableQueue() {
  static std::queue<PlayerSnapshotRef> queue;
  return queue;
}

void PlayerSnapshotPool::Setup(int size) {
  // Tops the queue up to size and never shrinks it. The signed comparison makes a negative size
  // add nothing.
  while (static_cast<int64_t>(availableQueue().size()) < size) {
    auto s = std::make_shared<PlayerSnapshot>();
    snapshotSet().insert(s);
    availableQueue().push(s);
  }
}

void PlayerSnapshotPool::Clear() {
  availableQueue() = {};
  snapshotSet().clear();
}

PlayerSnapshotRef PlayerSnapshotPool::TakeInternal() {
  if (availableQueue().empty()) {
    // An empty queue is refilled with a whole batch, so after this take batchAdd - 1 spares
    // remain.
    for (int i = 0; i < batchAdd; ++i) {
      auto s = std::make_shared<PlayerSnapshot>();
      snapshotSet().insert(s);
      availableQueue().push(s);
    }
  }
  PlayerSnapshotRef s = availableQueue().front();
  availableQueue().pop();
  // Leaving the snapshot in the set would keep it alive after the caller drops it.
  snapshotSet().erase(s);
  return s;
}

size_t PlayerSnapshotPool::AvailableCount() { return availableQueue().size(); }
