/*
 * Builds finalized replays in memory without running a race. Snapshot values follow from the frame
 * index by fixed formulas, so a test can work out what any frame should hold. The snapshots and
 * the whip and nitro lists are filled first, and the header is completed from them at the end.
 */
#pragma once
// Replays with known contents for the replay and level-file tests.

#include "race/replay/Replay.h"

namespace replaytest {

// `frames` snapshots at 30 per second with values that differ per frame; `whips` and `nitro`
// state changes after the start entries, at 1.3 s intervals.
inline Replay MakeReplay(int frames, bool finished, float finishTime, int whips = 0, int nitro = 0) {
  Replay r;
  for (int i = 0; i < frames; ++i) {
    PlayerSnapshot s;
    s.timestamp = static_cast<float>(i) / 30.0f;
    s.lap = i / 50;
    s.centerOfMass = {0.5f * static_cast<float>(i), 1.25f};
    s.hasFrontSkiContact = (i % 3) != 0;
    s.hasRearBandContact = (i % 4) != 0;
    s.hasCrossedFinishLine = finished && i == frames - 1;
    // Half a unit per frame at 30 frames per second matches the velocity of 15 set below.
    s.snowmobile.frame.position = {0.5f * static_cast<float>(i), 2.0f + static_cast<float>(i % 7)};
    s.snowmobile.frame.velocity = {15.0f, -0.25f * static_cast<float>(i % 5)};
    s.snowmobile.frame.angle = static_cast<float>((i * 13) % 360);
    s.snowmobile.frontSki.position = {0.5f * static_cast<float>(i) + 1, 1.5f};
    s.snowmobile.frontSki.angularVelocity = 2.0f;
    s.snowmobile.rearBand.rearWheelPosition = {0.5f * static_cast<float>(i) - 1, 1.0f};
    s.snowmobile.rearBand.frontWheelVelocity = {14.5f, 0.125f};
    s.snowmobile.rearBand.angularVelocity = 3.0f;
    s.rider.position = {0.5f * static_cast<float>(i), 3.0f};
    s.input.throttle = true;
    s.input.leanLeft = (i % 10) < 3;
    s.groundedForTime = 0.1f * static_cast<float>(i);
    s.landingBonusAmount = 0.01f * static_cast<float>(i % 9);
    s.frameModVisualActive = (i % 2) == 0;
    r.snapshots.push_back(s);
  }
  // The lists open with a default entry that the record format does not store, so changes start at
  // index 1.
  r.whips.emplace_back();
  for (int i = 0; i < whips; ++i) {
    WhipEvent e;
    e.timestamp = 1.3f * static_cast<float>(i + 1);
    // Changes alternate, starting with on: two whips give on at 1.3 and off at 2.6.
    e.isWhipping = (i % 2) == 0;
    e.whipSlideNormalizedAnimation = 0.25f * static_cast<float>(i + 1);
    e.whipSlideAnimationNumber = 100 + i;
    r.whips.push_back(e);
  }
  r.nitroEvents.emplace_back();
  for (int i = 0; i < nitro; ++i) {
    NitroEvent e;
    e.timestamp = 1.3f * static_cast<float>(i + 1);
    e.isBurningNitro = (i % 2) == 0;
    r.nitroEvents.push_back(e);
  }
  r.header.didFinish = finished;
  // With zero frames there is no last snapshot, and calling back on an empty vector is undefined.
  r.header.distanceTraveled = frames > 0 ? r.snapshots.back().snowmobile.frame.position.x : 0;
  r.FinalizeReplay(finishTime, false);
  return r;
}

}  // namespace replaytest
