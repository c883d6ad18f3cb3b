#pragma once
// The skill school's cards. `DrillyardSkillCard`: one skill in the skill menu (picture, title,
// lock, a completion mark per track with marks between them); a tap opens the skill's tracks
// menu, or says the skill is locked. `DrillyardTrackCard`: one track in a tracks menu
// (difficulty, description, environment, title, the sled); a tap starts the skill-school race,
// after a sled choice when the track takes any sled.
//
// A skill's record keeps one animation index: the skill card's unlock plays for index 0, the
// track cards' for their 1-based positions, each only while it is above the stored index.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "level/LevelMeta.h"
#include "menus/career/CareerWidgets.h"
#include "progression/skillschool/DrillyardSkill.h"
#include "ui/widgets/NormalizedButton.h"

class BikeIcon;

class DrillyardSkillCardTrackDisplay : public engine::Component {
 public:
  engine::SpriteRef completed;
  engine::SpriteRef notCompleted;
  engine::Image* background = nullptr;
  engine::GameObject* numberLabel = nullptr;
  engine::GameObject* checkMark = nullptr;
  engine::GameObject* bigScaleCheck = nullptr;
  bool isCompleted = false;

  void Initialize(bool completedTrack);
  // The big check marks the last completed track: this one done, the next not.
  void SetNextTrack(bool nextCompleted);
};

class DrillyardSkillCardIntervalProgression : public engine::Component {
 public:
  engine::GameObject* dots = nullptr;
  engine::GameObject* arrows = nullptr;
  bool previousTrackIsCompleted = false;

  void SetPreviousTrack(bool previousCompleted) { previousTrackIsCompleted = previousCompleted; }
  void SetNextTrack(bool nextCompleted);
};

class DrillyardSkillCard : public engine::Component {
 public:
  static constexpr const char* kLocked = "DrillyardSkillCardLocked";
  static constexpr const char* kUnlockedGrey = "DrillyardSkillCardUnlockedGrey";
  static constexpr const char* kUnlock = "DrillyardSkillCardUnlock";
  static constexpr const char* kUnlocked = "DrillyardSkillCardUnlocked";

  engine::Text* title = nullptr;
  engine::Image* background = nullptr;
  engine::Image* grayBackground = nullptr;
  engine::Image* image = nullptr;
  engine::GameObject* lockObject = nullptr;
  NormalizedButton* button = nullptr;
  engine::Animator* animator = nullptr;
  std::string screen;
  std::vector<DrillyardSkillCardTrackDisplay*> tracks;
  std::vector<DrillyardSkillCardIntervalProgression*> intervals;
  const DrillyardSkill* skill = nullptr;
  bool lockedParameter = false;
  bool isLocked = false;
  bool needToUpdateCardState = false;
  bool isCareerGrayedOut = false;
  // The animator state last applied (for the screens' status lines).
  std::string appliedState;

  // `shownSkill` must outlive the card (the menu's list holds it).
  void Initialize(const DrillyardSkill& shownSkill, bool locked, bool greyedByCareer);
  void OnClickCard();
  // Completed tracks of the skill, and its tracks.
  size_t completedMarks() const;

  // A card under parent, laid out for `trackCount` tracks (the code template).
  static DrillyardSkillCard* Make(engine::Transform& parent, size_t trackCount);
  static engine::AnimatorControllerRef Controller();

 protected:
  void Update() override;

 private:
  void ApplyTrackMarks();
  void ShowPicture();
};

class DrillyardTrackCard : public engine::Component {
 public:
  static constexpr const char* kUnlockedState = "DrylMenu_TrackCard-Unlocked";
  static constexpr const char* kUnlockState = "DrylMenu_TrackCard-Unlock";
  static constexpr const char* kLockedState = "DrylMenu_TrackCard-Locked";
  static constexpr const char* kCompletedState = "DrylMenu_TrackCard-Completed";
  static constexpr const char* kUnlockedParameter = "Unlocked";
  static constexpr const char* kCompletedParameter = "Completed";
  static constexpr const char* kEffectAmount = "_EffectAmount";
  // The partner's decal set every skill-school sled carries.
  static constexpr const char* kDecalSet = "tier7_dryxcarbon_set";

  const EnvironmentImages* environmentImages = nullptr;
  engine::Text* description = nullptr;
  engine::Text* title = nullptr;
  NormalizedButton* button = nullptr;
  engine::Image* environmentImage = nullptr;
  engine::Image* difficultyLevel = nullptr;
  engine::Animator* animator = nullptr;
  BikeIcon* bikeIcon = nullptr;
  engine::GameObject* anyBikeNode = nullptr;
  engine::GameObject* playLabel = nullptr;
  engine::GameObject* downloadingLabel = nullptr;
  engine::Image* bikeImage = nullptr;
  std::vector<engine::SpriteRef> difficultyLevels;
  std::shared_ptr<LevelMeta> levelMeta;
  const DrillyardSkill* skill = nullptr;
  const DrillyardSkill::TrackInfo* trackInfo = nullptr;
  bool isLocked = true;
  int32_t index = 0;
  bool isInitialized = false;
  // Whether this initialisation played the unlock transition (for tests and status lines).
  bool playedUnlock = false;

  // `shownSkill` and its track must outlive the card (the tracks menu holds them).
  void Initialize(const DrillyardSkill& shownSkill, const DrillyardSkill::TrackInfo& track, bool locked,
                  int32_t position);
  void InitializeMeta(std::shared_ptr<LevelMeta> meta);
  void OnClickStartRace();
  // Nothing while the level record is missing.
  void StartRace(int32_t tier);
  bool isDownloading() const { return !levelMeta; }

  // A card under parent named `name` (the code template).
  static DrillyardTrackCard* Make(engine::Transform& parent, const std::string& name);
  static engine::AnimatorControllerRef Controller();

 protected:
  void Update() override;
};
