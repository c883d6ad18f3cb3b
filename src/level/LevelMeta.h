#pragma once
// Level metadata: the small JSON record that menus and the level manager handle in bulk.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/time/DateTime.h"

enum class LevelProgress : int32_t { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

class LevelMeta {
public:
    ZarnothUtils::DateTime updated;  // UTC
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> creatorId;
    std::optional<std::string> creatorName;
    int32_t targetSnowmobileTier = 1;
    int32_t laps = 0;
    std::optional<std::string> environment = std::string("Forest");
    std::optional<std::string> environmentVariation = std::string("default");
    ZarnothUtils::DateTime uploaded;  // local time
    bool isImmortalized = false;
    float ratingRatio = 0.0f;
    int64_t ratingVotes = 0;
    int64_t globalAttempts = 0;
    int64_t playerAttempts = 0;
    int64_t bestScore = 0;
    int64_t bestLapScore = 0;
    LevelProgress progress = LevelProgress::None;
    bool isFavorite = false;
    std::optional<bool> isLiked;
    bool hasPowderSnow = false;
    bool hasIce = false;
    bool hasRamps = false;
    bool hasWater = false;

    LevelMeta() = default;
    LevelMeta(const LevelMeta&) = default;
    LevelMeta& operator=(const LevelMeta&) = default;
    virtual ~LevelMeta() = default;

    // The name without the "_easy_" and "_hard_" markers; empty without a name.
    std::string GetDisplayName() const;
};
