/*
 * Steps through the sled tiers one at a time and keeps the dots, labels and buttons in line with
 * the sled being looked at. A next or previous click changes currentBikeIndex, redraws through
 * UpdateState and then tells the owner through its callback. The dots follow the stored equipped
 * tier and content gating, while the locked, equipped and equip roots follow ownership. UpdateDots
 * also records the tier that the next button's glow hints at, so it has to run before
 * UpdateButtons.
 */
#include "menus/garage/GarageBikeScroller.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/tween/Ease.h"
#include "core/tween/Tween.h"
#include "engine/ui/Text.h"
#include "garage/BikeUpgradeManager.h"
#include "progression/career/ContentGating.h"
#include "userdata/UserDataBlob.h"
#include "userdata/sections/Equipment.h"
#include "userdata/UserDataManager.h"

namespace {

void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// Scale 1 to `to` and back forever.
void Pulse(engine::Transform& transform, float to) {
  // Ends an earlier pulse first, or repeated calls would leave several endless tweens setting the
  // same scale.
  engine::Tweens::Kill(&transform);
  transform.SetLocalScale({1, 1, 1});
  // The tween loops without end, so it holds a handle and checks it at each step instead of
  // keeping a pointer to a transform that may be gone.
  engine::Handle<engine::Transform> target(&transform);
  engine::Tween::Create(1.0f,
                        [target, to](float p) {
                          if (engine::Transform* t = target.Get()) {
                            // With to = 1.2 and p = 0.5 the scale is 1.1; a target below 1, such
                            // as the glow's 0.5, shrinks instead.
                            const float s = 1.0f + (to - 1.0f) * p;
                            t->SetLocalScale({s, s, s});
                          }
                        })
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetTarget(&transform);
}

}  // namespace

void GarageBikeScrollerDot::SetAnimation(engine::Transform& transform) { Pulse(transform, 1.2f); }

void GarageBikeScrollerDot::Init(States newState, bool enabled) {
  state = newState;
  SetEnabled(enabled);
}

void GarageBikeScrollerDot::SetEnabled(bool enabled) {
  for (auto* object : {&regularGraphics, &regularActiveGraphics, &equippedGraphics, &equippedActiveGraphics,
                       &lockedGraphics, &lockedActiveGraphics})
    Show(*object, false);
  auto pick = [enabled](const engine::Handle<engine::GameObject>& idle,
                        const engine::Handle<engine::GameObject>& active) {
    Show(enabled ? active : idle, true);
    if (enabled && active) SetAnimation(active->transform());
  };
  switch (state) {
    case States::Locked:
      pick(lockedGraphics, lockedActiveGraphics);
      break;
    case States::Regular:
      pick(regularGraphics, regularActiveGraphics);
      break;
    case States::Equipped:
      pick(equippedGraphics, equippedActiveGraphics);
      if (regularActiveGraphics) {
        // A selected equipped dot shows this graphic too. It may still carry a pulse from when the
        // dot was Regular, so that is stopped and the scale put back to 1.
        engine::Tweens::Kill(&regularActiveGraphics->transform());
        Show(regularActiveGraphics, enabled);
        regularActiveGraphics->transform().SetLocalScale({1, 1, 1});
      }
      break;
  }
}

void GarageBikeScroller::Start() {
  if (nextBikeButtonGlow) Pulse(nextBikeButtonGlow->transform(), 0.5f);
}

void GarageBikeScroller::Initialize(int32_t startingBikeIndex, std::function<void()> next,
                                    std::function<void()> previous, std::function<void()> equip) {
  onClickNext = std::move(next);
  onClickPrevious = std::move(previous);
  onClickEquip = std::move(equip);
  currentBikeIndex = startingBikeIndex;
  UpdateDots(currentBikeIndex);
  UpdateState();
}

void GarageBikeScroller::UpdateDots(int32_t current) {
  nextBikeThatCanBeBought = -1;
  const int32_t equipped = PlayerData().equipment.data.storedEquippedBikeTier;
  for (size_t i = 0; i < allDots.size(); ++i) {
    GarageBikeScrollerDot* dot = allDots[i];
    const int32_t tier = static_cast<int32_t>(i) + 1;
    if (tier != equipped && ContentGating::IsBikeUnlocked(tier)) {
      dot->state = GarageBikeScrollerDot::States::Regular;
      // Later tiers overwrite earlier ones: with tiers 3 and 4 both unlocked and unowned, 4 is
      // kept.
      if (!BikeUpgrades().OwnsBike(tier)) nextBikeThatCanBeBought = tier;
    } else {
      // The equipped tier gets the Equipped look whether or not gating reports it unlocked.
      dot->state = tier == equipped ? GarageBikeScrollerDot::States::Equipped : GarageBikeScrollerDot::States::Locked;
    }
    dot->SetEnabled(static_cast<int32_t>(i) == current);
  }
}

void GarageBikeScroller::UpdateState() {
  // The index counts from 0 and the labels from 1: index 1 gives "Bike 1", "Bike 2" and "Bike 3"
  // for previous, current and next.
  if (nextBikeText) nextBikeText->SetText(fmt::format("Bike {}", currentBikeIndex + 2));
  if (currentBikeText) currentBikeText->SetText(fmt::format("Bike {}", currentBikeIndex + 1));
  if (previousBikeText) previousBikeText->SetText(fmt::format("Bike {}", currentBikeIndex));
  UpdateDots(currentBikeIndex);
  Show(previousBikeButton, currentBikeIndex > 0);
  Show(nextBikeButton, currentBikeIndex < static_cast<int32_t>(allDots.size()) - 1);
  UpdateButtons();
}

void GarageBikeScroller::UpdateButtons() {
  const int32_t tier = currentBikeIndex + 1;
  if (BikeUpgrades().OwnsBike(tier)) {
    const bool equipped = tier == PlayerData().equipment.data.storedEquippedBikeTier;
    Show(lockedRoot, false);
    Show(equippedRoot, equipped);
    Show(equipButtonRoot, !equipped);
  } else {
    Show(lockedRoot, true);
    Show(equippedRoot, false);
    Show(equipButtonRoot, false);
  }
  // The -1 for "no such tier" can't match here, since tier + 1 is at least 2 for a valid index.
  Show(nextBikeButtonGlow, nextBikeThatCanBeBought == tier + 1);
}

void GarageBikeScroller::OnClickNext() {
  ++currentBikeIndex;
  // Redrawn before the callback, so the owner finds the new index already in place.
  UpdateState();
  if (onClickNext) onClickNext();
}

void GarageBikeScroller::OnClickprevious() {
  --currentBikeIndex;
  UpdateState();
  if (onClickPrevious) onClickPrevious();
}

void GarageBikeScroller::OnClickEquip() {
  // Here the callback comes first: it may change the equipped tier, which UpdateState then reads.
  if (onClickEquip) onClickEquip();
  UpdateState();
}
