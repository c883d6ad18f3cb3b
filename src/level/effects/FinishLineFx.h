#pragma once
// The finish celebration of the shared race objects. When the local player finishes first, or
// second or third, a chain of effect objects lights up one after the other (a fixed pause apart)
// and the particle effects of that placement start at once. A rewind or restart switches it all
// off again. Effect objects with FinishLineFxAutoPlaceOnGround are dropped onto the ground once
// the track is built.
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Routine.h"
#include "engine/particles/ParticleSystem.h"

class FinishLineFxHandler : public engine::Component {
 public:
  float timeBetweenEachEntryInSequence = 0.1f;
  engine::GameObject* winningOnlyTriggeredInSequence = nullptr;
  engine::GameObject* secondOrThirdOnly_TriggeredInSequence = nullptr;
  engine::GameObject* immediate_winningOnly = nullptr;
  engine::GameObject* immediate_secondOrThirdOnly = nullptr;
  std::vector<engine::Transform*> effectsInSequenceWinning;
  std::vector<engine::Transform*> effectsInSequenceSecondOrThird;
  std::vector<engine::ParticleSystem*> particlesInFirstOnly;
  std::vector<engine::ParticleSystem*> particlesInSecondOrThird;
  engine::RoutineHandle sequenceWinOrSecondOrThirdRoutine;

  // Collects the sequence entries and particle systems and switches them off. Runs when the
  // component is created; call it again after changing the parents.
  void Collect();
  void AdjustPositionAccordingToGround();
  // 0-based placement: 0 (or lower) the winner's effects, 1 and 2 the others', above none.
  void ActivateFinishEffects(int playerPlacement);
  void DeactivateFinishLineEffects();
  engine::Routine TriggerSequenceFxOverTime(const std::vector<engine::Transform*>* list);

 protected:
  void Awake() override { Collect(); }

 private:
  void StopSequence();
};

class FinishLineFxAutoPlaceOnGround : public engine::Component {
 public:
  bool placeOnGround = true;
  // Drops the object straight down onto the "Default" layer below it; stays without a hit.
  void AdjustPositionAccordingToGround();
};
