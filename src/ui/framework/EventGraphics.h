#pragma once
// The loading screen's pictures: a few default pictures and one per remotely configured event
// (data/UI/LoadingScreenSpriteHandler.json), each a key naming a PNG file in the content folder
// ("UI/Loading/default_1" -> UI/Loading/default_1.png), read once and kept.
// EventGraphicsManager holds the handler start-up gives it and asks it for the event running now.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Result.h"
#include "engine/ui/Graphic.h"
#include "foundation/promise/Promise.h"

namespace engine {
class Component;
}

class LoadingScreenSpriteHandler {
 public:
  using Listener = engine::Handle<engine::Component>;
  static constexpr const char* shippedFile = "UI/LoadingScreenSpriteHandler.json";

  struct LoadingScreenReference {
    std::string eventName;
    std::string sprite;  // picture key
  };
  std::vector<std::string> defaultLoadingScreens;  // picture keys
  std::vector<LoadingScreenReference> eventLoadingScreens;

  // {"defaultLoadingScreens": [key, ...], "eventLoadingScreens": [{"eventName", "sprite"}, ...]};
  // the reason when the text is not that.
  static engine::Result<LoadingScreenSpriteHandler> Parse(const std::string& text);
  // The shipped handler from the content folder, or none (logged) when it cannot be read.
  static std::shared_ptr<LoadingScreenSpriteHandler> LoadShipped();

  // Event names compare without regard to case.
  bool ContainsKey(const std::string& eventName) const;
  const LoadingScreenReference* FetchEventAssetReference(const std::string& eventName) const;

  // The event's picture, else (or when it cannot be loaded: "Failed to load {0}" to the crash
  // log) a default one drawn at random. Resolves with null when no default picture can be had:
  // the screen then keeps the picture it shows.
  Tessolt::Promise<engine::SpriteRef> GetLoadingScreenSprite(const Listener& listener, const std::string& eventName);
  // The same with the default picture given by its index; an index out of range draws none.
  Tessolt::Promise<engine::SpriteRef> GetLoadingScreenSprite(const Listener& listener, const std::string& eventName,
                                                             int defaultIndex);

  void Seed(uint32_t seed) { random_.seed(seed); }

 private:
  Tessolt::Promise<engine::SpriteRef> LoadDefault(const Listener& listener, int index);
  // The file a key names, or none (missing, or a key climbing out of the content folder).
  static std::optional<std::string> PicturePath(const std::string& key);
  // The picture of a key, else of the fallback key; null when neither can be had.
  Tessolt::Promise<engine::SpriteRef> LoadPicture(const Listener& listener, const std::string& key,
                                                  const std::string& fallbackKey);

  std::minstd_rand random_{20231};
  std::shared_ptr<std::map<std::string, engine::SpriteRef>> decoded_ =
      std::make_shared<std::map<std::string, engine::SpriteRef>>();
};

// The event pictures as the screens reach them.
class EventGraphicsManager {
 public:
  using Listener = LoadingScreenSpriteHandler::Listener;
  // Keeps the loading pictures' handler (none: no pictures).
  static void Init(std::shared_ptr<LoadingScreenSpriteHandler> loadingScreenImages);
  static LoadingScreenSpriteHandler* loadingScreenSpriteHandler();
  // The picture for the remotely configured event running now ("" when none runs); resolves
  // with null without a handler.
  static Tessolt::Promise<engine::SpriteRef> GetLoadingScreen(const Listener& listener);
  // The name GetLoadingScreen asks for.
  static std::string CurrentEventName();
};
