#pragma once
// Random choices drawn from the shared generator (SharedRandom); no generator of their own.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Math.h"
#include "foundation/util/SharedRandom.h"

namespace ZarnothUtils {

class RandomExt {
 public:
  static bool boolValue() { return SharedRandom::Range(0, 100) < 50; }
  static bool Percent(int32_t percent) { return SharedRandom::Range(0, 100) < percent; }
  static bool Percent(float percent) { return SharedRandom::value() < percent; }
  static engine::Color color();

  template <class T>
  static const T& Element(const std::vector<T>& list) {
    int32_t i = SharedRandom::Range(0, static_cast<int32_t>(list.size()));
    if (list.empty()) throw std::out_of_range("RandomExt.Element of an empty list");
    return list[static_cast<size_t>(i)];
  }
  // E's declared values must be listed by the caller (C++ has no enumeration reflection);
  // they are ordered by unsigned value like the declaration list of the enumeration.
  template <class E>
  static E Enum(std::vector<E> declaredValues) {
    std::stable_sort(declaredValues.begin(), declaredValues.end(), [](E a, E b) {
      using U = std::make_unsigned_t<std::underlying_type_t<E>>;
      return static_cast<U>(a) < static_cast<U>(b);
    });
    return Element(declaredValues);
  }

  // "-a-" + device id + "-" + 16 hex digits of UTC ticks + "-" + 8 hex digits of a draw.
  static std::string UUID();
  // This machine's id (the letters and digits of /etc/machine-id; "0000" without one).
  static std::string MachineId();
};

}  // namespace ZarnothUtils
