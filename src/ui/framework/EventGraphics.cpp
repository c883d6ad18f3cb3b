/*
 * Picks and loads the loading screen's picture: the one of the active event if it has one, else
 * one from a default list. LoadShipped reads a small JSON file, Parse checks it, and Init puts the
 * resulting handler into a slot shared by the whole program. A request then goes from event name
 * to key, from key to a PNG in the content folder, and back to a default when that fails. Decoded
 * sprites are kept by key, and results arrive through promises, with a null sprite when nothing
 * can be shown.
 */
#include "ui/framework/EventGraphics.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "engine/render/ImageFile.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"

namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// beyond ASCII can have as plain char.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Resolved with the next frame: a handler added to a settled promise would never run.
Tessolt::Promise<engine::SpriteRef> Resolved(engine::SpriteRef sprite) {
  return Tessolt::PromiseFactory::StartNewDeferred<engine::SpriteRef>(
      [sprite = std::move(sprite)](Tessolt::Deferred<engine::SpriteRef> done) { done.Resolve(sprite); });
}

// Created on first use and returned by reference, so that Init can replace what it holds.
std::shared_ptr<LoadingScreenSpriteHandler>& Handler() {
  static std::shared_ptr<LoadingScreenSpriteHandler> handler;
  return handler;
}

}  // namespace

// All or nothing: one malformed entry fails the whole text. The default list must be there but may
// be empty; the event list may be left out.
engine::Result<LoadingScreenSpriteHandler> LoadingScreenSpriteHandler::Parse(const std::string& text) {
  nlohmann::json doc;
  try {
    doc = ZarnothUtils::ReadContentJson(shippedFile, text);
  } catch (const ZarnothUtils::ContentFormatError& e) {
    return engine::Failure{e.what()};
  }
  if (!doc.is_object()) return engine::Failure{"not a JSON object"};
  LoadingScreenSpriteHandler handler;
  const auto defaults = doc.find("defaultLoadingScreens");
  if (defaults == doc.end() || !defaults->is_array()) return engine::Failure{"no list \"defaultLoadingScreens\""};
  for (const auto& key : *defaults) {
    if (!key.is_string()) return engine::Failure{"a default picture that is not a text"};
    handler.defaultLoadingScreens.push_back(key.get<std::string>());
  }
  if (const auto events = doc.find("eventLoadingScreens"); events != doc.end()) {
    if (!events->is_array()) return engine::Failure{"\"eventLoadingScreens\" is not a list"};
    for (const auto& entry : *events) {
      // The order of the tests matters: reading a missing key from a const JSON object with [] is
      // undefined, so contains() has to come first.
      if (!entry.is_object() || !entry.contains("eventName") || !entry.contains("sprite") ||
          !entry["eventName"].is_string() || !entry["sprite"].is_string())
        return engine::Failure{"an event picture without the texts \"eventName\" and \"sprite\""};
      handler.eventLoadingScreens.push_back(
          {entry["eventName"].get<std::string>(), entry["sprite"].get<std::string>()});
    }
  }
  return handler;
}

// Returns null after logging a warning when the file is missing, too large or malformed. Passing
// that null on to Init is fine, as GetLoadingScreen then answers with a null sprite.
std::shared_ptr<LoadingScreenSpriteHandler> LoadingScreenSpriteHandler::LoadShipped() {
  const std::string path = engine::Application::ContentPath() + "/" + shippedFile;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // The file is small; a bigger one is not this handler.
  constexpr std::streamsize kLimit = 64 * 1024;
  if (in) {
    // One byte more than the limit is asked for, so a file of exactly 65536 bytes passes while one
    // of 65537 is recognised without reading the rest.
    std::string buffer(static_cast<size_t>(kLimit) + 1, '\0');
    in.read(buffer.data(), kLimit + 1);
    buffer.resize(static_cast<size_t>(in.gcount()));
    if (buffer.size() > static_cast<size_t>(kLimit)) {
      engine::Log::Warning("Loading pictures: " + path + " is larger than 64 KiB");
      return nullptr;
    }
    text << buffer;
  } else {
    engine::Log::Warning("Loading pictures: cannot read " + path);
    return nullptr;
  }
  auto parsed = Parse(text.str());
  if (!parsed) {
    engine::Log::Warning("Loading pictures: " + path + ": " + parsed.error());
    return nullptr;
  }
  return std::make_shared<LoadingScreenSpriteHandler>(std::move(parsed).value());
}

bool LoadingScreenSpriteHandler::ContainsKey(const std::string& eventName) const {
  return FetchEventAssetReference(eventName) != nullptr;
}

// Ignores case, and the first match wins if a name is listed twice. The pointer leads into
// eventLoadingScreens, so it holds only until that list changes.
const LoadingScreenSpriteHandler::LoadingScreenReference* LoadingScreenSpriteHandler::FetchEventAssetReference(
    const std::string& eventName) const {
  const std::string wanted = Lower(eventName);
  for (const LoadingScreenReference& entry : eventLoadingScreens)
    if (Lower(entry.eventName) == wanted) return &entry;
  return nullptr;
}

Tessolt::Promise<engine::SpriteRef> LoadingScreenSpriteHandler::GetLoadingScreenSprite(const Listener& listener,
                                                                                       const std::string& eventName) {
  const int count = static_cast<int>(defaultLoadingScreens.size());
  // The distribution includes both ends: three pictures give 0 to 2. An empty list would make the
  // range invalid, so it takes 0, which LoadDefault then turns down as out of range.
  const int r = count > 0 ? std::uniform_int_distribution<int>(0, count - 1)(random_) : 0;
  return GetLoadingScreenSprite(listener, eventName, r);
}

