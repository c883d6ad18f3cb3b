#include "engine/render/DeviceInfo.h"

#include <SDL.h>

#include <fstream>
#include <optional>
#include <string>

namespace engine {

namespace {

std::optional<DeviceInfo>& OverrideSlot() {
  static std::optional<DeviceInfo> slot;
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
  if (OverrideSlot()) return *OverrideSlot();
  static const DeviceInfo probed = Probe();
  return probed;
}

void DeviceInfo::Override(const DeviceInfo& info) { OverrideSlot() = info; }
void DeviceInfo::ClearOverride() { OverrideSlot().reset(); }

}  // namespace engine
