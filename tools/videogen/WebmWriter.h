#pragma once
// Writes a WebM file: VP8 pictures and, optionally, Vorbis sound, encoded on one thread with
// FFmpeg's bit-exact flags so the same input gives the same bytes on every run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace videogen {

struct WebmSettings {
  int width = 640, height = 360;
  int fps = 30;
  int64_t videoBitrate = 600'000;
  int keyframeInterval = 60;
  int sampleRate = 44100;  // 0: no sound track
  int channels = 2;
  int64_t audioBitrate = 64'000;
};

class WebmWriter {
 public:
  WebmWriter();
  ~WebmWriter();
  WebmWriter(const WebmWriter&) = delete;
  WebmWriter& operator=(const WebmWriter&) = delete;

  // False (error() says why) when the file or an encoder cannot be opened.
  bool Open(const std::string& path, const WebmSettings& settings);
  // One picture: RGBA rows from the top, width x height.
  bool AddPicture(const uint8_t* rgba);
  // Interleaved 16-bit samples of the settings' channels, any number at a time.
  bool AddSound(const int16_t* samples, size_t frames);
  // Flushes the encoders and closes the file.
  bool Finish();
  const std::string& error() const { return error_; }

 private:
  struct State;
  std::unique_ptr<State> s_;
  std::string error_;
};

}  // namespace videogen
