#pragma once
// The race camera's asset ("Player/RaceCamera.json" in the content folder): offsets, the zoom-out
// curve, the lens, the animator's clips with their events, the confetti and the speed lines.
// A missing file is an IOError; a malformed one a FormatError naming the member.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Math.h"
#include "core/Curves.h"

struct RaceCameraClipEvent {
  float time = 0;
  std::string function;  // "ShowHUD", "ShowNameTagOnFocusedPlayer", "CheckForLoadedOpponents", ...
  int intParameter = 0;
};

// A clip moves the camera away from its follow position and changes the field of view; both
// curves are offsets that end at zero, so the follow takes over without a jump.
struct RaceCameraClip {
  float length = 1;
  engine::AnimationCurve x, y, z, fieldOfView;
  std::vector<RaceCameraClipEvent> events;  // by rising time
};

struct RaceCameraConfetti {
  engine::Color colorA, colorB;
  int count = 60;
  engine::Vector3 position;  // from the camera
};

struct RaceCameraAsset {
  engine::Vector3 offset{0, 2.5f, -32};
  engine::Vector3 offsetZoomedIn{0, 1.6f, -22};
  engine::AnimationCurve zoomOutAnimation = engine::AnimationCurve::Linear(0, 0, 2, 1);
  float fieldOfView = 40;
  float pitch = 4;  // degrees, looking down
  float targetFollowPlayerVertically = 0.7f;
  float targetVerticalMarginLower = 0.4f;
  float targetVerticalMarginUpper = 0.9f;
  float targetVerticalSampleLimit = 2;
  int targetSampleCount = 40;
  float targetSampleRange = 15;
  float clampToTrackOffsetRestoreSpeed = 6;
  float teleportDistanceOnReset = 30;
  // The highest the camera goes above the track under it, for the level's background.
  float maxHeightAboveTrack = 12;
  std::map<std::string, RaceCameraClip> clips;  // "Start", "Start NoBillboard", "Finish"
  std::vector<RaceCameraConfetti> firstPlaceConfetti, secondOrThirdPlaceConfetti;
  float speedLinesRate = 80;  // particles a second at full strength
  engine::Color speedLinesColor{1, 1, 1, 0.6f};

  static RaceCameraAsset FromJson(const nlohmann::ordered_json& o, const std::string& what);
  static RaceCameraAsset Load(const std::filesystem::path& file);
  // The content folder's asset, read once; the built-in values when the folder has none.
  static const RaceCameraAsset& Default();
};
