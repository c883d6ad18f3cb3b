#pragma once
// The engine's torque over the band's forward spin. The rising part climbs at minTorque /
// peakVelocity, so the curve reaches twice minTorque at the peak and then steps down to
// peakTorque: the tuning is made with that shape, and it is kept.
namespace VerletPhysics {
class SimpleCaterpillarBand;
}

class EngineTorqueFunction {
 public:
  VerletPhysics::SimpleCaterpillarBand* band = nullptr;
  double peakVelocity = 0.0;
  double maxVelocity = 0.0;
  double minTorque = 0.0;
  double peakTorque = 0.0;
  double maxVelTorque = 0.0;
  double ascendSlope = 0.0;
  double descendSlope = 0.0;
  double torqueMultiplier = 1.0;
  bool throttling = false;

  EngineTorqueFunction(VerletPhysics::SimpleCaterpillarBand* rearBand, double peakVel, double maxVel, double minT,
                       double peakT, double maxVelT);

  void CalcSlopes();
  // v: the band's forward spin (the negated angular velocity of its rear wheel).
  double GetTorque(double v) const;
  double currentTracksAngularVelocity() const;
  // Sets the band's throttle: minus the torque while throttling, else 0.
  void Tick(double tpf);
  void Reset() { throttling = false; }
};
