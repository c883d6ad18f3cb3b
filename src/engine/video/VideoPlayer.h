#pragma once
// The engine's video player over FFmpeg: a local file or an http(s) address (FFmpeg's own
// protocols, Range requests included) is opened and decoded on a thread of its own; pictures
// come out as RGBA into `texture()` and, when set, are drawn into `targetTexture`; audio track 0
// plays through a stream of the engine's mixer. Every event is raised on the main thread, from
// Update.
//
// Headless (waitForFrames), a frame that is due waits for its picture, so a run shows the same
// pictures at the same frames every time; with a window, a late picture is shown when it comes.
// The decoder keeps at most a few pictures and a few seconds of sound queued, and stops after
// repeated bad data: a broken file ends in errorReceived, never in a hang.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/Component.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {

class VideoPlayer;

// Callbacks that any number of owners add and remove by the id Add returns. Assigning one
// callable replaces them all with it.
template <class... Args>
class VideoEvent {
 public:
  using Handler = std::function<void(Args...)>;
  int Add(Handler handler) {
    const int id = ++next_;
    handlers_.emplace(id, std::move(handler));
    return id;
  }
  void Remove(int id) { handlers_.erase(id); }
  void Clear() { handlers_.clear(); }
  template <class F>
  VideoEvent& operator=(F&& f) {
    handlers_.clear();
    Add(Handler(std::forward<F>(f)));
    return *this;
  }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }
  // A handler may add or remove handlers while it runs; those removed are not called after.
  void Invoke(Args... args) {
    const auto ids = handlers_;
    for (const auto& [id, handler] : ids)
      if (handlers_.count(id) && handler) handler(args...);
  }

 private:
  std::map<int, Handler> handlers_;
  int next_ = 0;
};

enum class VideoSource { Url, VideoClip };

class VideoPlayer : public Component {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  VideoSource source = VideoSource::Url;
  std::string url;
  // The assigned clip: a local file, played when the source is VideoClip.
  std::string clip;
  // Drawn into with every new picture (on the GPU; nothing without a GL context).
  RenderTextureRef targetTexture;
  bool playOnAwake = false;
  bool isLooping = false;
  // A due frame waits for its picture (deterministic runs); headless by default.
  bool waitForFrames;

  VideoEvent<VideoPlayer&> prepareCompleted;
  VideoEvent<VideoPlayer&> started;
  VideoEvent<VideoPlayer&> loopPointReached;
  VideoEvent<VideoPlayer&> seekCompleted;
  VideoEvent<VideoPlayer&, const std::string&> errorReceived;

  // Opens the source on the decoder thread; prepareCompleted (or errorReceived) follows.
  void Prepare();
  // Plays; before it is prepared it prepares first and plays when ready.
  void Play();
  void Pause();
  // Stops, closes the source and forgets the picture; the time goes back to 0.
  void Stop();

  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return prepared_ && !playing_; }
  // The time of the picture shown, in seconds; SetTime seeks (seekCompleted follows).
  double time() const { return time_; }
  void SetTime(double seconds);
  // Seconds, 0 until prepared.
  double length() const { return length_; }
  double frameRate() const { return frameRate_; }
  uint64_t frameCount() const;
  int64_t frame() const;
  void SetFrame(int64_t frame);
  int width() const { return width_; }
  int height() const { return height_; }
  // Audio tracks of the source: 1 when it has sound (only track 0 plays).
  int audioTrackCount() const { return audioTracks_; }

  // Track 0's sound: muted, volume 0..1.
  void SetDirectAudioMute(int track, bool mute);
  bool GetDirectAudioMute(int track) const;
  void SetDirectAudioVolume(int track, float volume);
  float GetDirectAudioVolume(int track) const;

  // The last picture (row 0 at the bottom); null until the first picture.
  const TextureRef& texture() const { return texture_; }
  // Pictures shown so far (each new one is uploaded once).
  uint64_t picturesShown() const { return picturesShown_; }

  struct Decoder;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartDecoder();
  void StopDecoder();
  void Step(double seconds);
  bool TakePictures(double until, bool wait);
  void ShowPicture(std::vector<Color32>& pixels, double pts);
  void Fail(const std::string& message);

  std::unique_ptr<Decoder> decoder_;
  bool preparing_ = false, prepared_ = false, playing_ = false, playWhenPrepared_ = false;
  bool seeking_ = false, ended_ = false;
  double time_ = 0, length_ = 0, frameRate_ = 0, clock_ = 0;
  int width_ = 0, height_ = 0, audioTracks_ = 0;
  TextureRef texture_;
  uint64_t picturesShown_ = 0;
  int stream_ = 0;
  std::optional<double> pendingTime_;
  std::optional<int64_t> pendingFrame_;
  bool muted_ = false;
  float volume_ = 1.0f;
};

}  // namespace engine
