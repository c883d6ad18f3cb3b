#pragma once
// The base of every track challenge as the mission manager holds it in a track's two slots: a
// mission with an id ("{zone}_{track}_{number}"), a completion flag and a reset per race, and the
// two per-frame hooks around trick detection.
#include <cstdint>
#include <string>

#include "progression/missions/Mission.h"

class Level;
class MissionPlayer;

class TrackChallenge : public Mission {
 public:
  std::string id;
  int32_t challengeNumber = 0;

  virtual bool isCompleted() const { return completed_; }
  virtual void SetCompleted() { completed_ = true; }
  virtual void Reset() { completed_ = false; }
  virtual void BeforeTrickDetection(const MissionPlayer& /*player*/, const Level& /*level*/) {}
  virtual void AfterTrickDetection() {}

 private:
  bool completed_ = false;
};
