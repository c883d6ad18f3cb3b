#pragma once
// Sizes of generated textures and memory-saving switches, all from one device fact: the system
// memory in megabytes. Performance mode makes every device count as having none. Computed anew
// at every access.
#include <cstdint>

class QualityUtil {
 public:
  // The memory the rules below use.
  static int32_t memory();

  static int32_t raceBikeResolution() { return !PerformanceMode() && memory() >= 8001 ? 512 : 256; }
  static int32_t raceRiderResolution() { return raceBikeResolution(); }
  static bool isLowEndDevice() { return memory() < 1400; }
  static bool showDirtParticles() { return memory() >= 1400; }
  static int32_t garageDecalPreviewCachingMax();
  static bool doNotShowAchievementIconsInToast() { return memory() < 2000; }
  static bool doNotShowPreviewDecal() { return memory() < 1500; }
  static bool removeBikesWhenEnteringBikeMenu() { return memory() < 3000; }
  static float downScaleFactorDecalPreview();
  static int32_t menuBikeResolution();
  static int32_t menuRiderResolution() { return menuBikeResolution(); }
  static int32_t endracePodiumRiderResolution();
  static int32_t endracePodiumSledResolution() { return endracePodiumRiderResolution(); }
  static bool unloadMenusWhileRacing() { return memory() < 2500; }
  static int32_t gearIconResolution() { return memory() < 2000 ? 512 : 1024; }
  static bool shouldSaveMemoryInGarage() { return memory() < 3000; }

 private:
  static bool PerformanceMode();
};
