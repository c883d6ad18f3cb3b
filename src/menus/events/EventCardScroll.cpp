/*
 * Snaps a row of cards to the centre of its container and tracks which card is open. Each Update
 * first tidies the open list, then finds the nearest card, optionally rescales the cards, and lets
 * a damped spring move the content. The drag handlers share the spring and drag flags with Update:
 * a drag turns the spring off and closes the cards, and its end hands control back. Open state
 * lives in the cards' animators, with openCards as a record of it.
 */
#include "menus/events/EventCardScroll.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"

namespace {
float Distance(const engine::Vector3& a, const engine::Vector3& b) {
  const engine::Vector3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
}  // namespace

void EventCardScroll::Awake() {
  contentRect = engine::AsRect(transform());
  // The parent is the viewport the cards are centred on; without one the container stays null and
  // Update does nothing.
  engine::Transform* parent = transform().parent();
  contentContainerRect = parent ? engine::AsRect(*parent) : nullptr;
}

int EventCardScroll::childCount() const { return static_cast<int>(transform().children().size()); }

bool EventCardScroll::IsOpen(const engine::GameObject& card) {
  const auto* animator = card.GetComponent<engine::Animator>();
  return animator && animator->GetBool(openFlag);
}

void EventCardScroll::SetOpen(engine::GameObject& card, bool open) {
  auto* animator = card.GetComponent<engine::Animator>();
  // Cards lacking an animator or the open parameter are skipped, so mixed children are allowed.
  if (animator && animator->HasParameter(openFlag)) animator->SetBool(openFlag, open);
}

engine::GameObject* EventCardScroll::NearestCard() const {
  if (!contentContainerRect) return nullptr;
  const engine::Vector3 middle = contentContainerRect->position();
  engine::GameObject* nearest = nullptr;
  float best = 0;
  for (engine::Transform* child : transform().children()) {
    const float d = Distance(child->position(), middle);
    // The strict comparison keeps the earlier child when two are equally near.
    if (!nearest || d < best) {
      nearest = &child->gameObject();
      best = d;
    }
  }
  return nearest;
}

void EventCardScroll::TidyOpenCards() {
  // Destroyed and closed cards are dropped first, so what remains is the card that was open before
  // this frame.
  std::erase_if(openCards, [](const auto& card) { return !card || !IsOpen(*card); });
  for (engine::Transform* child : transform().children()) {
    engine::GameObject& card = child->gameObject();
    if (!IsOpen(card)) continue;
    const bool known = std::any_of(openCards.begin(), openCards.end(), [&](const auto& c) { return c.Get() == &card; });
    if (known) continue;
    // A newly opened card closes the remembered ones and replaces them. If two cards open in the
    // same frame, the later child wins.
    for (const auto& old : openCards)
      if (old) SetOpen(*old, false);
    openCards.clear();
    openCards.emplace_back(&card);
  }
}

void EventCardScroll::Update() {
  if (!contentRect || !contentContainerRect) return;
  TidyOpenCards();
  engine::GameObject* nearest = NearestCard();
  const engine::Vector3 middle = contentContainerRect->position();
  if (scaleContent) {
    for (engine::Transform* child : transform().children()) {
      const auto* rect = engine::AsRect(*child);
      const float half = rect ? rect->rect().width * child->lossyScale().x / 2 : 0;
      const float target = Distance(child->position(), middle) > half ? 0.6f : 1.0f;
      const engine::Vector3 s = child->localScale();
      // Moves a tenth of the remaining way per call: a card at 1.0 heading for 0.6 goes to 0.96,
      // then 0.924.
      child->SetLocalScale({s.x + (target - s.x) * 0.1f, s.y + (target - s.y) * 0.1f, 0});
    }
  }
  // An open card holds the centre unless cards open automatically; in that mode, or with none
  // open, the nearest card is pulled in.
  engine::GameObject* anchor =
      !automaticOpenCenterContent && !openCards.empty() && openCards.front() ? openCards.front().Get() : nearest;
  const float dt = engine::Time::deltaTime();
  if (springEnabled && anchor && dt > 0) {
    // Pull the anchor card's world x onto the parent's; semi-implicit so large frames stay stable.
    const float scale = transform().lossyScale().x != 0 ? transform().lossyScale().x : 1;
    // The world distance is divided by the content's scale because anchoredPosition is in local
    // units: 50 world units at scale 0.5 are 100 here. A zero scale is replaced by 1 to avoid the
    // division.
    const float offset = (middle.x - anchor->transform().position().x) / scale;
    const float w = 2 * 3.14159265f * springFrequency;
    velocity += (w * w * offset - 2 * springDamping * w * velocity) * dt;
    const engine::Vector2 at = contentRect->anchoredPosition();
    contentRect->SetAnchoredPosition({at.x + velocity * dt, at.y});
  }
  // Comparing squares ignores the direction of travel. The drag test is needed because a drag
  // zeroes the velocity, which would otherwise count as being at rest.
  if (automaticOpenCenterContent && !draging && nearest && velocity * velocity < restSquaredSpeed && !IsOpen(*nearest))
    SetOpen(*nearest, true);
}

void EventCardScroll::OnBeginDrag(engine::PointerEventData&) {
  if (childCount() < 2) return;
  springEnabled = false;
  // Clearing the speed keeps the spring from resuming with its old motion when the drag ends.
  velocity = 0;
  draging = true;
  for (engine::Transform* child : transform().children()) SetOpen(child->gameObject(), false);
}

void EventCardScroll::OnDrag(engine::PointerEventData& e) {
  if (childCount() <= 1 || !contentRect) return;
  const engine::Vector2 at = contentRect->anchoredPosition();
  contentRect->SetAnchoredPosition({at.x + e.delta.x, at.y});
}

void EventCardScroll::OnEndDrag(engine::PointerEventData&) {
  if (childCount() <= 1) return;
  springEnabled = true;
  draging = false;
}
