#pragma once
// Stand-in until the store screens come.
// The rewarded-advert button: WatchVideo shows the advert of a placement (using up one of the
// daily pool's adverts or not); a completed advert runs the reward step, then onAdWatched; any
// other end runs onAdFailed. forceDisableAdButton keeps the button not interactable.
#include <functional>
#include <string>

#include "core/Component.h"

namespace engine {
class Button;
}  // namespace engine

class WatchAdRewards : public engine::Component {
 public:
  engine::Button* button = nullptr;
  bool forceDisableAdButton = false;
  std::function<void()> rewardStep;
  std::function<void()> onAdWatched;
  std::function<void()> onAdFailed;

  void WatchVideo(const std::string& placement, bool usePoolAdvert);

 protected:
  void Update() override;
};
