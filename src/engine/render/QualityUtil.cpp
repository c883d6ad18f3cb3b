#include "engine/render/QualityUtil.h"

#include "engine/EngineServices.h"
#include "engine/render/DeviceInfo.h"

int32_t QualityUtil::memory() { return PerformanceMode() ? 0 : engine::DeviceInfo::current().systemMemoryMB; }

int32_t QualityUtil::garageDecalPreviewCachingMax() {
  const int32_t m = memory();
  return m >= 8000 ? 64 : m >= 4000 ? 32 : m >= 2000 ? 16 : m >= 1000 ? 8 : 4;
}

float QualityUtil::downScaleFactorDecalPreview() {
  const int32_t m = memory();
  return m >= 4000 ? 1.0f : m >= 2000 ? 0.75f : 0.5f;
}

int32_t QualityUtil::menuBikeResolution() {
  const int32_t m = memory();
  return m >= 8000 ? 2048 : m >= 2000 ? 1024 : m >= 1000 ? 512 : 256;
}

int32_t QualityUtil::endracePodiumRiderResolution() {
  const int32_t m = memory();
  return m >= 2500 ? 1024 : m >= 1000 ? 512 : 256;
}

bool QualityUtil::PerformanceMode() {
  const auto& mode = engine::EngineServices::Get().performanceMode;
  return mode && mode();
}
