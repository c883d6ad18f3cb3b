/*
 * Builds small levels and replays in memory and serialises them with the game's own writers.
 * TwoLapLevel gives the track, Ghost gives short replays with varied fields, and Run gives a full
 * highscore run. MakeFixtures combines them and spoils some runs on purpose. The values set here
 * come from constants, arguments and loop indexes, not from a clock or random source.
 */
#include "Fixtures.h"

#include <cmath>

#include "level/LevelDataFormat.h"
#include "race/replay/Replay.h"

namespace dump {
namespace {

// The second and third pairs are the left and right control handles, relative to the point; z is 0
// throughout.
std::shared_ptr<TrackPoint> Point(float x, float y, float lx, float ly, float rx, float ry, TrackMaterial m) {
  return std::make_shared<TrackPoint>(level::Vec3{x, y, 0}, level::Vec3{lx, ly, 0}, level::Vec3{rx, ry, 0}, m);
}

std::shared_ptr<LevelData> TwoLapLevel(bool withCache) {
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  TrackData& t = *level->trackData;
  // The six points use all five materials that the dump can name, with two water points in a row
  // and uneven handles on the ramp.
  t.points = {
      Point(0, 0, -4, 0, 4, 0, TrackMaterial::Packed),    Point(12, 3, -4, -1, 4, 1, TrackMaterial::Powder),
      Point(24, 1, -3, 0, 3, 0, TrackMaterial::Water),    Point(33, -1.5f, -3, 0, 3, 0, TrackMaterial::Water),
      Point(45, 2, -4, -1, 2, 0.5f, TrackMaterial::Ramp), Point(60, 0, -5, 0, 5, 0, TrackMaterial::Ice),
  };
  t.laps = 2;
  t.lapOffset = -5;
  t.trackProps.push_back(std::make_shared<TrackPropData>(3, level::Vec2{20, 0.5f}, 0.1f));
  t.trackProps.push_back(std::make_shared<TrackPropData>(11, level::Vec2{50, 0}, -0.2f));
  // Comes after the points are set, because the cache is sampled from the track.
  if (withCache) t.BuildCache(1.0f);
  return level;
}

// Needs at least one frame, since the header distance comes from the last snapshot. Ghost(16,
// true, 0.5f, 1) ends at i = 15: time 15 / 30 = 0.5 s, lap 15 / 10 = 1, with the finish flag on
// that snapshot only. The seed shifts the contact, lean and angle patterns, and an odd seed turns
// on the track mod visual.
std::shared_ptr<Replay> Ghost(int frames, bool finished, float finishTime, int seed) {
  auto r = std::make_shared<Replay>();
  for (int i = 0; i < frames; ++i) {
    PlayerSnapshot s;
    const float fi = static_cast<float>(i);
    s.timestamp = fi / 30.0f;
    s.lap = i / 10;
    s.hasFrontSkiContact = (i + seed) % 3 != 0;
    s.hasRearBandContact = true;
    s.hasCrossedFinishLine = finished && i == frames - 1;
    s.centerOfMass = {fi * 0.4f, 1.0f + 0.1f * static_cast<float>(seed)};
    s.snowmobile.frame.position = {fi * 0.4f, 1.5f};
    s.snowmobile.frame.velocity = {12, 0.25f};
    s.snowmobile.frame.angle = static_cast<float>((i * 7 + seed) % 360);
    s.snowmobile.frontSki.position = {fi * 0.4f + 1.1f, 1.0f};
    s.snowmobile.rearBand.rearWheelPosition = {fi * 0.4f - 1.1f, 1.0f};
    s.snowmobile.rearBand.rotationSpeed = 30;
    s.rider.position = {fi * 0.4f, 2.4f};
    s.input.throttle = true;
    s.input.leanRight = (i + seed) % 5 == 0;
    s.groundedForTime = 0.05f * fi;
    s.trackModVisualActive = seed % 2 == 1;
    r->snapshots.push_back(s);
  }
  // Both event lists begin with a default entry, which PrintReplay skips; the real event follows
  // at index 1.
  r->whips.emplace_back();
  WhipEvent w;
  w.timestamp = 0.2f;
  w.isWhipping = true;
  w.whipSlideNormalizedAnimation = 0.5f;
  w.whipSlideAnimationNumber = 2;
  r->whips.push_back(w);
  r->nitroEvents.emplace_back();
  NitroEvent n;
  n.timestamp = 0.3f;
  n.isBurningNitro = true;
  r->nitroEvents.push_back(n);
  r->header.didFinish = finished;
  r->header.distanceTraveled = r->snapshots.back().snowmobile.frame.position.x;
  r->FinalizeReplay(finishTime, false);
  return r;
}

// A run as the game records it: snapshots 30 a second, the sled going 25 units a second over
// rolling ground, the finish line crossed at `finishTime`; the recording stops at the first
// snapshot past it. The header says `headerTime`.
std::shared_ptr<Replay> Run(float finishTime, float headerTime) {
  auto r = std::make_shared<Replay>();
  // The loop ends only through the break, so just the last snapshot carries the finish flag. A
  // finishTime of 10 stops at i = 300, which makes 301 snapshots and a distance of 250.
  for (int i = 0;; ++i) {
    PlayerSnapshot s;
    s.timestamp = static_cast<float>(i) / 30.0f;
    const float x = 25.0f * s.timestamp;
    const float y = 3.0f * std::sin(x / 40.0f);
    s.lap = 0;
    s.hasFrontSkiContact = s.hasRearBandContact = true;
    s.hasCrossedFinishLine = s.timestamp >= finishTime;
    s.centerOfMass = {x, y + 1.2f};
    s.snowmobile.frame.position = {x, y + 1.5f};
    // The vertical speed is the slope of the ground times the sled's speed: 3 / 40 * 25 = 1.875,
    // times the cosine. Changing the speed or the wave means changing this number too, or velocity
    // and positions disagree.
    s.snowmobile.frame.velocity = {25.0f, 1.875f * std::cos(x / 40.0f)};
    s.snowmobile.frontSki.position = {x + 1.1f, y + 1.0f};
    s.snowmobile.rearBand.rearWheelPosition = {x - 1.1f, y + 1.0f};
    s.snowmobile.rearBand.rotationSpeed = 70;
    s.rider.position = {x, y + 2.4f};
    s.input.throttle = true;
    s.groundedForTime = s.timestamp;
    r->snapshots.push_back(s);
    if (s.hasCrossedFinishLine) break;
  }
  r->whips.emplace_back();
  r->nitroEvents.emplace_back();
  NitroEvent n;
  n.timestamp = 2.0f;
  n.isBurningNitro = true;
  r->nitroEvents.push_back(n);
  r->header.didFinish = true;
  r->header.distanceTraveled = r->snapshots.back().snowmobile.frame.position.x;
  r->FinalizeReplay(headerTime, false);
  return r;
}

}  // namespace

std::map<std::string, std::vector<uint8_t>> MakeFixtures() {
  std::map<std::string, std::vector<uint8_t>> files;
  files["two_laps.data.glmx"] = LevelDataFormat::Write(*TwoLapLevel(true));

  // Built without the height cache, so the two level files cover both the cached and the uncached
  // form.
  auto ghosts = TwoLapLevel(false);
  ghosts->replays.push_back(Ghost(16, true, 0.5f, 1));
  ghosts->replays.push_back(Ghost(9, false, 0.3f, 2));
  files["with_ghosts.data.glmx"] = LevelDataFormat::Write(*ghosts);

  files["ghost.replay"] = Ghost(12, true, 0.4f, 3)->Serialize();

  // Highscore uploads: a run the server takes, and three it refuses for a time of 10 s.
  files["run_one_minute.replay"] = Run(60.0f, 60.0f)->Serialize();
  std::vector<uint8_t> truncated = Run(10.0f, 10.0f)->Serialize();
  // Cuts the last third away, so the header at the front stays whole while the recording breaks
  // off.
  truncated.resize(truncated.size() * 2 / 3);
  files["run_truncated.replay"] = truncated;
  // The header's time is the score's, but the run crossed the line two seconds before it.
  files["run_mistimed.replay"] = Run(8.0f, 10.0f)->Serialize();
  auto teleporting = Run(10.0f, 10.0f);
  // Snapshots 150 to 159 cover 5.0 s to 5.3 s. x leaps from about 124 to 525 and drops back at
  // 160, where a normal step is about 0.83. The last snapshot is untouched, so the header's
  // distance still fits.
  for (size_t i = 150; i < 160; ++i) teleporting->snapshots[i].snowmobile.frame.position.x += 400.0f;
  files["run_teleporting.replay"] = teleporting->Serialize();
  return files;
}

}  // namespace dump
