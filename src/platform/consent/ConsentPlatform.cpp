/*
 * Plays a consent platform from a script file: a refresh stores the script's status, and the form,
 * when that status is Required, writes the consent strings and marks consent obtained. Both steps
 * read the script afresh, while the status passes between them through the preferences, so the
 * refresh has to come before the form. Neither step calls back directly; each leaves its outcome
 * in a single pending slot, which Poll empties.
 */
#include "platform/consent/ConsentPlatform.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/PlatformObjects.h"

namespace platform {

namespace {

// The scripted choice: bounded, since it is outside input.
constexpr std::uintmax_t kMaxScriptBytes = 64 * 1024;

struct Script {
  ConsentStatus status = ConsentStatus::NotRequired;
  std::optional<std::string> purposeConsents, purposeInterests, vendorConsents;
  bool refreshFails = false;
  std::optional<ConsentError> formError;
};

// An absent or null key gives nullopt, while a value of another type throws; ReadScript turns that
// into its error text, so a mistyped entry fails the whole script.
std::optional<std::string> Text(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

// The script, or an error text when it cannot be read.
std::variant<Script, std::string> ReadScript() {
  const std::filesystem::path path =
      std::filesystem::path(engine::Application::PersistentDataPath()) / LocalConsentPlatform::fileName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return Script{};
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxScriptBytes) return std::string(LocalConsentPlatform::fileName) + ": too large or unreadable";
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  try {
    const nlohmann::json j = nlohmann::json::parse(text.str());
    if (!j.is_object()) throw std::runtime_error("not an object");
    Script s;
    if (auto status = Text(j, "status")) s.status = ParseConsentStatus(*status);
    s.purposeConsents = Text(j, "purposeConsents");
    s.purposeInterests = Text(j, "purposeLegitimateInterests");
    s.vendorConsents = Text(j, "vendorConsents");
    if (auto it = j.find("refreshFails"); it != j.end() && it->is_boolean()) s.refreshFails = it->get<bool>();
    // A text such as "closed" gives code 0 with the message "closed"; an object may leave out
    // either field; any other non-null value still counts as an error, with code 0 and no message.
    if (auto it = j.find("formError"); it != j.end() && !it->is_null()) {
      ConsentError e;
      if (it->is_object()) {
        e.code = it->value("code", 0);
        e.message = it->value("message", std::string());
      } else if (it->is_string()) {
        e.message = it->get<std::string>();
      }
      s.formError = e;
    }
    return s;
  } catch (const std::exception& e) {
    return std::string(LocalConsentPlatform::fileName) + ": " + e.what();
  }
}

// A value the script leaves out deletes its key, so no string from an earlier form outlives the
// new answer.
void StoreText(const char* key, const std::optional<std::string>& value) {
  if (value)
    engine::Preferences::SetString(key, *value);
  else
    engine::Preferences::DeleteKey(key);
}

}  // namespace

ConsentPlatform& ConsentPlatform::Current() {
  return PlatformEntry(&PlatformObjects::consent, [] { return std::make_shared<LocalConsentPlatform>(); });
}

std::string ToString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Obtained:
      return "Obtained";
    case ConsentStatus::Unknown:
      break;
  }
  return "Unknown";
}

// Matching goes through ToString, so the two stay in step. Case counts: "required" gives Unknown.
ConsentStatus ParseConsentStatus(const std::string& text) {
  for (ConsentStatus s : {ConsentStatus::Required, ConsentStatus::NotRequired, ConsentStatus::Obtained})
    if (text == ToString(s)) return s;
  return ConsentStatus::Unknown;
}

void LocalConsentPlatform::Answer(Done done, std::optional<ConsentError> error) {
  // A second call before the first answered replaces it: the platform answers the newest.
  pending_ = Pending{std::move(done), std::move(error)};
}

// Both failure paths return before the preferences are touched, so the status stored earlier still
// decides canRequestAds. Code 1 is an unreadable script, 2 a scripted failure.
void LocalConsentPlatform::RequestConsentInfoUpdate(bool underAgeOfConsent, Done done) {
  lastUnderAge_ = underAgeOfConsent;
  auto script = ReadScript();
  if (auto* problem = std::get_if<std::string>(&script)) {
    engine::Log::Warning("Consent platform: " + *problem);
    Answer(std::move(done), ConsentError{1, *problem});
    return;
  }
  const Script& s = std::get<Script>(script);
  if (s.refreshFails) {
    Answer(std::move(done), ConsentError{2, "consent information could not be refreshed"});
    return;
  }
  // The stored status is looked at before it is overwritten: stored Obtained with a scripted
  // Required stays Obtained, but a scripted NotRequired replaces it, and a later Required then
  // asks again.
  ConsentStatus status = s.status;
  // Consent once obtained stays obtained while the form would be required.
  if (status == ConsentStatus::Required && consentStatus() == ConsentStatus::Obtained) status = ConsentStatus::Obtained;
  engine::Preferences::SetString(statusKey, ToString(status));
  engine::Preferences::Save();
  Answer(std::move(done), std::nullopt);
}

void LocalConsentPlatform::LoadAndShowConsentFormIfRequired(Done done) {
  if (consentStatus() != ConsentStatus::Required) {
    Answer(std::move(done), std::nullopt);
    return;
  }
  auto script = ReadScript();
  if (auto* problem = std::get_if<std::string>(&script)) {
    Answer(std::move(done), ConsentError{1, *problem});
    return;
  }
  const Script& s = std::get<Script>(script);
  if (s.formError) {
    Answer(std::move(done), s.formError);
    return;
  }
  // Everything is stored before the answer is queued, so by the time done runs canRequestAds
  // reflects the new consent.
  StoreText("IABTCF_PurposeConsents", s.purposeConsents);
  StoreText("IABTCF_PurposeLegitimateInterests", s.purposeInterests);
  StoreText("IABTCF_VendorConsents", s.vendorConsents);
  engine::Preferences::SetString(statusKey, ToString(ConsentStatus::Obtained));
  engine::Preferences::Save();
  Answer(std::move(done), std::nullopt);
}

ConsentStatus LocalConsentPlatform::consentStatus() const {
  return ParseConsentStatus(engine::Preferences::GetString(statusKey));
}

// Unknown refuses adverts, and so does a stored text that ParseConsentStatus does not recognise.
bool LocalConsentPlatform::canRequestAds() const {
  const ConsentStatus s = consentStatus();
  return s == ConsentStatus::NotRequired || s == ConsentStatus::Obtained;
}

void LocalConsentPlatform::Reset() {
  for (const char* key :
       {statusKey, "IABTCF_PurposeConsents", "IABTCF_PurposeLegitimateInterests", "IABTCF_VendorConsents"})
    engine::Preferences::DeleteKey(key);
  engine::Preferences::Save();
}

void LocalConsentPlatform::Poll() {
  if (!pending_) return;
  // The slot is emptied before the call, so done may start another request, whose answer waits for
  // the next Poll; clearing it afterwards would wipe that answer. Moving from the optional's value
  // does not empty it, hence the reset.
  Pending p = std::move(*pending_);
  pending_.reset();
  if (p.done) p.done(p.error);
}

}  // namespace platform
