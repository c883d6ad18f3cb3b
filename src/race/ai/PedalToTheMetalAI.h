#pragma once
// The simpler rule-based computer rider: throttle unless the nose points up steeply, lean
// forward while slow, else lean to follow the ground ahead. No game mode creates one.
#include "race/ai/PlayerAI.h"

class PedalToTheMetalAI : public PlayerAI {
 public:
  PhysicsInput HandleInput() override;
};
