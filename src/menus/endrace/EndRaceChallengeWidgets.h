#pragma once
// The end-of-race screen's challenge widgets: a challenge's icon, the row of icons of the
// challenges completed or newly unlocked (each popping in turn), a challenge's description row
// and its info card.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "engine/ui/Graphic.h"
#include "progression/challenges/TrackChallenge.h"
#include "race/core/EndRaceScreen.h"
#include "userdata/Reward.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

// A challenge's icon: the sprite paired with its icon kind. Every kind that can occur needs a
// pair; a kind without one is an error and leaves the image as it was.
class TrackChallengeIconDisplay : public engine::Component {
 public:
  using Icon = TrackChallenge::Icon;
  std::vector<std::pair<Icon, engine::SpriteRef>> iconImagePair;
  engine::Image* image = nullptr;
  std::optional<Icon> shown;

  // The pairs of every kind, with the interface icons' "challenge_<kind>" sprites.
  void PairAllIcons();
  bool Initialize(Icon icon);
  bool Initialize(const EndRaceChallenge& challenge);
  // The kind's name as the challenge data writes it ("Airtime", "AvoidWater"...).
  static std::optional<Icon> IconFromName(const std::string& name);
  static std::string IconName(Icon icon);
  static TrackChallengeIconDisplay* Build(engine::Transform& parent, const std::string& name, float size);
};

// The icons of the challenges a race completed (or unlocked), each animated in turn; once all
// are done the action is called, once. The completion sounds take turns over all rows.
class EndRaceMenuChallengesUnlocked : public engine::Component {
 public:
  struct Challenge {
    TrackChallengeIconDisplay* icon = nullptr;
    engine::Transform* backgroundNormal = nullptr;
    engine::Transform* backgroundComplete = nullptr;
    engine::Transform* check = nullptr;
  };
  static constexpr float iconScale = 0.8625f;
  static int32_t soundCompleteCounter;
  // 1, 2 or 3: the next completion sound.
  static int32_t soundCompleteNumber() { return soundCompleteCounter % 3 + 1; }

  std::vector<Challenge> challengesIcons;
  std::vector<std::function<void()>> onAnimationsComplete;
  int32_t challengesToCount = 0;
  int32_t challengesDoneCounter = 0;
  bool onAnimationCompleteActivated = false;
  bool isInitiated = false;

  static EndRaceMenuChallengesUnlocked* Build(engine::Transform& parent, int slots);
  void InitChallengesCompleted(const std::vector<EndRaceChallenge>& challenges, std::function<void()> done);
  void InitChallengesUnlocked(const std::vector<EndRaceChallenge>& challenges, std::function<void()> done);

 protected:
  void Update() override;

 private:
  void Begin(const std::vector<EndRaceChallenge>& challenges, std::function<void()> done, bool completed);
  engine::Routine Completed(size_t index);
  engine::Routine Unlocked(size_t index);
};

// One challenge's line in a list: check or cross, description and price.
class EndRaceMenuChallengeDescriptionRow : public engine::Component {
 public:
  engine::Image* checkmarkImage = nullptr;
  engine::Image* checkMarkImageX = nullptr;
  engine::Text* priceLabel = nullptr;
  engine::Text* descriptionText = nullptr;
  engine::GameObject* greyBackground = nullptr;
  engine::GameObject* blueBackground = nullptr;
  TrackChallengeIconDisplay* iconDisplay = nullptr;
  engine::Color notDoneTextColor{0.6f, 0.6f, 0.65f, 1};

  static EndRaceMenuChallengeDescriptionRow* Build(engine::Transform& parent);
  void InitializeCompleted(const EndRaceChallenge& challenge, const Reward& reward);
  void InitializePreviouslyCompleted(const EndRaceChallenge& challenge, const Reward& reward);
  // The description shows for a first place or when challenges are unlocked; the cross only when
  // they are unlocked.
  void InitializeNotCompleted(const EndRaceChallenge& challenge, const Reward& reward, int32_t placement,
                              bool challengesUnlocked);

 private:
  void Common(const EndRaceChallenge& challenge, const Reward& reward);
};

// A challenge's card: icon, locked and completed looks, description and its soft and experience.
class TrackChallengeInfo : public engine::Component {
 public:
  struct RewardDisplay {
    engine::GameObject* root = nullptr;
    engine::Text* label = nullptr;
  };
  TrackChallengeIconDisplay* challengeIcon = nullptr;
  engine::Text* description = nullptr;
  RewardDisplay softReward, repReward;
  std::optional<EndRaceChallenge> challenge;
  bool locked = true;
  bool completed = false;

  static TrackChallengeInfo* Build(engine::Transform& parent);
  void Init(const std::optional<EndRaceChallenge>& shown, const std::optional<Reward>& reward);

 protected:
  void OnEnable() override;
};
