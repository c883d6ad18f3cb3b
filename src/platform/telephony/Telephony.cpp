#include "platform/telephony/Telephony.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/Application.h"
#include "core/Log.h"
#include "platform/PlatformObjects.h"

namespace platform {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string NewUuid() {
  std::random_device device;
  std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device());
  uint64_t hi = random(), lo = random();
  hi = (hi & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
  lo = (lo & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;  // variant 1
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xffffffffffffULL));
  return text;
}

bool IsUuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

}  // namespace

Telephony& Telephony::Current() {
  return PlatformEntry(&PlatformObjects::telephony, [] { return std::make_shared<LocalTelephony>(); });
}

std::string LocalTelephony::TerritoryOf(const std::string& locale) {
  const auto underscore = locale.find('_');
  if (underscore == std::string::npos) return {};
  const auto end = locale.find_first_of(".@", underscore + 1);
  return locale.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
}

std::string LocalTelephony::CountryOfZone(const std::string& zoneTab, const std::string& zone) {
  if (zone.empty()) return {};
  std::istringstream in(zoneTab);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string country, coordinates, name;
    if (std::getline(fields, country, '\t') && std::getline(fields, coordinates, '\t') &&
        std::getline(fields, name, '\t') && name == zone)
      return country;
  }
  return {};
}

std::string LocalTelephony::LocalZoneName() {
  std::string tz = Env("TZ");
  if (!tz.empty() && tz[0] == ':') tz.erase(0, 1);
  const std::string marker = "zoneinfo/";
  if (auto at = tz.find(marker); at != std::string::npos) tz = tz.substr(at + marker.size());
  if (!tz.empty()) return tz;
  std::error_code ec;
  const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  if (ec) return {};
  const auto at = target.find(marker);
  return at == std::string::npos ? std::string() : target.substr(at + marker.size());
}

std::string LocalTelephony::simCountryIso() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::string value = Env(name);
    if (!value.empty()) return TerritoryOf(value);
  }
  return {};
}

std::string LocalTelephony::networkCountryIso() {
  const std::string zone = LocalZoneName();
  if (zone.empty()) return {};
  std::ifstream in("/usr/share/zoneinfo/zone.tab");
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  return CountryOfZone(text.str(), zone);
}

std::string LocalTelephony::advertisingId() {
  if (Env("GLIMRA_LIMIT_AD_TRACKING") == "1") return {};
  const std::filesystem::path path =
      std::filesystem::path(engine::Application::PersistentDataPath()) / advertisingIdFile;
  {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && IsUuid(id)) return id;
  }
  const std::string id = NewUuid();
  std::ofstream out(path, std::ios::trunc);
  out << id << "\n";
  if (!out) engine::Log::Warning("Telephony: the advertising id could not be kept in " + path.string());
  return id;
}

}  // namespace platform
