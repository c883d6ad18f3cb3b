#include "foundation/util/RandomExt.h"
#include "foundation/FoundationServices.h"

#include <fmt/format.h>

#include <chrono>
#include <fstream>

namespace ZarnothUtils {

namespace {

std::string ReadMachineId() {
  static const std::string id = [] {
    std::ifstream in("/etc/machine-id");
    std::string text;
    std::getline(in, text);
    std::string clean;
    for (char c : text)
      if (std::isalnum(static_cast<unsigned char>(c))) clean += c;
    return clean.empty() ? std::string("0000") : clean;
  }();
  return id;
}

// 100-nanosecond ticks since 0001-01-01 UTC.
int64_t UtcTicks() {
  constexpr int64_t kEpochTicks = 621355968000000000LL;  // 1970-01-01 in ticks
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return kEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

}  // namespace

engine::Color RandomExt::color() {
  float r = SharedRandom::value();
  float g = SharedRandom::value();
  float b = SharedRandom::value();
  return engine::Color(r, g, b, 1.0f);
}

std::string RandomExt::MachineId() { return ReadMachineId(); }

std::string RandomExt::UUID() {
  const auto& deviceId = FoundationServices::Get().deviceUniqueIdentifier;
  std::string device = deviceId ? deviceId() : MachineId();
  int32_t draw = SharedRandom::Range(INT32_MIN, INT32_MAX);
  return fmt::format("{0}{1}{2}-{3}-{4:016x}-{5:08x}", "", "-", "a", device, static_cast<uint64_t>(UtcTicks()),
                     static_cast<uint32_t>(draw));
}

}  // namespace ZarnothUtils
