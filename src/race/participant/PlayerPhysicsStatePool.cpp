/*
 * Records a sled's physics as timed blocks of doubles and loads the block closest to a given time
 * back into a sled. Record appends states in rising race time, and the search for the closest one
 * depends on that order. Restart cuts the list and moves nextFrameTime with it, so recording
 * carries on from the last state kept.
 */
#include "race/participant/PlayerPhysicsStatePool.h"

#include <cmath>

#include "core/Log.h"

namespace {

// The blocks carry no tags, so the order of these writes is the layout. The loads in
// RestoreBikeToTime must follow the same order.
void WriteState(const PlayerPhysics& physics, VerletPhysics::StateWriter& w) {
  const Snowmobile& sled = *physics.snowmobile;
  for (const auto& b : sled.physicsObjects()) b->SaveBodyState(w);
  for (const auto& wheel : sled.rearBand->wheels) wheel->SaveWheelState(w);
  physics.gyro->SaveState(w);
}

}  // namespace

size_t PlayerPhysicsStatePool::StateSize(const PlayerPhysics& physics) {
  // This writer has no buffer and serves only to count. Running the same walk that fills a block
  // keeps the length and the content in step.
  VerletPhysics::StateWriter counter;
  WriteState(physics, counter);
  return counter.count();
}

size_t PlayerPhysicsStatePool::memoryBytes() const {
  size_t bytes = states.capacity() * sizeof(PhysicsState);
  for (const auto& s : states) bytes += s.physicsState.capacity() * sizeof(double);
  return bytes;
}

void PlayerPhysicsStatePool::Record(const PlayerPhysics& physics, float raceTime, const engine::Vector3& cameraOffset,
                                    float nitroLeftInTank) {
  const Snowmobile& sled = *physics.snowmobile;
  // The gap runs from the last sample taken, not from a fixed grid: after a sample at 0.12 the
  // next is due at 0.22.
  if (sled.isCrashing || raceTime < nextFrameTime) return;
  nextFrameTime = raceTime + timestep;
  PhysicsState s;
  // The block gets its full length before the writer takes a raw pointer into it; a later resize
  // could move the memory.
  s.physicsState.resize(StateSize(physics));
  VerletPhysics::StateWriter writer(s.physicsState.data());
  WriteState(physics, writer);
  s.raceTime = raceTime;
  s.isThrottling = physics.engine->throttling;
  s.isBraking = physics.brakes->isBraking;
  s.cameraOffset = cameraOffset;
  s.nitroLeftInTank = nitroLeftInTank;
  states.push_back(std::move(s));
}

std::optional<size_t> PlayerPhysicsStatePool::GetStateIdClosestToTime(float t) const {
  if (states.empty()) return std::nullopt;
  // Starting at 1 keeps i - 1 valid. The first state later than t and the one before it are the
  // only candidates: with states at 0, 0.1 and 0.2, t = 0.13 stops at i = 2 and picks 1 (0.03 away
  // against 0.07).
  for (size_t i = 1; i < states.size(); ++i) {
    if (states[i].raceTime > t) {
      // A tie goes to the earlier state.
      return std::abs(t - states[i - 1].raceTime) <= std::abs(t - states[i].raceTime) ? i - 1 : i;
    }
  }
  return states.size() - 1;
}

void PlayerPhysicsStatePool::Restart(float fromTime) {
  // A negative time and an empty list both lead to a full reset.
  const auto id = fromTime < 0 ? std::nullopt : GetStateIdClosestToTime(fromTime);
  if (!id) {
    states.clear();
    nextFrameTime = 0;
    return;
  }
  // The closest state itself stays, even if it lies a little after fromTime: 0.18 with states at
  // 0.1 and 0.2 keeps 0.2, and the next sample is due at 0.3.
  states.erase(states.begin() + static_cast<std::ptrdiff_t>(*id) + 1, states.end());
  nextFrameTime = states.back().raceTime + timestep;
}

std::optional<PlayerPhysicsStatePool::Restored> PlayerPhysicsStatePool::RestoreBikeToTime(PlayerPhysics& physics,
                                                                                          float time) {
  const auto id = GetStateIdClosestToTime(time);
  if (!id) {
    engine::Log::Warning("Didn't restore bike state because no state was recorded");
    return std::nullopt;
  }
  const PhysicsState& s = states[*id];
  // Checked before the first load, so a refused restore leaves the sled untouched.
  if (s.physicsState.size() != StateSize(physics)) {
    engine::Log::Error("Didn't restore bike state because the recorded state is of another sled");
    return std::nullopt;
  }
  Snowmobile& sled = *physics.snowmobile;
  VerletPhysics::StateReader reader(s.physicsState.data(), s.physicsState.size());
  for (const auto& b : sled.physicsObjects()) b->LoadBodyState(reader);
  for (const auto& wheel : sled.rearBand->wheels) wheel->LoadWheelState(reader);
  // The gyro loads before the lean below is read from it.
  physics.gyro->LoadState(reader);
  // Twice, so the previous and current lean agree and no jump impulse follows.
  const VerletPhysics::Vector2d lean(physics.gyro->currentLean.x, physics.gyro->currentLean.y);
  sled.SetRiderLeanAmount(lean);
  sled.SetRiderLeanAmount(lean);
  physics.engine->throttling = s.isThrottling;
  physics.brakes->isThrottling = s.isThrottling;
  physics.brakes->isBraking = s.isBraking;
  return Restored{s.cameraOffset, s.nitroLeftInTank};
}

float PlayerPhysicsStatePool::GetClosestStateTime(float time) const {
  const auto id = GetStateIdClosestToTime(time);
  return id ? states[*id].raceTime : 0;
}

engine::Vector3 PlayerPhysicsStatePool::GetCameraOffsetAtTime(float time, const engine::Vector3& current) const {
  const auto id = GetStateIdClosestToTime(time);
  return id ? states[*id].cameraOffset : current;
}
