#pragma once
// A timed boost source: a strong push for powerDuration, then a weaker one until duration.
class Snowmobile;

class Rocket {
 public:
  bool isBoosting = false;
  double beenBoostingForTime = 0.0;
  double strength = 0.0;
  double duration = 0.0;
  double powerStrength = 0.0;
  double powerDuration = 0.0;
  Snowmobile* snowmobile = nullptr;

  Rocket(Snowmobile* sled, double strength_, double duration_, double powerStrength_, double powerDuration_)
      : strength(strength_),
        duration(duration_),
        powerStrength(powerStrength_),
        powerDuration(powerDuration_),
        snowmobile(sled) {}

  void Fire() {
    if (isBoosting) return;
    isBoosting = true;
    beenBoostingForTime = 0.0;
  }
  void Tick(double tpf);
  void Reset() { isBoosting = false; }
};
