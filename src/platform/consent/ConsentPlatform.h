#pragma once
// The consent platform: whether consent is required where the player is, its consent form, and
// the IAB TCF strings the form leaves in the preferences ("IABTCF_PurposeConsents",
// "IABTCF_PurposeLegitimateInterests", "IABTCF_VendorConsents"). Answers come on the main
// thread, from Poll on a later frame.
//
// The local implementation follows a scripted choice, "<data>/consent-platform.json":
//   {"status": "Required" | "NotRequired" | "Obtained" | "Unknown",
//    "purposeConsents", "purposeLegitimateInterests", "vendorConsents": "0"/"1" texts,
//    "refreshFails": bool, "formError": {"code": int, "message": text} or a text}
// Without the file consent is not required. A file that cannot be read fails the refresh. The
// status it last learnt is kept in the preferences ("ConsentPlatformStatus"), as the device
// keeps it between runs.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

struct ConsentError {
  int code = 0;
  std::string message;
};

class ConsentPlatform {
 public:
  using Done = std::function<void(const std::optional<ConsentError>&)>;

  virtual ~ConsentPlatform() = default;
  // Refreshes the consent information; the request tags an under-age player.
  virtual void RequestConsentInfoUpdate(bool underAgeOfConsent, Done done) = 0;
  // Shows the form when one is required; done when it is dismissed, or with its error.
  virtual void LoadAndShowConsentFormIfRequired(Done done) = 0;
  virtual ConsentStatus consentStatus() const = 0;
  // Adverts may be requested: consent obtained, or not required.
  virtual bool canRequestAds() const = 0;
  // Forgets the stored consent, so that the form shows again.
  virtual void Reset() = 0;
  // Delivers the answers that are due (once a frame).
  virtual void Poll() = 0;

  // The one in use: PlatformObjects.consent, the local one unless a test put another in.
  static ConsentPlatform& Current();
};

class LocalConsentPlatform : public ConsentPlatform {
 public:
  static constexpr const char* fileName = "consent-platform.json";
  static constexpr const char* statusKey = "ConsentPlatformStatus";

  void RequestConsentInfoUpdate(bool underAgeOfConsent, Done done) override;
  void LoadAndShowConsentFormIfRequired(Done done) override;
  ConsentStatus consentStatus() const override;
  bool canRequestAds() const override;
  void Reset() override;
  void Poll() override;

  // The last request's under-age tag (tests).
  bool lastRequestUnderAge() const { return lastUnderAge_; }

 private:
  void Answer(Done done, std::optional<ConsentError> error);

  struct Pending {
    Done done;
    std::optional<ConsentError> error;
  };
  std::optional<Pending> pending_;
  bool lastUnderAge_ = false;
};

std::string ToString(ConsentStatus status);
// Unknown for a text that names no status.
ConsentStatus ParseConsentStatus(const std::string& text);

}  // namespace platform
