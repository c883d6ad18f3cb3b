/*
 * Plays a platform game service from a small script file, read anew on each query, so an edit
 * shows at the next call. Authenticate adds the only state, two flags kept in the object, and
 * localUser merges them with the script's player. A sign-in token is made from that user's id and
 * the sign-in key.
 */
#include "platform/gameservice/GameService.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/Application.h"
#include "core/Log.h"
#include "platform/PlatformObjects.h"
#include "platform/signin/LocalSignInProvider.h"

namespace platform {
namespace {

constexpr std::uintmax_t kMaxScriptBytes = 64 * 1024;

struct Script {
  bool available = false;
  std::string playerId;
  std::string name;
  bool authenticated = false;
  std::string authenticate = "ok";
  std::string picture;
};

// A missing or mistyped value reads as empty, so one bad field leaves the rest of the script in
// force.
std::string Text(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Flag(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

// An unreadable script is a service that is not there, said once per read.
Script ReadScript() {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(engine::Application::PersistentDataPath()) / GameService::kFileName;
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  const auto size = fs::file_size(path, ec);
  if (ec || size > kMaxScriptBytes) {
    engine::Log::Warning(std::string("Game service: ") + GameService::kFileName + " too large or unreadable");
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  try {
    const nlohmann::json j = nlohmann::json::parse(text.str());
    if (!j.is_object()) throw std::runtime_error("not an object");
    Script s;
    s.available = Flag(j, "available");
    s.playerId = Text(j, "playerId");
    s.name = Text(j, "name");
    s.authenticated = Flag(j, "authenticated");
    // The default "ok" holds only while the key is absent; a value that is not a text becomes
    // empty and ends as an unknown outcome in Authenticate.
    if (j.contains("authenticate")) s.authenticate = Text(j, "authenticate");
    s.picture = Text(j, "picture");
    return s;
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("Game service: ") + GameService::kFileName + ": " + e.what());
    return {};
  }
}

}  // namespace

GameService& GameService::Current() {
  return PlatformEntry(&PlatformObjects::gameService, [] { return std::make_shared<LocalGameService>(); });
}

bool LocalGameService::available() { return ReadScript().available; }

// For a script holding just "available": true, the answer is none before Authenticate and, after
// the default "ok", a user with empty id and name who counts as authenticated.
std::optional<GameServiceUser> LocalGameService::localUser() {
  const Script s = ReadScript();
  if (!s.available) return std::nullopt;
  // A script without a player still has a local user once "ok" or "noId" made one.
  if (s.playerId.empty() && s.name.empty() && !s.authenticated && !userMadeInRun_) return std::nullopt;
  return GameServiceUser{s.playerId, s.name, s.authenticated || authenticatedInRun_};
}

// Calls done before returning, once on each path. The flags are set ahead of the call, so
// localUser asked from inside done already sees the new user.
void LocalGameService::Authenticate(Done done) {
  const Script s = ReadScript();
  if (!s.available) return done(false, "The game service is not available.");
  const std::string& a = s.authenticate;
  if (a == "ok") {
    authenticatedInRun_ = true;
    userMadeInRun_ = true;
    return done(true, "");
  }
  // "noId": the user is there, its identifier not yet.
  if (a == "noId") userMadeInRun_ = true;
  if (a == "noUser" || a == "noId") return done(true, "");
  if (a == "cancel") return done(false, kCancelledText);
  // The text starts five characters in, after "fail" and one separator: "fail no network" reports
  // "no network", and a bare "fail" the stock text.
  if (a.rfind("fail", 0) == 0) return done(false, a.size() > 5 ? a.substr(5) : std::string("Authentication failed."));
  done(false, "Unknown authentication outcome: " + a);
}

std::string LocalGameService::SignInToken(std::string_view provider) {
  auto user = localUser();
  if (!user || user->id.empty()) return {};
  return LocalSignInToken(provider, user->id);
}

std::string LocalGameService::picturePath() {
  const Script s = ReadScript();
  const std::string& name = s.picture;
  // Only a bare file name is accepted, with both kinds of slash refused, so the joined path names
  // something directly in the data folder. Whether the file exists is not checked.
  if (!s.available || name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return {};
  return (std::filesystem::path(engine::Application::PersistentDataPath()) / name).string();
}

std::string LocalSignInToken(std::string_view provider, const std::string& playerId) {
  return LocalSignInToken(provider, playerId, PlatformObjects::Get().signInKeyFile,
                          engine::Application::PersistentDataPath());
}

// No key and a faulty key both give an empty token; only the faulty one is logged.
std::string LocalSignInToken(std::string_view provider, const std::string& playerId, const std::string& keyFile,
                             const std::string& dataDir) {
  try {
    auto key = SignInKey::Find(keyFile, dataDir);
    if (!key) return {};
    return LocalSignInProvider(std::move(*key)).SignIn(provider, playerId);
  } catch (const SignInKeyError& e) {
    // The error names the file and its fault, never the key.
    engine::Log::Warning(std::string("Sign-in key: ") + e.what());
    return {};
  }
}

}  // namespace platform
