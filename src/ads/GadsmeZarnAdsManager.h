#pragma once
// Switches the in-track advert service (platform/intrack) on and off and hands it the player's
// consent and the race camera. The advert service calls Enable and Disable as the remote flag
// says; the consent flow calls UpdateConsent whenever it pushes consent out. A failed switch is
// logged and leaves the flags so that the next switch tries again. The flags are the run's
// (AdsState, AdsObjects.h).
namespace engine {
class Camera;
}

class GadsmeZarnAdsManager {
 public:
  static bool hasBeenDisabled();
  static bool hasBeenEnabled();
  // The remote flag "native_ads_gadsme_enabled".
  static bool isEnabledFromFirebaseConfig();

  static void Enable();
  static void Disable();
  // Passes GDPR applicability and the vendor's consent again; nothing before an enable.
  static void UpdateConsent();
  // Null logs "Setting main camera for Gadsme to null".
  static void SetMainCamera(const engine::Camera* camera);

 private:
  static void PassConsent();
};
