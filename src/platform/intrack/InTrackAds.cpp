/*
 * Logs the calls made to an advert service as JSON lines and keeps the settings its getters
 * report. A started flag, flipped by Init and Terminate, decides whether a placement is served.
 */
#include "platform/intrack/InTrackAds.h"

#include <nlohmann/json.hpp>

#include "platform/analytics/LocalVendors.h"

namespace platform {

namespace {
// The fields are copied in behind "call" one by one; the ordered type keeps that order in the
// line.
void Record(const char* call, nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
  nlohmann::ordered_json line{{"call", call}};
  for (const auto& [key, value] : fields.items()) line[key] = value;
  AppendJsonLine(InTrackAds::fileName, line);
}
}  // namespace

InTrackAds& InTrackAds::Get() {
  static InTrackAds service;
  return service;
}

void InTrackAds::SetMainCamera(const std::string& cameraName) {
  camera_ = cameraName;
  Record("set_main_camera", {{"camera", cameraName}});
}

void InTrackAds::SetConsentDialogEnabled(bool enabled) { Record("set_consent_dialog", {{"enabled", enabled}}); }

void InTrackAds::SetGdprApplies(bool applies) {
  gdprApplies_ = applies;
  Record("set_gdpr_applies", {{"value", applies}});
}

void InTrackAds::SetGdprConsent(bool consent) {
  gdprConsent_ = consent;
  Record("set_gdpr_consent", {{"value", consent}});
}

void InTrackAds::SetClickInteractions(bool enabled) {
  clickInteractions_ = enabled;
  Record("set_click_interactions", {{"enabled", enabled}});
}

void InTrackAds::Init() {
  // Checked before the started flag, so a forced failure throws even on a running service and
  // leaves it running. A repeated Init without one writes no line.
  if (failures.init) {
    Record("init", {{"result", "failed"}});
    throw InTrackAdsError("the in-track advert service could not start");
  }
  if (initialized_) return;
  initialized_ = true;
  Record("init", {{"result", "ok"}});
}

void InTrackAds::Terminate() {
  if (failures.terminate) {
    Record("terminate", {{"result", "failed"}});
    throw InTrackAdsError("the in-track advert service could not stop");
  }
  // A stop without a start returns silently and is not recorded, whereas the forced failure above
  // is.
  if (!initialized_) return;
  initialized_ = false;
  Record("terminate", {{"result", "ok"}});
}

std::string InTrackAds::LoadPlacement(const std::string& placementId, int32_t channel) {
  const std::string served = initialized_ ? testPicture : "";
  Record("load_placement", {{"placement", placementId}, {"channel", channel}, {"served", !served.empty()}});
  return served;
}

// Assigns over the same object, so references from Get stay valid; the failure switches are
// cleared too, and nothing is recorded.
void InTrackAds::Reset() { *this = InTrackAds(); }

}  // namespace platform
