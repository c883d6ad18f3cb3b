#pragma once
// The full-screen test advert the local mediation shows (platform/ads/Mediation.h): over
// everything else (the topmost canvas), its kind, placement and network, the seconds left on
// unscaled time and a close button, over its picture (Bundles/Ads/TestAdvert.png, a
// glimra-texgen recipe). The close button, Escape or a pad's B close it early, which the
// mediation reports as dismissed. The game's audio is paused while it shows.
//
// Start-up points PlatformServices.showAdvert / hideAdvert here and UIServices.advertOnScreen at
// OnScreen, so the back key and the keys' navigation belong to the advert while it shows.
#include "core/Component.h"
#include "core/GameObject.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace platform {
struct AdvertView;
}

class AdvertScreen : public engine::Component {
 public:
  static constexpr int kSortingOrder = 30000;
  static constexpr const char* picturePath = "Bundles/Ads/TestAdvert.png";

  // Puts the advert up (building the screen the first time) and pauses the audio.
  static void Show(const platform::AdvertView& view);
  // Takes it down and resumes the audio; nothing when it is not up.
  static void Hide();
  // The screen while an advert shows and in the frame it closed (so the back key of that frame
  // is spent); null otherwise.
  static engine::GameObject* OnScreen();
  // The screen, once built; null before the first advert.
  static AdvertScreen* instance();

  engine::Text* kindLabel = nullptr;
  engine::Text* placementLabel = nullptr;
  engine::Text* networkLabel = nullptr;
  engine::Text* countdownLabel = nullptr;
  engine::Image* picture = nullptr;
  engine::Button* closeButton = nullptr;

 protected:
  void Update() override;

 private:
  static AdvertScreen* Build();
  void ShowCountdown();
  int64_t closedFrame_ = -1;
};
