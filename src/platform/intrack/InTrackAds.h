#pragma once
// The in-track advert service's local layer: what the game would tell the vendor's library (main
// camera, consent, click interactions, start and stop, placement loads) becomes one JSON line each
// in "<data>/intrack-ads.jsonl" ({"time","call",...}). A placement loaded while the service runs
// answers with the local test picture's name; the picture itself is the game's to draw. Start and
// stop can be made to fail, as the vendor's library may throw. Main thread only.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

class InTrackAdsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InTrackAds {
 public:
  static constexpr const char* fileName = "intrack-ads.jsonl";
  // The resource path of the picture a served placement shows.
  static constexpr const char* testPicture = "Ads/InTrackTestPicture";

  // The run's one service.
  static InTrackAds& Get();

  // Camera names only: the service follows the scene's camera of that name. Empty: none.
  void SetMainCamera(const std::string& cameraName);
  void SetConsentDialogEnabled(bool enabled);
  void SetGdprApplies(bool applies);
  void SetGdprConsent(bool consent);
  void SetClickInteractions(bool enabled);
  // Throws InTrackAdsError while made to fail; a started service is not started twice.
  void Init();
  // Throws InTrackAdsError while made to fail; nothing when not started.
  void Terminate();
  bool isInitialized() const { return initialized_; }

  // One placement asks for its advert: while the service runs it answers the test picture's
  // name, else empty (the placement keeps its fallback). Recorded either way.
  std::string LoadPlacement(const std::string& placementId, int32_t channel);

  // Tests: make Init or Terminate throw.
  struct Failures {
    bool init = false;
    bool terminate = false;
  };
  Failures failures;

  const std::string& mainCamera() const { return camera_; }
  bool gdprApplies() const { return gdprApplies_; }
  bool gdprConsent() const { return gdprConsent_; }
  bool clickInteractions() const { return clickInteractions_; }

  // Back to a fresh service (tests).
  void Reset();

 private:
  bool initialized_ = false;
  bool gdprApplies_ = false;
  bool gdprConsent_ = false;
  bool clickInteractions_ = false;
  std::string camera_;
};

}  // namespace platform
