// Lookups of a recorded run at a race time. Each list keeps a cursor that the next lookup starts
// from, so a ghost costs a constant amount per fixed step whatever the run's length; the blend
// goes into the replay's own snapshot, and nothing here allocates.

#include <cmath>
#include <vector>

#include "core/Log.h"
#include "race/replay/Replay.h"
#include "race/RaceObjects.h"

namespace {

bool IsFaulty(const PlayerSnapshot& s) { return std::isnan(s.snowmobile.frame.angle); }

int32_t ClampCursor(int32_t cursor, size_t size) {
  const int32_t last = static_cast<int32_t>(size) - 1;
  return cursor < 0 ? 0 : (cursor > last ? last : cursor);
}

// The entry in force at the time: run forward, the last change before it; after the clock was
// moved back, the next change until the clock passes it.
template <class Event>
const Event& PlayEvents(const std::vector<Event>& list, int32_t& cursor, const Event& fallback, float time) {
  if (list.empty()) return fallback;
  if (time <= 0.0f) cursor = 0;
  cursor = ClampCursor(cursor, list.size());
  const int32_t last = static_cast<int32_t>(list.size()) - 1;
  const Event& e = list[cursor];
  if (e.timestamp < time) {
    while (cursor < last && list[cursor + 1].timestamp < time) ++cursor;
    return list[cursor];
  }
  if (e.timestamp > time) {
    if (cursor == 0 || !(list[cursor - 1].timestamp > time)) return e;
    while (cursor > 0 && list[cursor - 1].timestamp > time) --cursor;
    return list[cursor];
  }
  return e;
}

template <class Event>
Event LastBefore(const std::vector<Event>& list, float time) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->timestamp < time) return *it;
  }
  return list.empty() ? Event() : list.front();
}

}  // namespace

const PlayerSnapshot& Replay::Blend(const PlayerSnapshot& from, const PlayerSnapshot& to, float time) {
  float factor = 0.0f;
  if (from.timestamp != to.timestamp) {
    factor = (time - from.timestamp) / (to.timestamp - from.timestamp);
    // Not-a-number (a broken timestamp) blends nothing in.
    factor = !(factor > 0.0f) ? 0.0f : (factor > 1.0f ? 1.0f : factor);
  }
  interpolatedSnapshot.Interpolate(from, to, factor);
  return interpolatedSnapshot;
}

const PlayerSnapshot& Replay::Faulty(const PlayerSnapshot& from) {
  if (!Race().loggedFaltyDataWarning) {
    Race().loggedFaltyDataWarning = true;
    engine::Log::Warning("Faulty replay data detected");
  }
  return from;
}

const PlayerSnapshot& Replay::Play(float time) {
  if (snapshots.empty()) return interpolatedSnapshot;
  snapshotIndex = ClampCursor(snapshotIndex, snapshots.size());
  const int32_t last = static_cast<int32_t>(snapshots.size()) - 1;
  const PlayerSnapshot& from = snapshots[snapshotIndex];

  if (time > from.timestamp) {
    if (snapshotIndex == last) return from;
    const PlayerSnapshot& to = snapshots[snapshotIndex + 1];
    if (IsFaulty(to)) return Faulty(from);
    if (!(to.timestamp < time)) return Blend(from, to, time);
    while (snapshotIndex < last && snapshots[snapshotIndex].timestamp < time) ++snapshotIndex;
    if (snapshots[snapshotIndex].timestamp < time) return snapshots[snapshotIndex];
    return Blend(snapshots[snapshotIndex - 1], snapshots[snapshotIndex], time);
  }
  if (time < from.timestamp) {
    if (snapshotIndex == 0) return from;
    const PlayerSnapshot& to = snapshots[snapshotIndex - 1];
    if (IsFaulty(to)) return Faulty(from);
    if (!(to.timestamp > time)) return Blend(from, to, time);
    while (snapshotIndex > 0 && snapshots[snapshotIndex].timestamp > time) --snapshotIndex;
    if (snapshots[snapshotIndex].timestamp > time) return snapshots[snapshotIndex];
    return Blend(snapshots[snapshotIndex + 1], snapshots[snapshotIndex], time);
  }
  // An equal time, or a time that is not a number: the snapshot at the cursor as it is.
  return from;
}

const WhipEvent& Replay::PlayWhip(float time) { return PlayEvents(whips, whipSnapshotIndex, whipSnapshot, time); }

const NitroEvent& Replay::PlayNitro(float time) {
  return PlayEvents(nitroEvents, nitroSnapshotIndex, nitroSnapshot, time);
}

float Replay::GetNitroTimestampForLastSnapshot() const {
  return nitroEvents.empty() ? 0.0f : nitroEvents.back().timestamp;
}

PlayerSnapshot Replay::GetSnapshotBefore(float time) const { return LastBefore(snapshots, time); }

PlayerSnapshot Replay::GetSnapshotAfter(float time) const {
  for (const PlayerSnapshot& s : snapshots) {
    if (!(s.timestamp < time)) return s;
  }
  return snapshots.empty() ? PlayerSnapshot() : snapshots.back();
}

WhipEvent Replay::GetWhipSnapshotBefore(float time) const { return LastBefore(whips, time); }

NitroEvent Replay::GetNitroSnapshotBefore(float time) const { return LastBefore(nitroEvents, time); }

bool Replay::IsTimeCloseToCrash(float time, float distance) const {
  for (const PlayerSnapshot& s : snapshots) {
    if (s.isCrashing && s.timestamp >= time - distance && s.timestamp <= time + distance) return true;
  }
  return false;
}
