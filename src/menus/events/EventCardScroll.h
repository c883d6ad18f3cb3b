#pragma once
// A row of cards dragged sideways and pulled back by a damped spring until a card rests in the
// middle of its parent; optionally the resting card is opened (its animator's "open" flag) and
// cards away from the middle shrink. At most the newest opened card stays open.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class RectTransform;
}

class EventCardScroll : public engine::Component,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
 public:
  static constexpr const char* openFlag = "open";
  static constexpr float restSquaredSpeed = 0.05f;

  bool scaleContent = false;
  bool automaticOpenCenterContent = false;
  // The spring: how fast it swings (per second) and how much of that it damps (1: no overshoot).
  float springFrequency = 4;
  float springDamping = 0.9f;

  engine::RectTransform* contentRect = nullptr;
  engine::RectTransform* contentContainerRect = nullptr;
  bool draging = false;
  bool springEnabled = true;
  float velocity = 0;  // of the content's anchored x, units a second
  std::vector<engine::Handle<engine::GameObject>> openCards;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  // The child nearest the parent's middle, or none.
  engine::GameObject* NearestCard() const;
  static bool IsOpen(const engine::GameObject& card);
  static void SetOpen(engine::GameObject& card, bool open);

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override { openCards.clear(); }

 private:
  void TidyOpenCards();
  int childCount() const;
};
