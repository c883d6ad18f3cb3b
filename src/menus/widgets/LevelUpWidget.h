#pragma once
// A level-up: the old and new level, the merged reward of the levels gained and the experience
// still needed for the next level. The end-of-race level-up layer and the level-up popup each
// build their own from the template "LevelUpWidget"; `instance()` is a shared one made on demand.
#include <cstdint>

#include "core/Component.h"
#include "ui/framework/StandardPopups.h"

namespace engine {
class Animator;
class Canvas;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class LevelUpWidget : public engine::Component {
 public:
  static constexpr const char* kResourcePath = "LevelUpWidget";
  // The widget's terms: the reward line ({0} the reward text) and the next-level line ({0} the
  // experience left).
  static constexpr const char* kLevelRewardTerm = "LevelUpWidget/LevelReward";
  static constexpr const char* kNextLevelTerm = "LevelUpWidget/NextLevel";
  // The animator's boolean that brings the widget in; Hide clears it.
  static constexpr const char* kShowParameter = "Show";

  engine::Text* oldLevelLabel = nullptr;
  engine::Text* newLevelLabel = nullptr;
  LocalizedLabel levelInfoParams;
  LocalizedLabel nextLevelRepParams;
  engine::GameObject* levelInfoRoot = nullptr;
  engine::Animator* animator = nullptr;
  engine::Canvas* canvas = nullptr;

  // The shared one, made from "LevelUpWidget" when there is none (null without the template).
  static LevelUpWidget* instance();

  // Both levels, the merged reward of levels oldLevel + 1 .. newLevel (its line hidden when there
  // is no reward text) and the player's experience left to the next level. The animator is left
  // alone.
  void Show(int32_t oldLevel, int32_t newLevel);
  // The animator's "Show" false.
  void Hide();

  // The template's tree under parent (the factory of "LevelUpWidget" builds it under a new root).
  static LevelUpWidget* Build(engine::Transform& parent);
  // Registers "LevelUpWidget".
  static void RegisterTemplate();

 protected:
  void Awake() override;
  void OnDestroy() override;
};
