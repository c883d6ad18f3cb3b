#pragma once
// Widgets of the rewards layers: a row per sled part won (its model, a rarity shine, the
// comparison with the part fitted now and an equip button) and the victory points flowing into
// the victory chest's keys.
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "core/Math.h"
#include "garage/mods/ModChestInstance.h"

class BikePart;
class BikePartModel;
class StatComparison;
class UIDeck;
namespace engine {
class Animator;
class Button;
class CanvasGroup;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class EndRaceRewardsLayerReward : public engine::Component {
 public:
  static constexpr float modelScale = 90;
  static constexpr float modelTowardsCamera = 100;

  engine::GameObject* rewardAndShineContainer = nullptr;
  engine::GameObject* rewardAndShineContainerParent = nullptr;
  engine::Text* partNameLabel = nullptr;
  engine::Button* equipButton = nullptr;
  StatComparison* statComparison = nullptr;
  engine::Animator* shineAnimator = nullptr;
  engine::Animator* bikePartAnimator = nullptr;
  BikePartModel* model = nullptr;
  engine::Vector3 localRewardParentSpawnPosition{};
  const BikePart* bikePart = nullptr;
  bool needToSetAnimatorRarity = false, needToHideShine = false, needToShowShine = false, needToHideBikePart = false,
       needToShowBikePart = false, needToPop = false;
  // The animator requests carried out, in order ("rarity 2", "shine hide", "part pop", ...).
  std::vector<std::string> requestsDone;

  // A row under parent, inactive.
  static EndRaceRewardsLayerReward* Build(engine::Transform& parent);
  // False (the row deactivated) for an id the part table does not hold.
  bool Initialize(const std::string& itemId);
  void SetShineAnimatorRarity();
  void HideShine();
  void ShowShine();
  void HideBikePart();
  void ShowBikePart();
  void Pop();
  void Show();
  void Hide();
  void OnClickEquip();
  void ReInitializeItem();
  void MoveTo(engine::Transform& target, float seconds);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool Ready(const engine::Animator* animator) const;
  void Fire(engine::Animator* animator, const char* trigger, const char* what);
};

class EndRaceRewardsLayerVP : public engine::Component {
 public:
  UIDeck* iconDeck = nullptr;
  engine::Text* vpText = nullptr;
  engine::CanvasGroup* rewardCanvas = nullptr;
  std::shared_ptr<ModChestInstance> chest;
  int32_t victoryPointsGained = 0;

  static EndRaceRewardsLayerVP* Build(engine::Transform& parent);
  // Without a victory chest the widget hides itself; the count shown first is the one before
  // this race's keys.
  void Init(int32_t victoryPoints);

 protected:
  void OnEnable() override;

 private:
  engine::Routine Flow();
};
