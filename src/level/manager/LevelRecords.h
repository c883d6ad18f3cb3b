#pragma once
// The wire records of the level endpoints, shared by the game and glimra-server (header only,
// on the wire record layer alone).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/Records.h"

namespace ZarnNet::API {

struct PublishedLevel {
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
    ZN_FIELDS(id, name, creatorId, creatorName, uploaded, laps, targetSnowmobileTier, environment,
              environmentVariation, isImmortalized, ratingRatio, ratingVotes, globalAttempts, playerAttempts,
              bestScore, bestLapScore, hasPowderSnow, hasIce, hasRamps, hasWater, isFavorite, progress, isLiked)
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

struct DownloadLevelRequest {
    std::string levelId;
    ZN_FIELDS(levelId)
};

}  // namespace ZarnNet::API
