#pragma once
// What a flip goal asks for, by its kind: the race's track challenges and the daily goals read
// the same four kinds from their tables.
#include <cstdint>

enum class FlipKind : int32_t { Backflips = 0, Frontflips = 1, Either = 2, Both = 3 };

struct FlipTargets {
  int32_t backflips = 0, frontflips = 0;
};

// Either asks `amount` of each, one kind being enough; Both asks `amount` back and `amount2` front.
constexpr FlipTargets FlipTargetsOf(FlipKind kind, int32_t amount, int32_t amount2) {
  switch (kind) {
    case FlipKind::Backflips:
      return {amount, 0};
    case FlipKind::Frontflips:
      return {0, amount};
    case FlipKind::Either:
      return {amount, amount};
    case FlipKind::Both:
      return {amount, amount2};
  }
  return {};
}
