#include "level/effects/EffectTextureLoader.h"

#include "core/Log.h"
#include "core/Resources.h"
#include "core/Time.h"

std::shared_ptr<EffectTextureLoadState> EffectTextureLoader::Start(const std::string& key) {
  auto state = std::make_shared<EffectTextureLoadState>();
  const int64_t readyFrame = engine::Time::frameCount() + 1;
  state->poll = [key, readyFrame](EffectTextureLoadState& s) {
    if (engine::Time::frameCount() < readyFrame) return;
    s.finished = true;
    s.texture = engine::Resources::Load<engine::Texture2D>(key);
    s.succeeded = s.texture != nullptr;
    if (!s.succeeded) {
      s.error = "Unable to load asset with key " + key;
      engine::Log::Error(s.error);
    }
  };
  return state;
}

namespace {
void Poll(const std::shared_ptr<EffectTextureLoadState>& s) {
  if (s && !s->finished && !s->released && s->poll) s->poll(*s);
}
}  // namespace

engine::TextureRef LevelEffectTexture::GetTexture() const {
  Poll(state_);
  return isValid() && state_->finished && state_->succeeded ? state_->texture : nullptr;
}

bool LevelEffectTexture::IsLoaded() const {
  Poll(state_);
  return state_ && state_->finished;
}

void LevelEffectTexture::Unload() {
  if (!isValid()) return;
  state_->released = true;
  // A released load never finishes by itself: count it as finished and failed.
  state_->finished = true;
  state_->succeeded = false;
  state_->texture.reset();
  if (state_->release) state_->release();
}
