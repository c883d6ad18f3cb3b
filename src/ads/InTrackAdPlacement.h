#pragma once
// The in-track advert service's placement on a billboard: while enabled it asks the service for
// its advert and shows what the service serves (the local test picture), else its fallback
// picture, which also shows while the answer is pending (one frame).
#include <cstdint>
#include <string>

#include "core/Component.h"
#include "engine/render/Texture.h"

class InTrackAdPlacement : public engine::Component {
 public:
  // 0: no advert channel; 1: advert channel 1.
  int32_t channel = 0;
  std::string placementId;
  engine::TextureRef fallbackTexture;
  bool showFallbackWhileLoading = true;
  bool clickInteractions = false;

  bool isLoaded() const { return loaded_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Show(const engine::TextureRef& texture);
  bool pending_ = false;
  bool loaded_ = false;
};
