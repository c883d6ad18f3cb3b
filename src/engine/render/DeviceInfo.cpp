/*
 * Answers what the device is like from layers: an override when one is set, else values probed
 * once, with separately set safe-area insets laid over either. The two overrides live in slots of
 * their own, so clearing one leaves the other in force. The parser turns text into insets but does
 * not apply them.
 */
#include "engine/render/DeviceInfo.h"

#include <SDL.h>

#include <charconv>
#include <fstream>
#include <optional>
#include <string>

namespace engine {

namespace {

std::optional<DeviceInfo>& OverrideSlot() {
  static std::optional<DeviceInfo> slot;
  return slot;
}

std::optional<DeviceInfo::Insets>& InsetsSlot() {
  static std::optional<DeviceInfo::Insets> slot;
  return slot;
}

// The firmware's product name where the system tells it, else the platform's name.
std::string ProbeModel() {
  std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
  std::string name;
  if (in) std::getline(in, name);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
  if (name.empty()) name = SDL_GetPlatform();
  return name;
}

DeviceInfo Probe() {
  DeviceInfo info;
  info.systemMemoryMB = SDL_GetSystemRAM();
  info.deviceModel = ProbeModel();
  // A software renderer's limit stands in when no window exists yet.
  info.maxTextureSize = 16384;
  // The display can be asked once SDL's video part is up. The probe is kept for the whole run, so
  // a first call before that leaves the default density in place.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0 && vdpi > 0) info.dpi = vdpi;
  }
#if defined(__ANDROID__)
  info.platform = DevicePlatform::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  info.platform = DevicePlatform::IOS;
#endif
  return info;
}

}  // namespace

const DeviceInfo& DeviceInfo::current() {
  const DeviceInfo* base = nullptr;
  if (OverrideSlot()) {
    base = &*OverrideSlot();
  } else {
    static const DeviceInfo probed = Probe();
    base = &probed;
  }
  if (!InsetsSlot()) return *base;
  // One shared object is refilled by each call while insets are overridden, so a reference held
  // from earlier changes with it; copy the struct to keep old values.
  static DeviceInfo withInsets;
  withInsets = *base;
  withInsets.safeAreaInsets = *InsetsSlot();
  return withInsets;
}

void DeviceInfo::Override(const DeviceInfo& info) { OverrideSlot() = info; }
void DeviceInfo::ClearOverride() { OverrideSlot().reset(); }
void DeviceInfo::OverrideSafeAreaInsets(const Insets& insets) { InsetsSlot() = insets; }
void DeviceInfo::ClearSafeAreaInsets() { InsetsSlot().reset(); }

std::optional<DeviceInfo::Insets> DeviceInfo::ParseSafeAreaInsets(std::string_view text) {
  constexpr long kMax = 100000;
  float values[4] = {};
  for (int i = 0; i < 4; ++i) {
    // The last field takes all the remaining text, so "1,2,3,4,5" leaves "4,5", which the end
    // check below rejects.
    const size_t comma = i < 3 ? text.find(',') : std::string_view::npos;
    if (i < 3 && comma == std::string_view::npos) return std::nullopt;
    const std::string_view field = text.substr(0, comma);
    long v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    // The number must fill its field: "12a", " 5" and an empty field all fail.
    if (field.empty() || ec != std::errc() || end != field.data() + field.size() || v < 0 || v > kMax)
      return std::nullopt;
    values[i] = static_cast<float>(v);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  }
  return Insets{values[0], values[1], values[2], values[3]};
}

}  // namespace engine
