/*
 * Field-by-field arithmetic combines and scales attribute sets, and a table of weights then turns
 * one set into six scores, one for each group of settings. Each score is the sum of the five
 * attributes times the weights of its row. The default rows can be replaced by those of an asset
 * through FromJson. Nothing here clamps, so a score stays within 0..1 only while the attributes do
 * and the row's weights are not negative and sum to 1.
 */
#pragma once
// The five sled attributes (each about 0..1: part stats / 1000) and how their weighted sums pick
// a point between the weakest and the strongest sled's settings per group of fields.
#include <string>

#include <nlohmann/json_fwd.hpp>

// The operators build their results by position, so the order of the fields matters: swapping two
// of them would still compile but mix up the values.
struct BikePartAttributes {
  double speed = 0.0;
  double acceleration = 0.0;
  double traction = 0.0;
  double weight = 0.0;
  double handling = 0.0;

  friend BikePartAttributes operator+(const BikePartAttributes& a, const BikePartAttributes& b) {
    return {a.speed + b.speed, a.acceleration + b.acceleration, a.traction + b.traction, a.weight + b.weight,
            a.handling + b.handling};
  }
  friend BikePartAttributes operator-(const BikePartAttributes& a, const BikePartAttributes& b) {
    return {a.speed - b.speed, a.acceleration - b.acceleration, a.traction - b.traction, a.weight - b.weight,
            a.handling - b.handling};
  }
  // Multiplies field by field and gives five values; the weighted sum to a single number is
  // CalcPhysicsParameters.
  friend BikePartAttributes operator*(const BikePartAttributes& a, const BikePartAttributes& b) {
    return {a.speed * b.speed, a.acceleration * b.acceleration, a.traction * b.traction, a.weight * b.weight,
            a.handling * b.handling};
  }
  // A zero field in b gives infinity or not-a-number in that field and leaves the other four as
  // they should be.
  friend BikePartAttributes operator/(const BikePartAttributes& a, const BikePartAttributes& b) {
    return {a.speed / b.speed, a.acceleration / b.acceleration, a.traction / b.traction, a.weight / b.weight,
            a.handling / b.handling};
  }
  friend BikePartAttributes operator*(const BikePartAttributes& a, double s) {
    return {a.speed * s, a.acceleration * s, a.traction * s, a.weight * s, a.handling * s};
  }
  // Multiplies by the reciprocal, so a / 2 equals a * 0.5 bit for bit.
  friend BikePartAttributes operator/(const BikePartAttributes& a, double s) { return a * (1.0 / s); }
  // Compares exactly, without a tolerance, so sums that differ only by rounding are unequal.
  friend bool operator==(const BikePartAttributes&, const BikePartAttributes&) = default;
};

// One row of weights, filled by position in the map below, so its field order must match those
// lists.
struct InfluenceFromPartAttribute {
  double speed = 0.0;
  double acceleration = 0.0;
  double traction = 0.0;
  double weight = 0.0;
  double handling = 0.0;
};

struct AttributeToPhysicsMap {
  std::string help = "Please make the weights add up to 1.0";
  InfluenceFromPartAttribute topSpeedInfluence{1, 0, 0, 0, 0};
  // Acceleration 0.5 and weight 1.0 give 0.8 * 0.5 + 0.2 * 1.0 = 0.6.
  InfluenceFromPartAttribute accelerationInfluence{0, 0.8, 0, 0.2, 0};
  InfluenceFromPartAttribute tractionInfluence{0, 0.2, 0.8, 0, 0};
  InfluenceFromPartAttribute suspensionInfluence{0, 0, 0, 0.2, 0.8};
  InfluenceFromPartAttribute tiltingInfluence{0, 0, 0, 0.3, 0.7};
  InfluenceFromPartAttribute brakingInfluence{0, 0, 0.5, 0, 0.5};

  // With weights summing to 1 this is an average: five attributes of 0.5 give 0.5 for any such
  // row.
  static double CalcPhysicsParameters(const BikePartAttributes& a, const InfluenceFromPartAttribute& w) {
    return a.speed * w.speed + a.acceleration * w.acceleration + a.traction * w.traction + a.weight * w.weight +
           a.handling * w.handling;
  }
  double GetTopSpeed(const BikePartAttributes& a) const { return CalcPhysicsParameters(a, topSpeedInfluence); }
  double GetAcceleration(const BikePartAttributes& a) const { return CalcPhysicsParameters(a, accelerationInfluence); }
  double GetTraction(const BikePartAttributes& a) const { return CalcPhysicsParameters(a, tractionInfluence); }
  double GetSuspension(const BikePartAttributes& a) const { return CalcPhysicsParameters(a, suspensionInfluence); }
  double GetTilting(const BikePartAttributes& a) const { return CalcPhysicsParameters(a, tiltingInfluence); }
  double GetBraking(const BikePartAttributes& a) const { return CalcPhysicsParameters(a, brakingInfluence); }

  // Reads the map asset; every row must be present with five finite weights summing to 1
  // (within 1e-6), else ZarnothUtils::FormatError names the row.
  static AttributeToPhysicsMap FromJson(const nlohmann::ordered_json& object, const char* what);
};
