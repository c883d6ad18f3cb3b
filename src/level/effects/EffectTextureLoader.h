#pragma once
// Asynchronous texture loads by asset key, as the environment effects and the track markings
// use them. A key names a texture data resource (engine::Resources::RegisterData<Texture2D>),
// found one frame after the request, as an asset manager answers. An unknown key fails with
// "Unable to load asset with key <key>" (logged) and counts as finished.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

// The state of one load, shared by its holders.
struct EffectTextureLoadState {
  bool finished = false;
  bool succeeded = false;
  engine::TextureRef texture;
  std::string error;
  // Polled by holders while not finished; may finish the load.
  std::function<void(EffectTextureLoadState&)> poll;
  // Called once by Release.
  std::function<void()> release;
  bool released = false;
};

class EffectTextureLoader {
 public:
  // Starts a load of the key from the resources.
  static std::shared_ptr<EffectTextureLoadState> Start(const std::string& key);
};

// One texture load by asset reference (a value: copies share the load).
class LevelEffectTexture {
 public:
  LevelEffectTexture() = default;
  explicit LevelEffectTexture(std::shared_ptr<EffectTextureLoadState> state) : state_(std::move(state)) {}
  static LevelEffectTexture Load(const std::string& key) { return LevelEffectTexture(EffectTextureLoader::Start(key)); }

  // The texture when the load finished successfully, else null.
  engine::TextureRef GetTexture() const;
  // Whether the load has finished, successfully or not.
  bool IsLoaded() const;
  bool isValid() const { return state_ && !state_->released; }
  // Releases the load when the handle is valid.
  void Unload();

 private:
  std::shared_ptr<EffectTextureLoadState> state_;
};