// An event picture has two ways back to default r. If its file is missing, LoadPicture takes the
// fallback key itself; if the file is there but cannot be decoded, the null sprite leads to the
// warning and LoadDefault below. An r out of range leaves the fallback empty, which switches the
// first way off.
Tessolt::Promise<engine::SpriteRef> LoadingScreenSpriteHandler::GetLoadingScreenSprite(const Listener& listener,
                                                                                       const std::string& eventName,
                                                                                       int r) {
  const bool inRange = r >= 0 && r < static_cast<int>(defaultLoadingScreens.size());
  const std::string fallback = inRange ? defaultLoadingScreens[static_cast<size_t>(r)] : std::string();
  const LoadingScreenReference* entry = eventName.empty() ? nullptr : FetchEventAssetReference(eventName);
  if (!entry) return LoadDefault(listener, r);
  Tessolt::Deferred<engine::SpriteRef> done;
  // A copy, because the handler below runs in a later frame and should not depend on the list
  // entry.
  const std::string reference = entry->sprite;
  LoadPicture(listener, reference, fallback)
      .Done([this, listener, done, reference, r](const engine::SpriteRef& sprite) {
        if (sprite) {
          done.Resolve(sprite);
          return;
        }
        ZarnothUtils::Log::CrashlyticsLog(ZarnothUtils::Log::Format("Failed to load {0}", reference),
                                          "LoadingScreenSpriteHandler", ZarnothUtils::LogType::Warning);
        LoadDefault(listener, r).Done([done](const engine::SpriteRef& fallbackSprite) {
          done.Resolve(fallbackSprite);
        });
      });
  // Not settled yet, since LoadPicture answers with the next frame at the earliest; the caller
  // still has time to add its handlers.
  return done.Promise();
}

Tessolt::Promise<engine::SpriteRef> LoadingScreenSpriteHandler::LoadDefault(const Listener& listener, int r) {
  if (r < 0 || r >= static_cast<int>(defaultLoadingScreens.size())) return Resolved(nullptr);
  return LoadPicture(listener, defaultLoadingScreens[static_cast<size_t>(r)], "");
}

// Finds and decodes the picture within this call; only the answer waits for the next frame. The
// sprite is stored under the key whose file was used, so a fallback is not filed under the missing
// event's key.
Tessolt::Promise<engine::SpriteRef> LoadingScreenSpriteHandler::LoadPicture(const Listener& listener,
                                                                            const std::string& key,
                                                                            const std::string& fallbackKey) {
  (void)listener;
  std::string found = key;
  std::optional<std::string> path = PicturePath(key);
  if (!path && !fallbackKey.empty()) {
    found = fallbackKey;
    path = PicturePath(fallbackKey);
  }
  if (!path) return Resolved(nullptr);
  // Looked up only after the path was found, so a sprite is not served from here once its file has
  // gone.
  if (auto cached = decoded_->find(found); cached != decoded_->end()) return Resolved(cached->second);
  auto texture = engine::LoadImageFile(*path);
  if (!texture) {
    engine::Log::Warning("Loading pictures: " + texture.error());
    return Resolved(nullptr);
  }
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = found;
  sprite->texture = *texture;
  sprite->rect = engine::Rect{0, 0, static_cast<float>((*texture)->width()), static_cast<float>((*texture)->height())};
  (*decoded_)[found] = sprite;
  return Resolved(sprite);
}

std::optional<std::string> LoadingScreenSpriteHandler::PicturePath(const std::string& key) {
  // Keys are paths inside the content folder; none climbs out of it.
  const std::filesystem::path relative(key + ".png");
  // An empty key would otherwise become a file named just ".png".
  if (key.empty() || relative.is_absolute()) return std::nullopt;
  // Refuses any ".." part, even in "a/../b", which would stay inside the folder. A key "a/b"
  // becomes "a/b.png" below the content path.
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  const std::filesystem::path path = std::filesystem::path(engine::Application::ContentPath()) / relative;
  std::error_code ec;
  // With an error code this overload returns false on a file system error instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path.string();
}

void EventGraphicsManager::Init(std::shared_ptr<LoadingScreenSpriteHandler> loadingScreenImages) {
  Handler() = std::move(loadingScreenImages);
}

// The slot keeps ownership, so do not hold this pointer across another Init.
LoadingScreenSpriteHandler* EventGraphicsManager::loadingScreenSpriteHandler() { return Handler().get(); }

// Until a server time is known, the active event is looked up by localTime(). An empty name leads
// to a default picture.
std::string EventGraphicsManager::CurrentEventName() {
  const auto& event = GameABTests::currentEvent();
  return ZarnothUtils::TimeUtil::hasServerTime() ? event.GetCurrentActiveEvent()
                                                 : event.GetCurrentActiveEvent(ZarnothUtils::TimeUtil::localTime());
}

Tessolt::Promise<engine::SpriteRef> EventGraphicsManager::GetLoadingScreen(const Listener& listener) {
  // Still a promise that resolves, so the caller's handler runs even before Init.
  if (!Handler()) return Resolved(nullptr);
  return Handler()->GetLoadingScreenSprite(listener, CurrentEventName());
}
