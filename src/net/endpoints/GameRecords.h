#pragma once
// Records of the game's own endpoints: published levels and drafts, and the race-event and duel
// records the endpoints carry whole. Header-only, like every wire record.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/Json.h"
#include "net/Records.h"

namespace ZarnNet {

// A record owned by a layer above the backend client: kept as the JSON object it came in, so a
// round trip loses no member; that layer reads the members it knows.
struct OpaqueRecord {
  Json::Reader members = Json::Reader::object();

  void WriteJson(Json::Writer& out) const {
    for (auto it = members.begin(); it != members.end(); ++it) out[it.key()] = Json::Writer::parse(it.value().dump());
  }
  void ReadJson(const Json::Reader& in) { members = in; }
};

}  // namespace ZarnNet

namespace ZarnNet::API {

enum class LevelProgress : std::int32_t { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

// A published level as the server lists it, with the asking player's own progress.
struct PublishedLevel {
  enum class Order : std::int32_t {
    None = 0,
    NameAsc = 1,
    NameDesc = 2,
    UploadedAsc = 3,
    UploadedDesc = 4,
    RatingAsc = 5,
    RatingDesc = 6,
    AttemptsAsc = 7,
    AttemptsDesc = 8,
  };

  std::string id;
  std::string name;
  std::string creatorId;
  std::string creatorName;
  std::int64_t uploaded = 0;
  std::int64_t laps = 0;
  std::int64_t targetSnowmobileTier = 0;
  std::string environment;
  std::string environmentVariation;
  bool isImmortalized = false;
  float ratingRatio = 0;
  std::int64_t ratingVotes = 0;
  std::int64_t globalAttempts = 0;
  bool hasPowderSnow = false, hasIce = false, hasRamps = false, hasWater = false;
  LevelProgress progress = LevelProgress::None;
  std::int64_t playerAttempts = 0;
  std::int64_t bestScore = 0;
  std::int64_t bestLapScore = 0;
  bool isFavorite = false;
  std::optional<bool> isLiked;

  ZN_FIELDS(id, name, creatorId, creatorName, uploaded, laps, targetSnowmobileTier, environment, environmentVariation,
            isImmortalized, ratingRatio, ratingVotes, globalAttempts, hasPowderSnow, hasIce, hasRamps, hasWater,
            progress, playerAttempts, bestScore, bestLapScore, isFavorite, isLiked)
};

// One of the player's track drafts on the server; times in milliseconds since 1970-01-01 UTC.
struct LevelDraft {
  std::string id;
  std::string name;
  std::int64_t created = 0;
  std::int64_t modified = 0;
  std::string environment;
  std::int32_t targetBikeTier = 0;

  ZN_FIELDS(id, name, created, modified, environment, targetBikeTier)
};

// A server-defined race event; the race-event layer completes it after it is read (onLoad).
struct RaceEvent : OpaqueRecord {
  enum class Live : std::int32_t { No = 0, Alpha = 1, Beta = 2, Release = 3 };
  // What every event request sends as "live".
  static constexpr Live live = Live::Release;

  // The player's standing in an event.
  struct UserStats {
    std::int64_t lastEarnedSessionTime = 0;
    std::vector<std::int32_t> earnedSessions;
    std::vector<std::int32_t> boughtSessions;
    std::vector<std::int32_t> usedSessions;
    bool didFinish = false;

    ZN_FIELDS(lastEarnedSessionTime, earnedSessions, boughtSessions, usedSessions, didFinish)
  };
};

}  // namespace ZarnNet::API

ZN_ENUM_NAMES(ZarnNet::API::LevelProgress, "None", "Bronze", "Silver", "Gold")
ZN_ENUM_NAMES(ZarnNet::API::PublishedLevel::Order, "None", "NameAsc", "NameDesc", "UploadedAsc", "UploadedDesc",
              "RatingAsc", "RatingDesc", "AttemptsAsc", "AttemptsDesc")
ZN_ENUM_NAMES(ZarnNet::API::RaceEvent::Live, "No", "Alpha", "Beta", "Release")
