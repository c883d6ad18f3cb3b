/*
 * Keeps an int or a bool per type and name in the engine preferences; T only supplies the key's
 * prefix, so one name can be used under several types.
 */
#pragma once
// Integers and flags stored under "<full type name>_<name>", written to storage at once.

#include <string>
#include <string_view>

#include "core/Preferences.h"
#include "foundation/singleton/TypeNames.h"

namespace ZarnothUtils {

template <class T>
class QuickVars {
 public:
  static std::string Key(std::string_view name) { return FullTypeName<T>() + "_" + std::string(name); }

  static void Store(std::string_view name, int value) {
    engine::Preferences::SetInt(Key(name), value);
    engine::Preferences::Save();
  }
  static void Store(std::string_view name, bool value) { Store(name, value ? 1 : 0); }
  static int Fetch(std::string_view name, int defaultValue) {
    return engine::Preferences::GetInt(Key(name), defaultValue);
  }
  // Any stored non-zero integer reads as true, since flags and integers share the same keys.
  static bool Fetch(std::string_view name, bool defaultValue) { return Fetch(name, defaultValue ? 1 : 0) != 0; }
};

}  // namespace ZarnothUtils
