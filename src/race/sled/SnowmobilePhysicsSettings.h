#pragma once
// The sled's physics settings (a data asset): the front-ski and rear-track collision fields.
// The defaults are the shipped tuning.

struct SnowmobilePhysicsSettings {
  // Front ski collision.
  double frontSkiFriction = 0.01;
  double frontSkiElasticity = 0.01;
  double frontSkiBuoyancy = 0.0;
  double frontSkiArea = 0.0;
  double frontSkiSurfaceTensionFactor = 1.0;
  double frontSkiFluidDragFactor = 1.0;

  // Rear track (band) collision and its wheels.
  double tracksFriction = 1.0;
  double tracksElasticity = 0.01;
  double tracksAngularDamp = 0.998;
  double tracksRollingDamp = 0.998;
  double tracksBuoyancy = 0.0;
  double tracksMaxFrictionCap = 8.16;
  double tracksGroundToWheelWeightRatio = 0.85;
  double tracksArea = 0.0;
  double tracksSurfaceTensionFactor = 1.0;
  double tracksFluidDragFactor = 1.0;
};
