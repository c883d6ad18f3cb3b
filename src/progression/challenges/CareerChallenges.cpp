#include "progression/challenges/CareerChallenges.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"

using nlohmann::json;

std::string CareerChallenges::GetTrackChallengeId(int32_t zone, int32_t track, int32_t challenge) {
  return fmt::format("{}_{}_{}", zone, track, challenge);
}

CareerChallenges::ChallengeSlots CareerChallenges::TrackChallenges::GetTrackChallenges(int32_t zone,
                                                                                       int32_t track) const {
  ChallengeSlots out;
  for (size_t k = 0; k < slotsPerTrack; ++k) {
    const int32_t slot = static_cast<int32_t>(k) + 1;
    if (!trackChallengeBlueprints[k]) {
      engine::Log::Warning(fmt::format("Missing TrackChallenge at zone {} track {} mission {}", zone, track, slot));
      continue;
    }
    out[k] = trackChallengeBlueprints[k]->Create();
    out[k]->id = GetTrackChallengeId(zone, track, slot);
    out[k]->challengeNumber = slot;
  }
  return out;
}

CareerChallenges::Slots CareerChallenges::GetTrackChallengeBlueprints(int32_t zone, int32_t trackNumber) const {
  if (zone < 1 || trackNumber < 1 || static_cast<size_t>(zone) > zoneChallenges.size()) return {};
  const auto& tracks = zoneChallenges[static_cast<size_t>(zone - 1)].trackChallenges;
  if (static_cast<size_t>(trackNumber) > tracks.size()) return {};
  return tracks[static_cast<size_t>(trackNumber - 1)].trackChallengeBlueprints;
}

std::vector<std::unique_ptr<TrackChallenge>> CareerChallenges::GetTrackChallenges(int32_t zone,
                                                                                  int32_t trackNumber) const {
  std::vector<std::unique_ptr<TrackChallenge>> out;
  if (zone < 1 || trackNumber < 1 || static_cast<size_t>(zone) > zoneChallenges.size()) return out;
  const auto& tracks = zoneChallenges[static_cast<size_t>(zone - 1)].trackChallenges;
  if (static_cast<size_t>(trackNumber) > tracks.size()) return out;
  for (auto& c : tracks[static_cast<size_t>(trackNumber - 1)].GetTrackChallenges(zone, trackNumber))
    out.push_back(std::move(c));
  return out;
}

namespace {
constexpr std::streamoff kMaxAssetBytes = 16 << 20;

[[noreturn]] void Reject(const std::string& path, const std::string& message) { throw BlueprintError{path, message}; }

// The object's list under key; other is the one more field it may hold.
const json& ListAt(const json& j, const std::string& key, const std::string& path, const std::string& other = {}) {
  if (!j.is_object()) Reject(path, "must be an object");
  for (const auto& [k, v] : j.items())
    if (k != key && k != other) Reject(path + "." + k, "unknown field");
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) Reject(path + "." + key, "must be a list");
  return *it;
}
}  // namespace

CareerChallenges CareerChallenges::Parse(const json& j) {
  CareerChallenges set;
  const json& zones = ListAt(j, "zoneChallenges", "asset");
  for (size_t z = 0; z < zones.size(); ++z) {
    const std::string zp = fmt::format("zoneChallenges[{}]", z);
    const json& tracks = ListAt(zones[z], "trackChallenges", zp);
    ZoneChallenges zone;
    for (size_t t = 0; t < tracks.size(); ++t) {
      const std::string tp = fmt::format("{}.trackChallenges[{}]", zp, t);
      const json& slots = ListAt(tracks[t], "trackChallengeBlueprints", tp, "trackNumber");
      TrackChallenges track;
      track.trackNumber = static_cast<int32_t>(t) + 1;
      if (auto n = tracks[t].find("trackNumber"); n != tracks[t].end() && *n != json(track.trackNumber))
        Reject(tp + ".trackNumber", fmt::format("must be {} (its place in the list)", track.trackNumber));
      if (slots.size() > slotsPerTrack)
        Reject(tp + ".trackChallengeBlueprints", fmt::format("holds {} slots; a track has two", slots.size()));
      for (size_t k = 0; k < slots.size(); ++k)
        if (!slots[k].is_null())
          track.trackChallengeBlueprints[k] =
              ParseBlueprint(slots[k], fmt::format("{}.trackChallengeBlueprints[{}]", tp, k));
      zone.trackChallenges.push_back(std::move(track));
    }
    set.zoneChallenges.push_back(std::move(zone));
  }
  return set;
}

engine::Result<CareerChallenges> CareerChallenges::Load(const std::string& file) {
  std::string problem, message;
  try {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
      problem = "cannot be read";
    } else if (in.tellg() > kMaxAssetBytes) {
      problem = "larger than the 16 MB an asset may hold";
    } else {
      in.seekg(0);
      std::ostringstream text;
      text << in.rdbuf();
      return Parse(ZarnothUtils::ReadContentJson(file, text.str()));
    }
  } catch (const BlueprintError& e) {
    problem = e.what();
  } catch (const json::exception& e) {
    problem = e.what();
  } catch (const ZarnothUtils::FormatError& e) {
    // Malformed JSON: the text names the file, the line and the column.
    message = e.what();
  }
  message = (message.empty() ? file + ": " + problem : message) + " (no track challenges)";
  engine::Log::Error(message);
  return engine::Failure{message};
}
