#pragma once
// Records of the game's own endpoints: published levels and drafts, and the race-event and duel
// records the endpoints carry whole. The JSON bodies are in GameRecords.cpp, like every wire
// record's beside its header.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/JsonFields.h"
#include "net/Records.h"
#include "net/endpoints/LevelRecords.h"

namespace ZarnNet {

// A record owned by a layer above the backend client: kept as the JSON object it came in, so a
// round trip loses no member; that layer reads the members it knows.
struct OpaqueRecord {
  Json::Object members;

  void WriteJson(Json::Writer& out) const;
  void ReadJson(const Json::Reader& in);
};

}  // namespace ZarnNet

namespace ZarnNet::API {

enum class LevelProgress : std::int32_t { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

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
ZN_ENUM_NAMES(ZarnNet::API::RaceEvent::Live, "No", "Alpha", "Beta", "Release")
