/*
 * Collects the finish effects into two ordered sequences and two particle groups, all left
 * inactive, and later switches on the ones that match a placement. Collect has to run before
 * ActivateFinishEffects, which finds nothing to light in empty lists. The sequence runs as a
 * routine over time, while the particle groups are set in one go. The lists keep raw pointers
 * between calls, so the later steps wrap each one in a Handle and skip those that no longer
 * resolve.
 */
#include "level/effects/FinishLineFx.h"

#include <string>

#include "core/Transform.h"
#include "engine/physics2d/Physics.h"

namespace {

// Plays the system again from the start of its cycle, its particles cleared.
void Restart(engine::ParticleSystem& ps) {
  ps.Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  ps.Play(true);
}

// A child with "base" or "Base" in its name counts as a container: its children take its place in
// the list, one level deep. Children A, Base(B, C), D give A, B, C, D, which is also the order
// they light up in.
void CollectSequence(engine::GameObject* parent, std::vector<engine::Transform*>& out) {
  out.clear();
  engine::Handle<engine::GameObject> p(parent);
  if (!p) return;
  for (engine::Transform* child : p->transform().children()) {
    const std::string& name = child->gameObject().name;
    if (name.find("base") != std::string::npos || name.find("Base") != std::string::npos)
      out.insert(out.end(), child->children().begin(), child->children().end());
    else
      out.push_back(child);
  }
  for (engine::Transform* t : out) t->gameObject().SetActive(false);
}

// Passing true includes inactive objects. Collect switches these systems off, so a second Collect
// would otherwise miss them.
std::vector<engine::ParticleSystem*> SystemsBelow(engine::GameObject* parent) {
  engine::Handle<engine::GameObject> p(parent);
  return p ? p->GetComponentsInChildren<engine::ParticleSystem>(true) : std::vector<engine::ParticleSystem*>{};
}

}  // namespace

void FinishLineFxHandler::Collect() {
  CollectSequence(winningOnlyTriggeredInSequence, effectsInSequenceWinning);
  CollectSequence(secondOrThirdOnly_TriggeredInSequence, effectsInSequenceSecondOrThird);
  particlesInFirstOnly = SystemsBelow(immediate_winningOnly);
  particlesInSecondOrThird = SystemsBelow(immediate_secondOrThirdOnly);
  for (auto* list : {&particlesInFirstOnly, &particlesInSecondOrThird})
    for (engine::ParticleSystem* ps : *list) ps->gameObject().SetActive(false);
}

// Inactive placers are included too, since Collect may already have switched their effects off.
void FinishLineFxHandler::AdjustPositionAccordingToGround() {
  for (auto* p : gameObject().GetComponentsInChildren<FinishLineFxAutoPlaceOnGround>(true))
    p->AdjustPositionAccordingToGround();
}

void FinishLineFxHandler::StopSequence() {
  if (sequenceWinOrSecondOrThirdRoutine) StopRoutine(sequenceWinOrSecondOrThirdRoutine);
  // Clearing the handle makes a repeated call harmless.
  sequenceWinOrSecondOrThirdRoutine = {};
}

void FinishLineFxHandler::ActivateFinishEffects(int playerPlacement) {
  // At most one sequence runs at a time; entries the old one already lit stay on until
  // DeactivateFinishLineEffects.
  StopSequence();
  const bool first = playerPlacement <= 0;
  const bool secondOrThird = playerPlacement == 1 || playerPlacement == 2;
  if (first)
    sequenceWinOrSecondOrThirdRoutine = StartRoutine(TriggerSequenceFxOverTime(&effectsInSequenceWinning));
  else if (secondOrThird)
    sequenceWinOrSecondOrThirdRoutine = StartRoutine(TriggerSequenceFxOverTime(&effectsInSequenceSecondOrThird));
  // Both groups are visited for every placement, so the one that does not match is switched off.
  // Placement 1 turns the first group off and the second on; placement 3 turns both off and starts
  // no sequence.
  const std::pair<std::vector<engine::ParticleSystem*>*, bool> groups[] = {{&particlesInFirstOnly, first},
                                                                           {&particlesInSecondOrThird, secondOrThird}};
  for (const auto& [list, on] : groups)
    for (engine::ParticleSystem* ps : *list) {
      engine::Handle<engine::ParticleSystem> h(ps);
      if (!h) continue;
      h->gameObject().SetActive(on);
      if (on) Restart(*h);
    }
}

void FinishLineFxHandler::DeactivateFinishLineEffects() {
  // The routine has to stop first, or it would go on lighting entries after the loops below have
  // switched them off.
  StopSequence();
  for (auto* list : {&particlesInFirstOnly, &particlesInSecondOrThird})
    for (engine::ParticleSystem* ps : *list)
      if (engine::Handle<engine::ParticleSystem> h(ps); h) h->gameObject().SetActive(false);
  for (auto* list : {&effectsInSequenceWinning, &effectsInSequenceSecondOrThird})
    for (engine::Transform* t : *list)
      if (engine::Handle<engine::Transform> h(t); h) h->gameObject().SetActive(false);
}

engine::Routine FinishLineFxHandler::TriggerSequenceFxOverTime(const std::vector<engine::Transform*>* list) {
  if (!list) co_return;
  // A copy: the lists may be collected again while the sequence runs.
  const std::vector<engine::Transform*> entries = *list;
  for (engine::Transform* entry : entries) {
    // An entry can be destroyed during the pauses, so it is checked when its turn comes.
    engine::Handle<engine::Transform> h(entry);
    if (h) {
      h->gameObject().SetActive(true);
      for (auto* ps : h->gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) Restart(*ps);
    }
    // The pause also follows a skipped entry, so the rhythm holds: at 0.1 s the third entry lights
    // about 0.2 s after the first.
    co_await engine::WaitForSeconds{timeBetweenEachEntryInSequence};
  }
}

void FinishLineFxAutoPlaceOnGround::AdjustPositionAccordingToGround() {
  if (!placeOnGround) return;
  const engine::Vector3 p = transform().position();
  engine::RaycastHit hit;
  // The ray starts 20 above the object and reaches 100 down, so an object at y = 5 finds ground
  // between 25 and -75. Only y changes; the ray's z of -10 is not carried over to the object.
  if (engine::Physics::Raycast({p.x, p.y + 20, -10}, engine::Vector3::down(), hit, 100,
                               engine::LayerMask::GetMask({"Default"})))
    transform().SetPosition({p.x, hit.point.y, p.z});
}
