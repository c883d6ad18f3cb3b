#pragma once
// A sound source on an object: plays one named clip (the catalogue's "clips") with its own
// volume, pitch and loop, under "SfxVolume", panned and attenuated by its distance to the
// listener when spatial. Its time runs on the game clock at `pitch` clip seconds per second.
#include <string>

#include "core/Component.h"

namespace engine::audio {

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  std::string clip;
  bool loop = false;
  float spatialBlend = 0.0f;   // 0: heard alike everywhere, 1: by position
  float minDistance = 1.0f;    // full volume up to here, then minDistance / distance
  float maxDistance = 500.0f;  // silent beyond

  float volume() const { return volume_; }
  void SetVolume(float v);
  float pitch() const { return pitch_; }
  void SetPitch(float p);  // 0.01..8
  // Seconds into the clip.
  float time() const { return float(time_); }
  void SetTime(float seconds);
  // The clip's length in seconds, 0 when unknown.
  float clipLength() const;
  bool isPlaying() const { return playing_; }

  // From the start (or the set time); an unknown clip plays nothing (logged once).
  void Play();
  void Stop();

 protected:
  void OnDisable() override { Stop(); }

 private:
  friend class AudioSystem;
  void Advance(double seconds);
  float volume_ = 1.0f, pitch_ = 1.0f, loggedPitch_ = 1.0f;
  double time_ = 0, length_ = 0;
  bool playing_ = false;
  int channel_ = -1;
  std::string path_;
};

}  // namespace engine::audio
