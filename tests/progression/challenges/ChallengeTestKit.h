#pragma once
// Drives track challenges as the mission manager does: a frame is the hook before detection
// (with the verification window), the events of that frame, then the hook after detection.
#include <functional>

#include "progression/challenges/ChallengeFrame.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/missions/MissionPlayer.h"

namespace challengetest {

constexpr float kFrame = 1.0f / 60.0f;

class FakePlayer : public NoMissionPlayer {
 public:
  float raceTime() const override { return time; }
  float time = 0;
};

// A grounded, settled rider on a one-lap track of length 100 whose start line is at 10.
inline ChallengeFrame Ground(float dt = kFrame) {
  ChallengeFrame f;
  f.deltaTime = dt;
  f.hasLevel = true;
  f.timeSinceRespawn = 10;
  f.hasFrontSkiContact = f.hasRearBandContact = true;
  f.startLineX = 10;
  f.lapLength = 100;
  f.laps = 1;
  return f;
}
inline ChallengeFrame Air(float dt = kFrame) {
  ChallengeFrame f = Ground(dt);
  f.isAirborne = true;
  f.hasFrontSkiContact = f.hasRearBandContact = false;
  f.frontSkiInAirForTime = f.rearBandInAirForTime = 1;
  return f;
}

// One frame: events run between the two detection hooks.
inline void Frame(TrackChallenge& c, const ChallengeFrame& f, const std::function<void()>& events = {}) {
  c.BeforeTrickDetection(f);
  if (events) events();
  c.AfterTrickDetection();
}

// n grounded frames of kFrame (n × kFrame seconds).
inline void Wait(TrackChallenge& c, int n) {
  for (int i = 0; i < n; ++i) Frame(c, Ground());
}
inline int Frames(float seconds) { return static_cast<int>(seconds / kFrame + 0.5f); }

// A jump of the given air time: air frames with OnAirTime, then the landing frame.
inline void Jump(TrackChallenge& c, const FakePlayer& p, float seconds, const std::function<void(int)>& inAir = {}) {
  const int n = Frames(seconds);
  for (int i = 0; i < n; ++i)
    Frame(c, Air(), [&] {
      c.OnAirTime(kFrame, p);
      if (inAir) inAir(i);
    });
  Frame(c, Ground(), [&] { c.OnAirTimeCompleted(static_cast<float>(n) * kFrame, p); });
}

}  // namespace challengetest
