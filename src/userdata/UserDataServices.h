#pragma once
// What the player-data layer asks of the layers above it. Start-up installs it once (src/app);
// see engine/Services.h. Every entry is optional: empty, the section answers as if the feature
// had nothing to say (no zone owned, no track list cached, no challenges, no known part).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Services.h"

namespace ZarnNet::Glimra::UserData {
struct TeamGoal;
}

struct UserDataServices : engine::ServicesRecord<UserDataServices> {
    // The alert popup with an OK button and two localised term keys (the UI layer).
    // Optional; empty: the alert is only logged.
    std::function<void(const std::string& headerKey, const std::string& bodyKey)> showAlert;

    // The wallet holds the zone's unlock item "Zone_<n>".
    std::function<bool(int32_t zone)> ownsZone;
    // The career's cached level ids of a zone; none while its track list is not cached.
    std::function<std::optional<std::vector<std::string>>(int32_t zone)> cachedLevelIds;
    // The challenge ids the mission system lists for a career track (track number from 1).
    std::function<std::vector<std::string>(int32_t zone, int32_t trackNumber)> trackChallengeIds;
    // A skill-school track was completed (the mission system).
    std::function<void()> onSkillTrackCompleted;
    // The player is exempt from adverts now (ad-free days or a bought removal).
    std::function<bool()> isFreeFromAds;
    // Recomputes the top bar's daily dash and daily goals dots.
    std::function<void()> updateDailyDashNotification;
    // The id is a sled part of the catalogue.
    std::function<bool(const std::string& partId)> isKnownPart;
    // The part's localised type and uncoloured rarity, for the arrival notice.
    std::function<std::pair<std::string, std::string>(const std::string& partId)> partTypeAndRarity;
    // The mission progress toast of a team goal.
    std::function<void(const ZarnNet::Glimra::UserData::TeamGoal&)> showTeamGoalProgress;
    // Wallet grants of a team goal's reward ("team_goal_<id>", no race id), then its save and sync.
    std::function<void(int64_t amount, const std::string& source)> earnHard;
    std::function<void(int64_t amount, const std::string& source)> earnSoft;
    std::function<void(int64_t xp, const std::string& source)> earnXp;
    std::function<void()> saveAndSyncWallet;
    // The sled power the team board is told about (the equipment's highest over owned sleds).
    std::function<int32_t()> highestBikePower;

    std::vector<std::string_view> MissingRequired() const { return {}; }
};
