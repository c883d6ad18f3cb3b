#pragma once
// Records what a tween reports, frame by frame.
#include <cstdint>
#include <vector>

#include "core/Time.h"
#include "core/tween/Tween.h"

struct TweenLog {
  std::vector<std::pair<int64_t, float>> updates;  // (frame, eased progress)
  std::vector<int64_t> completes;                  // frames

  engine::Tween Make(int frames) {
    return engine::Tween::Create(frames / 60.0f)
        .OnUpdate([this](float v) { updates.emplace_back(engine::Time::frameCount(), v); })
        .OnComplete([this] { completes.push_back(engine::Time::frameCount()); });
  }
  // The frame before the first one that showed progress above 0 (when it began to move); -1: never.
  int64_t StartFrame() const {
    for (auto& [f, v] : updates)
      if (v > 0) return f - 1;
    return -1;
  }
  float Last() const { return updates.empty() ? -1.0f : updates.back().second; }
  // The value shown on a frame (the last one given that frame); -1 when none.
  float At(int64_t frame) const {
    float r = -1;
    for (auto& [f, v] : updates)
      if (f == frame) r = v;
    return r;
  }
};
