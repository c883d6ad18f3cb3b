/*
 * Declares a scroller and its dots as components whose graphics, texts and dot list are public
 * members to be filled in from outside. The owner passes the starting index and its callbacks to
 * Initialize; after that the scroller sets each dot's state and calls SetEnabled to redraw it.
 */
#pragma once
// Previous and next buttons over the sled tiers with one dot per tier (equipped, open or locked).
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

class GarageBikeScrollerDot : public engine::Component {
 public:
  enum class States : int32_t { Regular = 0, Equipped = 1, Locked = 2 };
  engine::Handle<engine::GameObject> regularGraphics, regularActiveGraphics, equippedGraphics, equippedActiveGraphics,
      lockedGraphics, lockedActiveGraphics;
  States state = States::Regular;

  void Init(States newState, bool enabled);
  // Enabled means the dot of the sled being viewed, which gets the active graphic of its state.
  void SetEnabled(bool enabled);
  // Restarts the transform's pulse: scale 1 to 1.2 and back, forever.
  static void SetAnimation(engine::Transform& transform);
};

class GarageBikeScroller : public engine::Component {
 public:
  engine::Handle<engine::GameObject> nextBikeButton, previousBikeButton;
  engine::Text* nextBikeText = nullptr;
  engine::Text* previousBikeText = nullptr;
  engine::Text* currentBikeText = nullptr;
  engine::Handle<engine::GameObject> lockedRoot, equippedRoot, equipButtonRoot, nextBikeButtonGlow;
  // Ordered by tier: the dot at position i stands for tier i + 1.
  std::vector<GarageBikeScrollerDot*> allDots;
  int32_t currentBikeIndex = 0;
  std::function<void()> onClickNext, onClickPrevious, onClickEquip;
  // A tier counted from 1, unlike currentBikeIndex, or -1 when there is none.
  int32_t nextBikeThatCanBeBought = -1;

  void Initialize(int32_t startingBikeIndex, std::function<void()> next, std::function<void()> previous,
                  std::function<void()> equip);
  void OnClickNext();
  void OnClickprevious();
  void OnClickEquip();
  void UpdateDots(int32_t current);
  void UpdateState();
  void UpdateButtons();

 protected:
  void Start() override;
};
