/*
 * Keeps small numeric state between calls. The first two classes use theirs as a weight for a
 * linear blend of two numbers, and the third holds gains, a set point and a memory of past errors
 * and values. Reading a blend changes nothing, so it can be repeated freely between updates.
 */
#pragma once
// Small controllers: a value sliding between false and true, a value kept in a range,
// and a PID controller with a windowed integral.
#include <cstddef>
#include <vector>

namespace VerletPhysics {

class GradualTransition {
 public:
  double falseOrTrue = 0.5;
  double rateOfChangeTrue;
  double rateOfChangeFalse;

  // Zero seconds switch at once.
  GradualTransition(double secondsToFullyTrue, double secondsToFullyFalse);
  double Update(bool state, double tpf);
  // The weights for true and false add up to 1: at falseOrTrue 0.25 they are 0.25 and 0.75.
  double GetInterpolant(bool state) const { return state ? falseOrTrue : 1.0 - falseOrTrue; }
  double Interpolate(double ifFalse, double ifTrue) const { return ifFalse + (ifTrue - ifFalse) * falseOrTrue; }
  void Reset(bool state) { falseOrTrue = state ? 1.0 : 0.0; }
};

class Interpolator {
 public:
  double minValue;
  double maxValue;
  // A direct write to this field leaves interpolant_ as it was.
  double value = 0.0;

  Interpolator(double minimum, double maximum);
  void SetValue(double v);
  double interpolant() const { return interpolant_; }
  double Interpolate(double from, double to) const { return from + (to - from) * interpolant_; }

 private:
  void ClampValue();
  double interpolant_ = 0.0;
};

class PIDController {
 public:
  double setPoint = 0.0;
  bool doP = true;
  bool doI = true;
  bool doD = true;
  double pGain = 1.0;
  double iGain = 1.0;
  double dGain = 1.0;

  PIDController() : PIDController(40) {}
  explicit PIDController(int integralPeriod);

  double GetOutput(double value, double timeSinceLast);
  void Reset(double value);
  double previousValue() const { return previousValue_; }

 private:
  double previousValue_ = 0.0;
  double previousError_ = 0.0;
  std::vector<double> pastErrors_;
  std::vector<double> pastValues_;
  std::size_t pastValuesPointer_ = 0;
};

}  // namespace VerletPhysics
