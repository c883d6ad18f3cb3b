#pragma once
// What the game's client sends glimra-server, for tests and benchmarks that talk to it without
// the client: the request envelope, and replay bytes framed as the game writes them. (Programs
// that include it link glimra-server's library, which brings the replay file's reader and writer.)
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/replay/ReplayFile.h"

namespace testkit {

inline nlohmann::json Envelope(nlohmann::json data, nlohmann::json userId = nullptr,
                               nlohmann::json password = nullptr) {
  return {{"version", "1.0"},       {"game", "glimra-release"},    {"gameVersion", "1.4.12.2149"},
          {"platform", "android"},  {"userId", std::move(userId)}, {"password", std::move(password)},
          {"data", std::move(data)}};
}

// A replay's bytes: its JSON header behind a 7-bit length prefix, then records of that size.
inline std::string ReplayBytes(const nlohmann::json& header, std::size_t recordBytes) {
  const std::string text = header.dump();
  std::string blob;
  for (std::size_t n = text.size();; n >>= 7) {
    blob.push_back(static_cast<char>((n & 0x7F) | (n >= 0x80 ? 0x80 : 0)));
    if (n < 0x80) break;
  }
  return blob + text + std::string(recordBytes, '\x01');
}

// A finished run as the game records it: snapshots 30 a second from 0 s, the sled going `speed`
// units a second along the level, the finish line crossed at the first snapshot at or after the
// time, where the recording stops. `edit` may change the run before it is written.
inline std::string RunReplay(double finishTime, const std::function<void(replayfile::Content&)>& edit = {},
                             float speed = 20.0f) {
  replayfile::Content run;
  const auto finish = static_cast<float>(finishTime);
  for (int i = 0;; ++i) {
    replayfile::SnapshotRecord& s = run.snapshots.emplace_back();
    s.timestamp = static_cast<float>(i) / 30.0f;
    s.snowmobile.frame.position = {speed * s.timestamp, 1.5f};
    s.snowmobile.frame.velocity = {speed, 0.0f};
    s.snowmobile.frontSki.position = {s.snowmobile.frame.position.x + 1.1f, 1.0f};
    s.snowmobile.rearBand.rearWheelPosition = {s.snowmobile.frame.position.x - 1.1f, 1.0f};
    s.rider.position = {s.snowmobile.frame.position.x, 2.4f};
    s.centerOfMass = s.snowmobile.frame.position;
    s.hasFrontSkiContact = s.hasRearBandContact = true;
    s.input.throttle = true;
    s.hasCrossedFinishLine = s.timestamp >= finish;
    if (s.hasCrossedFinishLine || i > 30 * 1000) break;
  }
  run.whips.emplace_back();
  run.nitroEvents.emplace_back();
  run.header.didFinish = true;
  run.header.finishTime = finish;
  run.header.distanceTraveled = run.snapshots.back().snowmobile.frame.position.x;
  if (edit) edit(run);
  const std::vector<uint8_t> bytes = replayfile::Write(run);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace testkit
