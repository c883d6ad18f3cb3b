#pragma once
// The wire records of the level endpoints, shared by the game and glimra-server (header only,
// on the wire record layer alone).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/endpoints/PublishedLevelOrder.h"
#include "net/Records.h"

namespace ZarnNet::API {

struct PublishedLevel {
  // Sent by name.
  using Order = ::PublishedLevelOrder;

  std::string id;
  std::string name;
  std::string creatorId;
  std::string creatorName;
  std::int64_t uploaded = 0;  // ms since 1970 UTC
  std::int64_t laps = 0;
  std::int64_t targetSnowmobileTier = 1;
  std::string environment;
  std::string environmentVariation;
  bool isImmortalized = false;
  float ratingRatio = 0;
  std::int64_t ratingVotes = 0;
  std::int64_t globalAttempts = 0;
  std::int64_t playerAttempts = 0;
  std::int64_t bestScore = 0;
  std::int64_t bestLapScore = 0;
  bool hasPowderSnow = false;
  bool hasIce = false;
  bool hasRamps = false;
  bool hasWater = false;
  bool isFavorite = false;
  std::int32_t progress = 0;
  std::optional<bool> isLiked;
  ZN_FIELDS(id, name, creatorId, creatorName, uploaded, laps, targetSnowmobileTier, environment, environmentVariation,
            isImmortalized, ratingRatio, ratingVotes, globalAttempts, playerAttempts, bestScore, bestLapScore,
            hasPowderSnow, hasIce, hasRamps, hasWater, isFavorite, progress, isLiked)
};

struct GetPublishedLevelsFromIdsRequest {
  std::vector<std::string> levelIds;
  ZN_FIELDS(levelIds)
};
struct GetPublishedLevelsFromIdsResponse : ResponseBase {
  std::map<std::string, PublishedLevel> levels;
  std::vector<std::string> missingLevels;
  ZN_FIELDS_DERIVED(ResponseBase, levels, missingLevels)
};

// One page of a user's published levels; the answer's cursor is none after the last page.
struct GetPublishedLevelsFromUserRequest {
  std::string userId;
  PublishedLevel::Order order = PublishedLevel::Order::None;
  std::int32_t pageSize = 25;
  std::optional<std::string> cursor;
  ZN_FIELDS(userId, order, pageSize, cursor)
};
struct GetPublishedLevelsFromUserResponse : ResponseBase {
  std::vector<PublishedLevel> levels;
  std::optional<std::string> cursor;
  ZN_FIELDS_DERIVED(ResponseBase, levels, cursor)
};

// The random-level endpoints (switched off in this game).
struct GetRandomPublishedLevelResponse : ResponseBase {
  PublishedLevel level;
  ZN_FIELDS_DERIVED(ResponseBase, level)
};
struct GetRandomLevelFromPackRequest {
  std::string packId;
  std::string lastTrackId;
  ZN_FIELDS(packId, lastTrackId)
};

struct DownloadLevelRequest {
  std::string levelId;
  ZN_FIELDS(levelId)
};

}  // namespace ZarnNet::API

ZN_ENUM_NAMES(ZarnNet::API::PublishedLevel::Order, "None", "NameAsc", "NameDesc", "UploadedAsc", "UploadedDesc",
              "RatingAsc", "RatingDesc", "AttemptsAsc", "AttemptsDesc")
