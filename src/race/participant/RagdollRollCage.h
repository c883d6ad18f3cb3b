#pragma once
// The roll cage after it breaks off: one rigid body, thrown from the cage's pose once until it is
// reset (hidden again).
#include "core/Component.h"
#include "engine/physics2d/Rigidbody.h"
#include "race/participant/RagdollSled.h"
#include "race/participant/RagdollTemplate.h"

class RagdollRollCage : public engine::Component {
 public:
  static RagdollRollCage* Create(const RagdollTemplate& t);

  engine::Rigidbody* rigidbody = nullptr;
  RagdollParticipantView player;
  bool isThrown = false;

  void Init(const RagdollParticipantView& participant);
  void Throw(engine::Vector3 velocity);
  void Reset();
};
