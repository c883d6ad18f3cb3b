#pragma once
// The easing curves a tween can use: progress 0..1 in, eased progress out (0 at 0, 1 at 1).
// Kept in the engine itself because the engine sits below the foundation's math helpers.

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,  // overshoots past 1 before settling
  InOutExpo,
  InBack,  // pulls back below 0 before rising
  InCirc,
  OutCirc,
  Custom,  // a curve given to the tween (Tween::SetEase(curve)); alone it is linear
};

float Evaluate(Ease ease, float t);

}  // namespace engine
