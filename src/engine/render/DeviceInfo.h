#pragma once
// What the device reports about itself: memory, the largest texture, screen density and the
// platform. Read from SDL on first use; tests set their own values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DevicePlatform { Android, IOS, Editor, Other };

struct DeviceInfo {
  int32_t systemMemoryMB = 0;
  int32_t graphicsMemoryMB = 0;  // 0 when the system does not tell
  int32_t maxTextureSize = 0;
  float dpi = 96.0f;
  DevicePlatform platform = DevicePlatform::Other;
  // Pixels along each edge of the screen that notches and rounded corners may hide.
  struct Insets {
    float left = 0, bottom = 0, right = 0, top = 0;
  } safeAreaInsets;
  // The device's model name, the same on every run on one machine.
  std::string deviceModel;

  // The facts in use: the device's own unless Override set others.
  static const DeviceInfo& current();
  static void Override(const DeviceInfo& info);
  static void ClearOverride();
  // The safe-area insets in use whatever else is probed or overridden (a notch asked for on the
  // command line); ClearSafeAreaInsets goes back to the device's.
  static void OverrideSafeAreaInsets(const Insets& insets);
  static void ClearSafeAreaInsets();
  // "L,B,R,T": four whole pixel counts, 0 to 100000; none on anything else.
  static std::optional<Insets> ParseSafeAreaInsets(std::string_view text);
};

}  // namespace engine
