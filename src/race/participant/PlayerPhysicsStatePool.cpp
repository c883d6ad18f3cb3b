#include "race/participant/PlayerPhysicsStatePool.h"

#include <cmath>

#include "engine/Log.h"

namespace {

PlayerPhysicsStatePool::PhysicsState CopyOf(const PlayerPhysicsStatePool::PhysicsState& s) {
  PlayerPhysicsStatePool::PhysicsState c;
  c.physicsState.reserve(s.physicsState.size());
  for (const auto& b : s.physicsState) c.physicsState.push_back(std::make_unique<VerletPhysics::PhysicsObject>(*b));
  c.wheels.reserve(s.wheels.size());
  for (const auto& w : s.wheels) c.wheels.push_back(std::make_unique<VerletPhysics::Wheel>(*w));
  c.raceTime = s.raceTime;
  if (s.gyro) c.gyro = std::make_unique<Gyro>(*s.gyro);
  c.isThrottling = s.isThrottling;
  c.isBraking = s.isBraking;
  c.cameraOffset = s.cameraOffset;
  c.nitroLeftInTank = s.nitroLeftInTank;
  return c;
}

}  // namespace

PlayerPhysicsStatePool::PlayerPhysicsStatePool(const PlayerPhysicsStatePool& other) : nextFrameTime(other.nextFrameTime) {
  states.reserve(other.states.size());
  for (const auto& s : other.states) states.push_back(CopyOf(s));
}

void PlayerPhysicsStatePool::Record(const PlayerPhysics& physics, float raceTime, const engine::Vector3& cameraOffset,
                                    float nitroLeftInTank) {
  const Snowmobile& sled = *physics.snowmobile;
  if (sled.isCrashing || raceTime < nextFrameTime) return;
  nextFrameTime = raceTime + timestep;
  PhysicsState s;
  s.physicsState.reserve(sled.physicsObjects().size());
  for (const auto& b : sled.physicsObjects()) s.physicsState.push_back(std::make_unique<VerletPhysics::PhysicsObject>(*b));
  s.wheels.reserve(sled.rearBand->wheels.size());
  for (const auto& w : sled.rearBand->wheels) s.wheels.push_back(std::make_unique<VerletPhysics::Wheel>(*w));
  s.raceTime = raceTime;
  s.gyro = std::make_unique<Gyro>(*physics.gyro);
  s.isThrottling = physics.engine->throttling;
  s.isBraking = physics.brakes->isBraking;
  s.cameraOffset = cameraOffset;
  s.nitroLeftInTank = nitroLeftInTank;
  states.push_back(std::move(s));
}

std::optional<size_t> PlayerPhysicsStatePool::GetStateIdClosestToTime(float t) const {
  if (states.empty()) return std::nullopt;
  for (size_t i = 1; i < states.size(); ++i) {
    if (states[i].raceTime > t) {
      // A tie goes to the earlier state.
      return std::abs(t - states[i - 1].raceTime) <= std::abs(t - states[i].raceTime) ? i - 1 : i;
    }
  }
  return states.size() - 1;
}

void PlayerPhysicsStatePool::Restart(float fromTime) {
  const auto id = fromTime < 0 ? std::nullopt : GetStateIdClosestToTime(fromTime);
  if (!id) {
    states.clear();
    nextFrameTime = 0;
    return;
  }
  states.erase(states.begin() + static_cast<std::ptrdiff_t>(*id) + 1, states.end());
  nextFrameTime = states.back().raceTime + timestep;
}

std::optional<PlayerPhysicsStatePool::Restored> PlayerPhysicsStatePool::RestoreBikeToTime(PlayerPhysics& physics, float time) {
  const auto id = GetStateIdClosestToTime(time);
  if (!id) {
    engine::Log::Warning("Didn't restore bike state because no state was recorded");
    return std::nullopt;
  }
  const PhysicsState& s = states[*id];
  Snowmobile& sled = *physics.snowmobile;
  const auto& bodies = sled.physicsObjects();
  for (size_t i = 0; i < bodies.size() && i < s.physicsState.size(); ++i) bodies[i]->Copy(*s.physicsState[i]);
  auto& wheels = sled.rearBand->wheels;
  for (size_t i = 0; i < wheels.size() && i < s.wheels.size(); ++i) wheels[i]->Copy(*s.wheels[i]);
  physics.gyro->Copy(*s.gyro);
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
