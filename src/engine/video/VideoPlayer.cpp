#include "engine/video/VideoPlayer.h"

namespace engine {

void VideoPlayer::Prepare() { failPending_ = true; }

void VideoPlayer::Play() {
  // Nothing can play before it is prepared.
  failPending_ = true;
}

void VideoPlayer::Pause() {}

void VideoPlayer::Update() {
  if (!failPending_) return;
  failPending_ = false;
  if (errorReceived) errorReceived(*this, kCannotDecode);
}

}  // namespace engine
