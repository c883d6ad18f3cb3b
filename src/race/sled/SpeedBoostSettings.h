#pragma once
// The three curves that size a landing's speed bonus: by impact speed towards the track, by the
// frame's speed and by the share of band wheels in contact. The bonus is their product.
#include <nlohmann/json_fwd.hpp>

#include "core/Curves.h"

struct SpeedBoostSettings {
  engine::AnimationCurve speedBoostFactorAtImpact;
  engine::AnimationCurve speedBoostFactorAtSpeed;
  engine::AnimationCurve speedBoostFactorAtContact;

  float Evaluate(float impact, float speed, float contactShare) const {
    return speedBoostFactorAtImpact.Evaluate(impact) * speedBoostFactorAtSpeed.Evaluate(speed) *
           speedBoostFactorAtContact.Evaluate(contactShare);
  }

  // Each curve a list of keys [time, value, inTangent, outTangent] with rising times.
  static SpeedBoostSettings FromJson(const nlohmann::ordered_json& object, const char* what);
};
