/*
 * Finds the device's country from telephony and, separately, its location from two chained web
 * requests. Each request runs as a LookupStep on an object of its own, which counts down its
 * timeout and reports once through a callback. The callback of the first request checks the
 * address it got and starts the second, handing on the caller's success and failure functions. The
 * body of the second goes through LocationResponse::Read, which tolerates missing or odd fields
 * instead of failing.
 */
#include "ads/consent/DeviceCountryCode.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "ads/consent/ConsentObjects.h"
#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/WebRequest.h"
#include "platform/telephony/Telephony.h"

namespace {

using Response = DeviceCountryCode::LocationResponse;

// The value is converted before it is assigned, so a failed conversion leaves `out` as it was: a
// "latitude" holding text keeps the default 0.
template <class T>
void Take(const nlohmann::json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  try {
    out = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    // A field of another type stays empty.
  }
}

// The names are taken as a whole: one value that is not a string makes the conversion throw, and
// the map stays empty.
void TakeNames(const nlohmann::json& j, DeviceCountryCode::Names& out) {
  Take(j, "geoname_id", out.geoname_id);
  Take(j, "names", out.names);
}

// The pointer leads into `j` and is valid only while `j` lives and is not changed. Null stands for
// both a missing key and a value that is no object.
const nlohmann::json* Object(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_object() ? &*it : nullptr;
}

// One request of the lookup: the web request lives on its own object, which goes when the
// request settles or its time runs out (aborting it).
class LookupStep : public engine::Component {
 public:
  // Seconds left, counted down in Update.
  float timeLeft = 0;
  std::function<void(long, const std::string&, const std::string&)> onDone;  // code, error, body

  void Begin(const std::string& url) {
    auto* request = ZarnNet::WebRequest::Get(engine::Handle<engine::Component>(this), url, true);
    if (!request) return Finish(0, "the request could not be made", "");
    // The answer can arrive after the timeout has destroyed this component. Going through the
    // handle instead of `this` makes such a late answer find null and be dropped.
    engine::Handle<engine::Component> me(this);
    request->Send()
        .Then([me](const ZarnNet::HttpResponsePtr& response) {
          if (auto* step = static_cast<LookupStep*>(me.Get())) {
            // Only status 200 carries a body on; another status is reported as its own code, and a
            // missing response as 0.
            if (response && response->statusCode == 200)
              step->Finish(200, "", response->Text());
            else
              step->Finish(response ? response->statusCode : 0, "HTTP error", "");
          }
        })
        .Fail([me](const ZarnNet::RequestFailure& failure) {
          if (auto* step = static_cast<LookupStep*>(me.Get())) step->Finish(0, failure.errorMessage, "");
        });
  }

 protected:
  void Update() override {
    if (done_) return;
    // Unscaled time keeps the timeout in real seconds when the game is paused or slowed.
    timeLeft -= engine::Time::unscaledDeltaTime();
    if (timeLeft <= 0) Finish(0, "timed out", "");
  }

 private:
  // The answer, the failure and the timeout all end here, and `done_` lets only the first through.
  // The callback is moved to a local before the object is destroyed, so it does not depend on the
  // component when it runs, and it may start another request.
  void Finish(long code, const std::string& error, const std::string& body) {
    if (done_) return;
    done_ = true;
    auto callback = std::move(onDone);
    engine::Destroy(gameObject());
    if (callback) callback(code, error, body);
  }
  bool done_ = false;
};

void Request(const std::string& url, float timeoutSeconds,
             std::function<void(long, const std::string&, const std::string&)> done) {
  auto object = engine::GameObject::Create("IpLookupRequest");
  // Keeps the request alive across a scene change.
  engine::DontDestroyOnLoad(*object);
  auto* step = object->AddComponent<LookupStep>();
  // The timeout and the callback must be set before Begin, which may call Finish at once when no
  // request can be made.
  step->timeLeft = timeoutSeconds;
  step->onDone = std::move(done);
  step->Begin(url);
}

// For " ab\n" the first kept index is 1 and the last is 2, so two characters from index 1 remain.
// Text of whitespace alone gives an empty string.
std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string WithoutSlash(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

// Fails on the next frame, as a request that could not be sent would.
void FailLater(DeviceCountryCode::Failure failure, long code, std::string error) {
  Tessolt::PromiseFactory::StartNew([failure = std::move(failure), code, error] {
    if (failure) failure(code, error);
  });
}

}  // namespace

Response Response::Read(const std::string& text) {
  Response r;
  // With exceptions turned off, bad JSON comes back as a discarded value, tested on the next line.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return r;
  if (auto* city = Object(j, "city")) TakeNames(*city, r.city);
  if (auto* continent = Object(j, "continent")) {
    TakeNames(*continent, r.continent);
    Take(*continent, "code", r.continent.code);
  }
  if (auto* country = Object(j, "country")) {
    TakeNames(*country, r.country);
    Take(*country, "iso_code", r.country.iso_code);
    Take(*country, "is_in_european_union", r.country.is_in_european_union);
  }
  if (auto* location = Object(j, "location")) {
    Take(*location, "latitude", r.location.latitude);
    Take(*location, "longitude", r.location.longitude);
    Take(*location, "time_zone", r.location.time_zone);
    Take(*location, "weather_code", r.location.weather_code);
  }
  if (auto it = j.find("subdivisions"); it != j.end() && it->is_array()) {
    for (const auto& element : *it) {
      // Skipped elements leave no gap, so positions in `subdivisions` can differ from those in the
      // JSON array.
      if (!element.is_object()) continue;
      Subdivision s;
      TakeNames(element, s);
      Take(element, "iso_code", s.iso_code);
      r.subdivisions.push_back(std::move(s));
    }
  }
  return r;
}

std::string DeviceCountryCode::TrimCountryCode(const std::string& code) {
  if (code.size() != 2) return {};
  // isalpha depends on the C locale, so bytes above 127 are refused separately. "DE" passes; "D1"
  // gives an empty string.
  for (char c : code)
    if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) return {};
  return code;
}

