#pragma once
// The skill school's data: one DrillyardSkill per skill (its tracks, their forced sleds, signs,
// markings and challenges) and DryxSignData, the pictures and texts of the six sign kinds. Both
// are JSON data assets: data/Drillyard/Skills.json and data/Drillyard/SignData.json. A value of
// the wrong kind or a key the record does not have rejects the whole asset, the error naming the
// file and the value's path.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Result.h"
#include "garage/BikePartTypes.h"
#include "level/effects/LevelTrackMarking.h"
#include "progression/challenges/TrackChallengeBlueprint.h"

// The roadside and HUD sign kinds. A marking type 7 to 12 shows the sign kind type - 7.
enum class DrillyardSignType : int32_t { LeanBack = 0, LeanForward = 1, Brake = 2, Whip = 3, Scrub = 4, wheelie = 5 };

// The sign kind a marking type shows; none for green (and anything outside 7-12).
std::optional<DrillyardSignType> SignTypeOfMarking(LevelTrackMarking::MarkingType type);
const char* SignTypeName(DrillyardSignType type);
std::optional<DrillyardSignType> SignTypeFromName(std::string_view name);

class DrillyardSkill {
 public:
  // The sled a track is raced with.
  struct BikeInfo {
    bool anyBike = false;  // the player picks the tier (bikeTier recommended)
    int32_t bikeTier = 1;
    BikePartRarity rarity = BikePartRarity::Common;
  };
  struct SignPlacement {
    DrillyardSignType signType = DrillyardSignType::LeanBack;
    float xPosition = 0;  // metres after the start line, on every lap
  };
  using TrackMarkingInfo = ::TrackMarkingInfo;
  enum class WhipEnabled : int32_t { No = 0, WhipOnly = 1, ScrubAndWhip = 2 };

  struct TrackInfo {
    enum class DifficultyLevel : int32_t { Basic = 0, Intermediate = 1, Advanced = 2 };
    std::string trackInfoID;
    // The shipped level the skill's pack answers for this track.
    std::string levelID;
    DifficultyLevel difficultyLevel = DifficultyLevel::Basic;
    BikeInfo forcedBike;
    std::string teacherTextKey;
    std::string descriptionKey;
    WhipEnabled whipEnabled = WhipEnabled::No;
    std::vector<BlueprintRef> challengeBlueprints;
    std::vector<SignPlacement> signPlacements;
    std::vector<TrackMarkingInfo> trackMarkingPositions;
    bool showHUDSigns = false;
  };

  std::string skillID;
  std::string title;
  std::string subTitle;
  std::string assetRefSprite;
  std::string videoUrl;
  std::string lowQualityVideoUrl;
  std::string levelPack;
  std::vector<std::string> rewardKey;
  std::string rewardLocalizationKey;
  // The marking tile's template path; empty: the skill's tracks have no markings.
  std::string markingTile;
  std::vector<TrackInfo> tracksInfo;
  bool lockable = false;
  // Carried only: the race reads the track's flag of the same name.
  bool showHUDSigns = false;

  const std::string& SkillID() const { return skillID; }
  const std::string& Title() const { return title; }
  const std::string& SubTitle() const { return subTitle; }
  const std::string& AssetRefSprite() const { return assetRefSprite; }
  const std::string& VideoUrl() const { return videoUrl; }
  const std::string& LowQualityVideoUrl() const { return lowQualityVideoUrl; }
  const std::string& LevelPack() const { return levelPack; }
  const std::vector<std::string>& RewardKey() const { return rewardKey; }
  const std::string& RewardLocalizationKey() const { return rewardLocalizationKey; }
  const std::string& MarkingTile() const { return markingTile; }
  const std::vector<TrackInfo>& TracksInfo() const { return tracksInfo; }
  bool Lockable() const { return lockable; }

  // The track with the id; none when the skill has no such track.
  const TrackInfo* FindTrack(std::string_view trackInfoID) const;
  // The track's 1-based place in tracksInfo; 0 when it is not one of them.
  int32_t TrackIndex(const TrackInfo& track) const;
};

const char* DifficultyLevelName(DrillyardSkill::TrackInfo::DifficultyLevel level);
const char* WhipEnabledName(DrillyardSkill::WhipEnabled value);

// data/Drillyard/Skills.json: {"skills":[ ... ]} in display order.
struct DrillyardSkills {
  std::vector<DrillyardSkill> skills;

  const DrillyardSkill* Find(std::string_view skillID) const;

  // Reads the asset. Throws BlueprintError naming the value's path.
  static DrillyardSkills Parse(const nlohmann::json& j);
  // Reads the file (at most 16 MB): an error is logged naming the file and the value, and nothing
  // is returned.
  static engine::Result<DrillyardSkills> Load(const std::string& file);
};

// data/Drillyard/SignData.json: the sign kinds' sprites (asset keys) and text terms.
class DryxSignData {
 public:
  struct SpriteToEnum {
    std::string sprite;
    DrillyardSignType type = DrillyardSignType::LeanBack;
  };
  struct TextToEnum {
    std::string localizationKey;
    DrillyardSignType type = DrillyardSignType::LeanBack;
  };
  std::vector<SpriteToEnum> spriteToEnums;
  std::vector<TextToEnum> textToEnums;
  std::string defaultSprite;

  // The first entry's sprite for the kind; the default sprite when that sprite is empty or the
  // kind has no entry.
  const std::string& GetSprite(DrillyardSignType kind) const;
  // The first entry's text key for the kind; the empty text (no label) when it has none.
  std::string GetLocalizationKey(DrillyardSignType kind) const;

  static DryxSignData Parse(const nlohmann::json& j);
  static engine::Result<DryxSignData> Load(const std::string& file);
};
