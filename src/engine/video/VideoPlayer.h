#pragma once
// The engine's video player, until the skill school brings video decoding: it keeps its source,
// target and position, but cannot decode, so Prepare reports an error (on the next update) and
// it never becomes prepared.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "engine/render/Texture.h"

namespace engine {

class VideoPlayer : public Component {
 public:
  static constexpr const char* kCannotDecode = "this build cannot decode video";

  std::string url;
  TextureRef targetTexture;
  // Raised when playback starts, and with the error text when preparing or playing fails.
  std::function<void(VideoPlayer&)> started;
  std::function<void(VideoPlayer&, const std::string& message)> errorReceived;

  void Prepare();
  bool isPrepared() const { return false; }
  void Play();
  void Pause();
  bool isPlaying() const { return false; }
  uint64_t frameCount() const { return 0; }
  int64_t frame() const { return frame_; }
  void SetFrame(int64_t frame) { frame_ = frame; }

 protected:
  void Update() override;

 private:
  int64_t frame_ = 0;
  bool failPending_ = false;
};

}  // namespace engine