std::string DeviceCountryCode::countryCodeFromSIM() {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  try {
    platform::Telephony& phone = platform::Telephony::Current();
    if (std::string sim = TrimCountryCode(phone.simCountryIso()); !sim.empty()) return lower(sim);
    // The network's country can be unreliable on CDMA, so there only the SIM counts.
    if (phone.phoneType() != platform::Telephony::kPhoneTypeCdma)
      if (std::string network = TrimCountryCode(phone.networkCountryIso()); !network.empty()) return lower(network);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("DeviceCountryCode: ") + e.what());
  }
  return {};
}

bool DeviceCountryCode::IsIpAddress(const std::string& text) {
  // 45 characters is the longest text form of an IPv6 address, and the 16-byte buffer holds the
  // binary form of either family.
  if (text.empty() || text.size() > 45) return false;
  unsigned char buffer[16];
  return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

std::string DeviceCountryCode::AccessToken() {
  // A non-empty variable wins over the file, even when trimming leaves nothing of it.
  if (const char* env = std::getenv("GLIMRA_GEOIP_TOKEN"); env && *env) return Trim(env);
  const std::string path = (std::filesystem::path(engine::Application::PersistentDataPath()) / tokenFileName).string();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  // Any group or other permission bit rules the file out: mode 0600 passes, 0640 does not.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    engine::Log::Warning("DeviceCountryCode: " + path + " may be read by others: the token is not used");
    return {};
  }
  std::ifstream in(path);
  std::string token;
  // Only the first line counts; a file that cannot be opened leaves the token empty.
  std::getline(in, token);
  return Trim(token);
}

// The timeout applies to each request in turn, so 10 seconds can mean about 20 for the whole
// lookup. Both service addresses are checked before anything is sent, so one missing address stops
// the lookup even if the other is set.
void DeviceCountryCode::FetchLocationFromIP(Success success, Failure failure, float timeoutSeconds) {
  const ConsentState& services = Consent();
  if (services.ipServiceUrl.empty() || services.geoipServiceUrl.empty()) return FailLater(std::move(failure), 0, "");
  // Copied now because the callback that uses it runs after this function has returned.
  const std::string geoipBase = WithoutSlash(services.geoipServiceUrl);
  Request(services.ipServiceUrl, timeoutSeconds,
          [success = std::move(success), failure = std::move(failure), geoipBase, timeoutSeconds](
              long code, const std::string&, const std::string& body) mutable {
            const std::string ip = Trim(body);
            if (code != 200 || ip.empty()) {
              if (failure) failure(0, "");
              return;
            }
            if (!IsIpAddress(ip)) {
              engine::Log::Warning("DeviceCountryCode: the public-IP answer is no IP address");
              if (failure) failure(0, "");
              return;
            }
            // The token becomes part of this URL, so the URL must stay out of the logs. Without a
            // token the request is still made, with an empty value.
            const std::string url = geoipBase + "/" + ip + "/?token=" + AccessToken();
            Request(url, timeoutSeconds,
                    [success = std::move(success), failure = std::move(failure)](long code, const std::string& error,
                                                                                 const std::string& body) {
                      if (code == 200) {
                        // A 200 whose body is not usable JSON still counts as success, with an
                        // empty country code for the caller to handle.
                        if (success) success(LocationResponse::Read(body));
                      } else if (failure) {
                        failure(code, error);
                      }
                    });
          });
}
